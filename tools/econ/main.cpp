// zorbel-econ: N simulated players play D days against the backend library; writes a CSV of every
// player's day and an SVG chart of mean coins, level and park value, and prints the measured return per
// spin against the outcome table's design value.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "server/log.h"
#include "simulator.h"
#include "svg_chart.h"

int main(int argc, char** argv) {
  CLI::App app{"zorbel-econ: simulates players against the backend's economy"};
  app.option_defaults()->always_capture_default();  // --help shows each default
  Zorbel::Econ::SimulationSettings settings;
  settings.contentDir = ZORBEL_CONTENT_DIR;
  settings.databasePath = "zorbel-econ.db";
  std::string csvPath = "economy.csv", svgPath = "economy.svg";
  app.add_option("--players", settings.players, "simulated players")->check(CLI::Range(1, 10000));
  app.add_option("--days", settings.days, "simulated days")->check(CLI::Range(1, 3650));
  app.add_option("--sessions", settings.sessionsPerDay, "visits per day")->check(CLI::Range(1, 24));
  app.add_option("--adverts", settings.advertsPerDay, "rewarded adverts watched per day")->check(CLI::Range(0, 100));
  app.add_option("--seed", settings.seed, "seed of the draws and the players' choices");
  app.add_option("--content", settings.contentDir, "content folder");
  app.add_option("--db", settings.databasePath, "SQLite file the simulation writes (replaced)");
  app.add_option("--csv", csvPath, "CSV output");
  app.add_option("--svg", svgPath, "SVG chart output");
  CLI11_PARSE(app, argc, argv);
  Zorbel::Server::SetLogLevel(Zorbel::Server::LogLevel::WARN);

  try {
    const auto result = Zorbel::Econ::Simulate(settings);
    std::ofstream csv(csvPath);
    csv << "day,player,coins,level,xp,park_value,spins_left,spins_played\n";
    std::map<int, std::array<double, 3>> means;
    for (const auto& s : result.samples) {
      csv << fmt::format("{},{},{:.0f},{},{},{:.0f},{},{}\n", s.day, s.player, s.coins, s.level, s.xp, s.parkValue,
                         s.spinsLeft, s.spinsPlayed);
      auto& m = means[s.day];
      m[0] += s.coins / settings.players;
      m[1] += static_cast<double>(s.level) / settings.players;
      m[2] += s.parkValue / settings.players;
    }
    std::vector<Zorbel::Econ::Series> panels{{"mean coins", {}}, {"mean level", {}}, {"mean park value (coins)", {}}};
    for (const auto& [day, m] : means) {
      for (std::size_t i = 0; i < 3; ++i) panels[i].values.push_back(m[i]);
    }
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
    std::fprintf(stderr, "zorbel-econ: %s\n", e.what());
    return 1;
  }
}
