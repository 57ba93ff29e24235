#pragma once
// The application's data folder: whole-file read, write and delete by name. A name is a relative
// path inside the folder ("save.json", "park/layout"); empty names, absolute paths and names with
// "." or ".." parts are refused with an EngineError, so no name reaches outside the folder.
// Writes are atomic: the text goes to a temporary file that then replaces the old one, so a crash
// never leaves a half-written file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Zorbel::Platform {

class DataFolder {
 public:
  // The folder is created when first written to.
  explicit DataFolder(std::filesystem::path root);

  const std::filesystem::path& root() const { return _root; }
  // The full path of a checked name.
  std::filesystem::path PathOf(std::string_view name) const;

  bool Exists(std::string_view name) const;
  // The whole file, or nothing when it does not exist (a file that exists but cannot be read is
  // reported in the engine's error log and also answers nothing).
  std::optional<std::string> ReadAllText(std::string_view name) const;
  // Replaces the file atomically. Raises EngineError when it cannot be written (the old file stays).
  void WriteAllText(std::string_view name, std::string_view text) const;
  // Deletes the file; answers whether there was one (a folder is never deleted: error log, false).
  bool Delete(std::string_view name) const;

  // Whether `name` is acceptable as a data-folder name.
  static bool IsValidName(std::string_view name);

 private:
  std::filesystem::path _root;
};

}  // namespace Zorbel::Platform
