// zorbel-spingen: generates the stored spin results of the game from a seed.
//
//   zorbel-spingen [--content DIR] [--seed N] [--summary FILE] [--chart FILE]
//
// Writes DIR/spins/spin_results.json, DIR/spins/tutorial_spin_results.json and
// DIR/data/spin_results_index.json. The same seed and content give the same files.

#include <cstdio>
#include <iostream>

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "cascade/library_summary.h"
#include "cascade/spin_library.h"

namespace {

// A progress bar on the terminal; silent when standard error is not one.
class ProgressBar {
 public:
  // Checked once, so output redirected to a file or pipe gets no bar.
  ProgressBar() : _enabled(isatty(STDERR_FILENO) != 0) {}

  // Each call redraws the same terminal line through the leading carriage return. The filled part
  // is rounded down: 50 of 200 gives 10 of 40 marks. A total of 0 shows a full bar instead of
  // dividing by zero.
  void Show(int done, int total) {
    if (!_enabled) {
      return;
    }
    const int width = 40;
    const int filled = total == 0 ? width : done * width / total;
    fmt::print(stderr, "\r[{}{}] {}/{} results", std::string(static_cast<std::size_t>(filled), '#'),
               std::string(static_cast<std::size_t>(width - filled), '.'), done, total);
    // Only the last call ends the line, so later messages start on a fresh one.
    if (done == total) {
      fmt::print(stderr, "\n");
    }
    std::fflush(stderr);
  }

 private:
  bool _enabled;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Generates the stored spin results, the tutorial results and their index table."};
  // Options copy these defaults when they are added, so this has to come before the add_option
  // calls.
  app.option_defaults()->always_capture_default();  // --help shows each default
  std::string contentDir = ZORBEL_CONTENT_DIR;
  uint64_t seed = Zorbel::Content::DEFAULT_SEED;
  std::string summaryFile;
  std::string chartFile;
  Zorbel::Content::LibraryOptions options;
  app.add_option("--content", contentDir, "content folder to read the tables from and write the results to");
  app.add_option("--seed", seed, "seed of the generator");
  // Values outside the range fail in parsing, before anything is loaded or written.
  app.add_option("--per-row", options.resultsPerRow, "results per ratio and bonus flag above ratio 3")
      ->check(CLI::Range(20, 1000));
  app.add_option("--per-low-row", options.resultsPerLowRow, "results per ratio and bonus flag up to ratio 3")
      ->check(CLI::Range(20, 1000));
  app.add_option("--threads", options.threads,
                 "threads to generate on (0: one per core; the output does not depend on it)")
      ->capture_default_str();
  app.add_option("--summary", summaryFile, "also write a Markdown summary of the results to this file");
  app.add_option("--chart", chartFile, "also write an SVG chart of the ratios to this file");
  // On a bad option or --help this macro prints the message and returns from main with CLI11's
  // exit code.
  CLI11_PARSE(app, argc, argv);

  try {
    // Copied only now because --seed is bound to the local variable, which holds its final value
    // after parsing.
    options.seed = seed;
    const auto content = Zorbel::Content::LoadGeneratorContent(contentDir);
    // Declared before the build because the callback holds it by reference.
    ProgressBar bar;
    const auto library =
        Zorbel::Content::BuildSpinLibrary(content, options, [&](int done, int total) { bar.Show(done, total); });
    Zorbel::Content::WriteSpinLibrary(library, contentDir);
    // The summary and the chart are made from the library in memory, after its own files are
    // written; an empty path skips them.
    if (!summaryFile.empty()) {
      Zorbel::Content::WriteTextFile(summaryFile, Zorbel::Content::SummaryMarkdown(library, seed));
    }
    if (!chartFile.empty()) {
      Zorbel::Content::WriteTextFile(chartFile, Zorbel::Content::RatioChartSvg(library));
    }
    fmt::print("zorbel-spingen: wrote {} results and {} tutorial results to {}\n", library.results.size(),
               library.tutorial.size(), contentDir);
    return 0;
  } catch (const std::exception& error) {
    // Exceptions from loading, building or writing end here as one line on standard error and exit
    // status 1. Files written before the exception stay in place.
    fmt::print(stderr, "zorbel-spingen: {}\n", error.what());
    return 1;
  }
}
