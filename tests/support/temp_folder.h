#pragma once
// A fresh, empty folder under the system's temporary folder, unique within the machine (process id and
// a counter), removed with everything in it when the object goes.
#include <filesystem>

namespace test_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
};

}  // namespace test_support
