// zorbel-content: checks the game's content.
//
//   zorbel-content check [--content DIR]
//
// Prints every fault as "file: id: reason" and exits with 1 when there is any.

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "content_check/content_check.h"

int main(int argc, char** argv) {
  CLI::App app{"Checks the game's content: tables, texts and stored spin results."};
  app.require_subcommand(1);
  app.option_defaults()->always_capture_default();  // --help shows each default
  std::string contentDir = "content";
  auto* check = app.add_subcommand("check", "validate every content file and replay every stored result");
  check->add_option("--content", contentDir, "the content folder")->check(CLI::ExistingDirectory);
  CLI11_PARSE(app, argc, argv);

  const auto faults = Zorbel::Content::CheckContent(contentDir);
  for (const auto& fault : faults) {
    fmt::print("{}\n", Zorbel::Content::FormatFault(fault));
  }
  if (!faults.empty()) {
    fmt::print(stderr, "zorbel-content: {} fault(s) in {}\n", faults.size(), contentDir);
    return 1;
  }
  fmt::print("zorbel-content: {} is valid\n", contentDir);
  return 0;
}
