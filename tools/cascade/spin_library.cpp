#include "cascade/spin_library.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "cascade/result_generator.h"

namespace Zorbel::Content {

namespace {

// Each row and each tutorial spin draws from its own stream, so a change to one row leaves the others as
// they were.
uint64_t StreamSeed(uint64_t seed, uint64_t stream) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (stream + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Runs the jobs on `threads` threads (0: one per core), each thread taking the next job not yet taken. The
// first failure is rethrown once every thread has stopped; the jobs not yet started are then skipped.
void RunJobs(const std::vector<std::function<void()>>& jobs, int threads) {
  const auto cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  const int count = std::min(static_cast<int>(jobs.size()), threads > 0 ? threads : cores);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    for (std::size_t job = next++; job < jobs.size() && !failed; job = next++) {
      try {
        jobs[job]();
      } catch (...) {
        const std::lock_guard lock(failureLock);
        if (!failure) {
          failure = std::current_exception();
        }
        failed = true;
      }
    }
  };
  std::vector<std::jthread> workers;
  for (int i = 1; i < count; ++i) {
    workers.emplace_back(work);
  }
  work();
  workers.clear();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

// A generator for one job's stream, held to the boards the slot screen's pools can show.
ResultGenerator MakeGenerator(const GeneratorContent& content, uint64_t seed) {
  ResultGenerator generator(content.shape, content.digits, content.rules, seed);
  generator.LimitSymbols(content.maxPlainSymbols, content.maxSpecialSymbols);
  return generator;
}

StoredResult GenerateOrFail(ResultGenerator& generator, const ResultRequest& request, int maxTrials,
                            std::string_view what) {
  auto result = generator.Generate(request, maxTrials);
  if (!result) {
    throw ContentError(fmt::format("no board found for {} (ratio {}, {} placeholder(s)) in {} trials", what,
                                   request.ratio, request.placeholders, maxTrials));
  }
  return std::move(*result);
}

// A payout ratio of a table row: stored results pay sums of whole factors, so only whole ratios have any.
int64_t WholeRatio(const ContentTable& table, std::size_t row, std::string_view column) {
  const float ratio = table.Float(row, column);
  if (ratio < 0 || ratio != static_cast<float>(static_cast<int64_t>(ratio))) {
    throw ContentError(
        fmt::format("{}: row {}: {} {} is not a whole ratio of 0 or more; stored results pay whole ratios only",
                    table.Name(), row, column, ratio));
  }
  return static_cast<int64_t>(ratio);
}

}  // namespace

GeneratorContent LoadGeneratorContent(const std::filesystem::path& contentDir) {
  const auto data = contentDir / "data";
  const auto settings = ContentTable::Load(data / "slot_settings.json");
  GeneratorContent content{
      BoardShape{settings.Int(0, "BoardWidth"), settings.Int(0, "BoardHeight"), settings.Text(0, "SymbolsPadding")},
      {},
      PayoutRules::FromContent(contentDir),
      {},
      {},
      settings.Int(0, "DefaultSpinId")};
  content.maxPlainSymbols = settings.Int(0, "NormalSymbolSize") / 2;
  content.maxSpecialSymbols = settings.Int(0, "SpecialSymbolSize") / 2;

  const auto symbols = ContentTable::Load(data / "symbols.json");
  for (std::size_t row = 0; row < symbols.RowCount(); ++row) {
    const auto key = symbols.Text(row, "SymbolKey[id]");
    if (symbols.Text(row, "SymbolKind") == "normal" && key.size() == 1 && IsDigitKey(key[0])) {
      content.digits.push_back(key[0]);
    }
  }

  const auto outcomes = ContentTable::Load(data / "spin_outcomes.json");
  std::set<std::pair<int64_t, int>> rows;
  for (std::size_t row = 0; row < outcomes.RowCount(); ++row) {
    rows.emplace(WholeRatio(outcomes, row, "OutcomeRtp"), outcomes.Int(row, "OutcomeBonusType") > 0 ? 1 : 0);
  }

  // The backend answers the scripted tutorial spins with their ratios too, and a client that is not at a
  // scripted step looks them up like any other: they get index rows as well.
  const auto tutorial = ContentTable::Load(data / "tutorial_spins.json");
  for (std::size_t row = 0; row < tutorial.RowCount(); ++row) {
    const auto ratio = WholeRatio(tutorial, row, "TutorialSpinRtp");
    const auto bonusType = tutorial.Int(row, "TutorialSpinBonusType");
    content.tutorialSpins.push_back({ratio, bonusType, tutorial.Bool(row, "TutorialSpinShowsBomb")});
    rows.emplace(ratio, bonusType > 0 ? 1 : 0);
  }
  for (const auto& [ratio, flag] : rows) {
    content.rows.push_back({ratio, flag});
  }
  return content;
}

SpinLibrary BuildSpinLibrary(const GeneratorContent& content, const LibraryOptions& options,
                             const std::function<void(int, int)>& progress) {
  auto countFor = [&](const RatioRow& row) {
    return row.ratio <= 3 ? options.resultsPerLowRow : options.resultsPerRow;
  };
  int total = CALM_RESULTS + static_cast<int>(content.tutorialSpins.size());
  for (const auto& row : content.rows) {
    total += countFor(row);
  }
  std::mutex progressLock;
  int done = 0;
  auto step = [&] {
    const std::lock_guard lock(progressLock);
    ++done;
    if (progress) {
      progress(done, total);
    }
  };

  // Every job draws from its own stream (the calm boards, each result of each index row, each tutorial
  // spin), so the jobs run on any number of threads and the library comes out the same; the results are
  // numbered in job order once all are made.
  std::vector<std::vector<StoredResult>> rowResults(content.rows.size());
  std::vector<StoredResult> calmResults;
  std::vector<StoredResult> tutorial(content.tutorialSpins.size());
  std::vector<std::function<void()>> jobs;
  jobs.emplace_back([&] {
    auto calm = MakeGenerator(content, StreamSeed(options.seed, 0));
    for (int i = 0; i < CALM_RESULTS; ++i) {
      calmResults.push_back(GenerateOrFail(calm, {}, options.maxTrialsPerResult, "a calm board"));
      step();
    }
  });
  for (std::size_t r = 0; r < content.rows.size(); ++r) {
    const auto& row = content.rows[r];
    rowResults[r].resize(static_cast<std::size_t>(countFor(row)));
    for (std::size_t i = 0; i < rowResults[r].size(); ++i) {
      jobs.emplace_back([&, r, i] {
        // Each result of a row has its own stream, so the slow rows (high ratios) spread over
        // every thread too.
        const uint64_t stream = StreamSeed(StreamSeed(options.seed, 100 + r), i);
        auto generator = MakeGenerator(content, stream);
        RandomSource nearWins(StreamSeed(stream, 1));
        // Without bonus, half the results show one or two placeholders: near wins that pay nothing extra.
        const uint64_t draw = nearWins.Below(10);
        const int placeholders = row.bonusFlag == 1 ? 3 : draw < 5 ? 0 : draw < 8 ? 1 : 2;
        rowResults[r][i] =
            GenerateOrFail(generator, {row.ratio, placeholders, BombRule::ANY}, options.maxTrialsPerResult,
                           fmt::format("ratio {} with bonus flag {}", row.ratio, row.bonusFlag));
        step();
      });
    }
  }
  for (std::size_t t = 0; t < content.tutorialSpins.size(); ++t) {
    jobs.emplace_back([&, t] {
      const auto& spin = content.tutorialSpins[t];
      auto generator = MakeGenerator(content, StreamSeed(options.seed, 50000 + t));
      tutorial[t] = GenerateOrFail(
          generator,
          {spin.ratio, spin.bonusType > 0 ? 3 : 0, spin.showsBomb ? BombRule::REQUIRED : BombRule::FORBIDDEN},
          options.maxTrialsPerResult, fmt::format("tutorial spin {}", t + 1));
      step();
    });
  }
  RunJobs(jobs, options.threads);

  SpinLibrary library;
  library.results = std::move(calmResults);
  for (std::size_t r = 0; r < content.rows.size(); ++r) {
    const auto& row = content.rows[r];
    IndexRow index{row, {}};
    if (row.ratio == 0 && row.bonusFlag == 0) {
      for (int id = 1; id <= CALM_RESULTS; ++id) {
        index.ids.push_back(id);
      }
    }
    for (auto& result : rowResults[r]) {
      library.results.push_back(std::move(result));
      index.ids.push_back(static_cast<int>(library.results.size()));
    }
    library.index.push_back(std::move(index));
  }
  library.tutorial = std::move(tutorial);
  return library;
}

Json IndexTable(const SpinLibrary& library) {
  Json rows = Json::array();
  for (const auto& row : library.index) {
    Json object = Json::object();
    object["SpinResultsRtp"] = row.key.ratio;
    object["SpinResultsBonusType"] = row.key.bonusFlag;
    object["SpinResultsCsvIds"] = PositionList(row.ids);
    rows.push_back(std::move(object));
  }
  return rows;
}

void WriteSpinLibrary(const SpinLibrary& library, const std::filesystem::path& contentDir) {
  WriteTextFile(contentDir / "spins" / "spin_results.json", WriteStoredResults(library.results));
  WriteTextFile(contentDir / "spins" / "tutorial_spin_results.json", WriteStoredResults(library.tutorial));
  WriteTextFile(contentDir / "data" / "spin_results_index.json", WriteTableRows(IndexTable(library)));
}

}  // namespace Zorbel::Content
