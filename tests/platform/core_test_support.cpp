#include "tests/platform/core_test_support.h"

#include <atomic>
#include <unistd.h>

namespace core_test {

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  _path = std::filesystem::temp_directory_path() /
          ("zorbel-core-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(_path);
  std::filesystem::create_directories(_path);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(_path, ignored);
}

EngineSettings SettingsIn(const TempFolder& folder, uint32_t seed) {
  EngineSettings settings;
  settings.dataFolder = folder.path();
  settings.seed = seed;
  return settings;
}

}  // namespace core_test
