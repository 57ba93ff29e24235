#pragma once
// Reading the engine's own JSON description files (art, sounds, skeletons) with errors that name the file.
#include <filesystem>

#include <nlohmann/json.hpp>

namespace Zorbel::Platform {

// The parsed file; throws std::runtime_error "<path>: cannot open the file" or "<path>: not valid JSON: ...".
nlohmann::json ReadJsonFile(const std::filesystem::path& path);

// As ReadJsonFile, and throws "<path>: must be a JSON array" when the file holds anything else.
nlohmann::json ReadJsonArrayFile(const std::filesystem::path& path);

}  // namespace Zorbel::Platform
