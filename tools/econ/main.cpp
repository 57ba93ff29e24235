// zorbel-econ: N simulated players play D days against the backend library; writes a CSV of every
// player's day and an SVG chart of coins, level and park value (mean and spread across the players),
// and prints the measured return per spin against the outcome table's design value. The simulation's
// database is a temporary file unless --db names one to keep.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "server/log.h"
#include "simulator.h"
#include "svg_chart.h"

namespace {

// The three chart panels: per day, the mean and the 10th and 90th percentiles over the players.
std::vector<Zorbel::Econ::Series> Panels(const std::vector<Zorbel::Econ::DaySample>& samples) {
  std::map<int, std::array<std::vector<double>, 3>> byDay;
  for (const auto& s : samples) {
    auto& day = byDay[s.day];
    day[0].push_back(s.coins);
    day[1].push_back(static_cast<double>(s.level));
    day[2].push_back(s.parkValue);
  }
  std::vector<Zorbel::Econ::Series> panels{
      {"coins", {}, {}, {}}, {"level", {}, {}, {}}, {"park value (coins)", {}, {}, {}}};
  for (auto& [day, metrics] : byDay) {
    for (std::size_t i = 0; i < 3; ++i) {
      auto& values = metrics[i];
      std::sort(values.begin(), values.end());
      const auto at = [&values](double fraction) {
        return values[static_cast<std::size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)))];
      };
      double sum = 0;
      for (double v : values) sum += v;
      panels[i].values.push_back(sum / static_cast<double>(values.size()));
      panels[i].low.push_back(at(0.1));
      panels[i].high.push_back(at(0.9));
    }
  }
  return panels;
}

// A fresh file name in the temporary folder for a simulation database nobody asked to keep.
std::string TemporaryDatabase() {
  std::random_device random;
  return (std::filesystem::temp_directory_path() / fmt::format("zorbel-econ-{:x}.db", random())).string();
}

void RemoveDatabase(const std::string& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"zorbel-econ: simulates players against the backend's economy"};
  app.option_defaults()->always_capture_default();  // --help shows each default
  Zorbel::Econ::SimulationSettings settings;
  settings.contentDir = ZORBEL_CONTENT_DIR;
  std::string csvPath = "economy.csv", svgPath = "economy.svg";
  app.add_option("--players", settings.players, "simulated players")->check(CLI::Range(1, 10000));
  app.add_option("--days", settings.days, "simulated days")->check(CLI::Range(1, 3650));
  app.add_option("--sessions", settings.sessionsPerDay, "visits per day")->check(CLI::Range(1, 24));
  app.add_option("--adverts", settings.advertsPerDay, "rewarded adverts watched per day")->check(CLI::Range(0, 100));
  app.add_option("--seed", settings.seed, "seed of the draws and the players' choices");
  app.add_option("--content", settings.contentDir, "content folder");
  auto* dbOption = app.add_option("--db", settings.databasePath,
                                  "SQLite file the simulation writes (replaced) and keeps (default: a temporary one)");
  app.add_option("--csv", csvPath, "CSV output");
  app.add_option("--svg", svgPath, "SVG chart output");
  CLI11_PARSE(app, argc, argv);
  Zorbel::Server::SetLogLevel(Zorbel::Server::LogLevel::WARN);
  const bool keepDatabase = dbOption->count() > 0;
  if (!keepDatabase) settings.databasePath = TemporaryDatabase();

  try {
    const auto result = Zorbel::Econ::Simulate(settings);
    if (!keepDatabase) RemoveDatabase(settings.databasePath);
    std::ofstream csv(csvPath);
    csv << "day,player,coins,level,xp,park_value,spins_left,spins_played\n";
    for (const auto& s : result.samples) {
      csv << fmt::format("{},{},{:.0f},{},{},{:.0f},{},{}\n", s.day, s.player, s.coins, s.level, s.xp, s.parkValue,
                         s.spinsLeft, s.spinsPlayed);
    }
    const auto panels = Panels(result.samples);
    std::ofstream(svgPath) << Zorbel::Econ::LineChartSvg(
        fmt::format("{} players, {} days, {} visits a day", settings.players, settings.days, settings.sessionsPerDay),
        panels);
    const double spins = static_cast<double>(std::max<int64_t>(result.spins, 1));
    std::printf("spins played: %lld\n", static_cast<long long>(result.spins));
    std::printf("return per spin (ratio): measured %.4f, design %.4f (99 %% interval for this many spins: +-%.4f)\n",
                result.ratioSum / spins, result.designRatio, 2.5758 * std::sqrt(result.designVariance / spins));
    std::printf("return per spin with the mini game: measured %.4f\n", (result.ratioSum + result.miniGameSum) / spins);
    std::printf("final day: mean coins %.0f, mean level %.2f, mean park value %.0f\n", panels[0].values.back(),
                panels[1].values.back(), panels[2].values.back());
    std::printf("ledger audit findings: %lld\n", static_cast<long long>(result.auditFindings));
    return result.auditFindings == 0 ? 0 : 3;
  } catch (const std::exception& e) {
    if (!keepDatabase) RemoveDatabase(settings.databasePath);
    std::fprintf(stderr, "zorbel-econ: %s\n", e.what());
    return 1;
  }
}
