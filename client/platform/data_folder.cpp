/*
 * Maps checked names to paths under the root and reads, replaces or deletes whole files there.
 * Exists, reading, writing and deleting all pass through PathOf, which throws on a bad name before
 * the disk is touched. A write fills and flushes a temporary file and then renames it over the
 * target, so a reader finds either the old text or the new.
 */
#include "platform/data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine_error.h"
#include "platform/engine_log.h"

namespace Zorbel::Platform {
namespace {

// Together with the process id this gives simultaneous writes, even of the same name, separate
// temporary files.
std::atomic<unsigned> g_tempCounter{0};

std::string SystemError(int error) { return std::generic_category().message(error); }

// Writes all of `text` to a new file at `path` and flushes it to the disk.
void WriteNewFile(const std::filesystem::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::system_error(errno, std::generic_category());
  const char* data = text.data();
  std::size_t left = text.size();
  // One write may take fewer bytes than offered: if 4096 of 10000 are taken, the loop goes on with
  // the remaining 5904.
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      throw std::system_error(error, std::generic_category());
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // The caller renames only after this succeeds, so the text is on the disk before the real name
  // points to it.
  if (::fsync(fd) != 0 || ::close(fd) != 0) throw std::system_error(errno, std::generic_category());
}

}  // namespace

DataFolder::DataFolder(std::filesystem::path root) : _root(std::move(root)) {}

bool DataFolder::IsValidName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  // A zero byte would cut the path short when it is handed to the system as a C string.
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Checks the name part by part: "park/layout" gives "park", then "layout" from position 5. In
  // "a//b" the second part is empty, so the name is refused.
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part =
        name.substr(start, slash == std::string_view::npos ? name.size() - start : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::filesystem::path DataFolder::PathOf(std::string_view name) const {
  if (!IsValidName(name)) {
    throw EngineError("\"" + std::string(name) +
                      "\" is not a data-folder file name: names are relative paths inside the data folder.");
  }
  return _root / std::filesystem::path(std::string(name));
}

bool DataFolder::Exists(std::string_view name) const {
  std::error_code error;
  return std::filesystem::is_regular_file(PathOf(name), error);
}

std::optional<std::string> DataFolder::ReadAllText(std::string_view name) const {
  const std::filesystem::path path = PathOf(name);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  if (!std::filesystem::is_regular_file(path, error)) {
    Debug::LogError("Could not read \"" + path.string() + "\" from the data folder: it is not a file.");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // An empty file sets the fail bit on `text`, not on `in`, so it is read as an empty string and
  // not reported as an error.
  if (!in || in.bad()) {
    Debug::LogError("Could not read \"" + path.string() + "\" from the data folder.");
    return std::nullopt;
  }
  return std::move(text).str();
}

void DataFolder::WriteAllText(std::string_view name, std::string_view text) const {
  const std::filesystem::path path = PathOf(name);
  std::filesystem::path temp = path;
  // The temporary file lies beside its target, as in "save.json.tmp-812-0", because a rename can
  // replace a file in one step only within one file system.
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter.fetch_add(1));
  try {
    std::filesystem::create_directories(path.parent_path());
    WriteNewFile(temp, text);
    std::filesystem::rename(temp, path);
  } catch (const std::exception& error) {
    // A failed clean-up must not hide the error that is reported below.
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw EngineError("Could not write \"" + path.string() + "\": " + error.what());
  }
}

bool DataFolder::Delete(std::string_view name) const {
  const std::filesystem::path path = PathOf(name);
  std::error_code error;
  // Looks at a symbolic link itself, not at what it points to, so a link is deleted even when its
  // target is a folder or gone.
  const auto status = std::filesystem::symlink_status(path, error);
  if (!std::filesystem::exists(status)) return false;
  if (std::filesystem::is_directory(status)) {
    Debug::LogError("Could not delete \"" + path.string() + "\": it is a folder, not a file.");
    return false;
  }
  const bool removed = std::filesystem::remove(path, error);
  if (error) Debug::LogError("Could not delete \"" + path.string() + "\": " + SystemError(error.value()));
  return removed;
}

}  // namespace Zorbel::Platform
