// The structured log: its lines can go to a file instead of standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "server/log.h"

namespace {

using namespace Zorbel::Server;

TEST(ServerLog, LinesGoToAFileWhenOneIsSetAndBackToStandardErrorAfter) {
  std::random_device random;
  const auto folder = std::filesystem::temp_directory_path() / ("zorbel-log-" + std::to_string(random()));
  const auto file = folder / "player" / "backend.log";
  ASSERT_TRUE(SetLogFile(file));
  Log(LogLevel::WARN, "login_refused", {{"reason", "banned"}});
  ASSERT_TRUE(SetLogFile({}));
  Log(LogLevel::WARN, "after_the_file");

  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  const auto entry = nlohmann::json::parse(line);
  EXPECT_EQ(entry["event"], "login_refused");
  EXPECT_EQ(entry["level"], "warning");
  EXPECT_EQ(entry["reason"], "banned");
  EXPECT_FALSE(std::getline(in, line)) << "only the line logged while the file was set";

  // A file that cannot be opened leaves the lines on standard error.
  std::ofstream(folder / "not-a-folder") << "x";
  EXPECT_FALSE(SetLogFile(folder / "not-a-folder" / "backend.log"));
  std::filesystem::remove_all(folder);
}

}  // namespace
