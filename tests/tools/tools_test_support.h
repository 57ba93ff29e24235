#pragma once
// Helpers of the content tool tests: boards written row by row and a throw-away copy of the content folder
// whose files a test can break.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include <unistd.h>

#include "cascade/content_table.h"

namespace Zorbel::Content::Testing {

// A board string from rows given bottom row first ("11123" is positions 0 to 4).
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string board;
  for (const char* row : rows) {
    board += row;
  }
  return board;
}

inline std::filesystem::path ContentDir() { return ZORBEL_CONTENT_DIR; }

// A copy of the game's tables, texts and stored results in a fresh temporary folder, removed at the end.
class ContentCopy {
 public:
  ContentCopy() {
    static int counter = 0;
    _dir = std::filesystem::temp_directory_path() /
           ("zorbel_content_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    for (const char* folder : {"data", "lang", "spins"}) {
      std::filesystem::copy(ContentDir() / folder, _dir / folder, std::filesystem::copy_options::recursive);
    }
  }
  ~ContentCopy() { std::filesystem::remove_all(_dir); }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  const std::filesystem::path& Dir() const { return _dir; }

  // Reads a file of the copy as JSON, lets `change` edit it and writes it back.
  void Edit(const std::string& file, const std::function<void(Json&)>& change) const {
    auto json = ReadJsonFile(_dir / file);
    change(json);
    WriteTextFile(_dir / file, json.dump(1));
  }

 private:
  std::filesystem::path _dir;
};

}  // namespace Zorbel::Content::Testing
