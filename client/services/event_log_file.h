#pragma once
// Appends one JSON object per line to a file in the data folder: the desktop analytics services
// record their events this way.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace Zorbel::Analytics {

class EventLogFile {
 public:
  explicit EventLogFile(std::filesystem::path path) : _path(std::move(path)) {}
  // Appends `record` with a time stamp ("time", Unix milliseconds), creating the file's folder when it
  // is missing. Answers false (and logs an engine error) when the file cannot be written.
  bool Append(nlohmann::json record) const;
  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
};

}  // namespace Zorbel::Analytics
