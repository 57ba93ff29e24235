/*
 * Ties a folder on disk to the lifetime of an object.
 */
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <atomic>
#include <string>

namespace test_support {

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  _path = std::filesystem::temp_directory_path() /
          ("zorbel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so an earlier run may have left a folder of this name.
  std::filesystem::remove_all(_path);
  std::filesystem::create_directories(_path);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing a filesystem error out of the
  // destructor.
  std::filesystem::remove_all(_path, ignored);
}

}  // namespace test_support
