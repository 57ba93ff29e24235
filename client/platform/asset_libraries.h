#pragma once
// The procedural art of a content folder: sprites and palette, synthesised sound clips and
// skeletons (art/*.json).
#include <filesystem>
#include <string>

namespace Zorbel::Platform {

// Loads the art of a content folder into the shared libraries. Answers "" on success, else what is
// wrong (a content folder without an art folder is not an error: the libraries stay empty).
std::string LoadArt(const std::filesystem::path& contentFolder);

}  // namespace Zorbel::Platform
