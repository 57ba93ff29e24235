#pragma once
// Validates the whole content folder: every table has its columns with their types, every cross-reference
// resolves, the language table has every text the content names, and every stored spin result replays
// through the cascade model and pays the ratio its index row lists.

#include <filesystem>
#include <string>
#include <vector>

namespace Zorbel::Content {

struct Fault {
  std::string file;  // relative to the content folder ("data/levels.json")
  std::string id;    // the row or result ("LevelUpLv[id] 7", "result 12"); empty for the whole file
  std::string reason;
};

std::vector<Fault> CheckContent(const std::filesystem::path& contentDir);

// "data/levels.json: LevelUpLv[id] 7: reason"
std::string FormatFault(const Fault& fault);

}  // namespace Zorbel::Content
