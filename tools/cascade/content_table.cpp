/*
 * Creates missing parent folders, then renames the finished text into place once the stream
 * reports no error.
 */
#include "cascade/content_table.h"

#include <fstream>

#include <fmt/format.h>

namespace Zorbel::Content {

void WriteTextFile(const std::filesystem::path& file, std::string_view text) {
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path());
  }
  auto temporary = file;
  temporary += ".tmp";
  {
    // The enclosing block closes the stream before the rename below.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      throw ContentError(fmt::format("{}: cannot write the file", file.string()));
    }
  }
  std::filesystem::rename(temporary, file);
}

}  // namespace Zorbel::Content
