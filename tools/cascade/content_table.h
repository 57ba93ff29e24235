#pragma once
// The tools read the game's JSON content files with the shared content-table reader and its cell rules
// (contract/content_table.h), the same reader the backend uses; this header brings its names into the
// tools' namespace and adds the file writer the generators use.

#include <filesystem>
#include <string_view>

#include "contract/content_table.h"

namespace Zorbel::Content {

using Contract::ColumnType;
using Contract::ContentError;
using Contract::ContentTable;
using Contract::Json;
using Contract::ParseIntList;
using Contract::ReadJsonFile;

// Writes JSON text to a file through a temporary file, so a failed write leaves the old file intact.
void WriteTextFile(const std::filesystem::path& file, std::string_view text);

}  // namespace Zorbel::Content
