#pragma once
// Numbered placeholders in texts: "{1}" stands for the first value, "{2}" for the second, and so on.
#include <string>
#include <vector>

namespace Zorbel::Localisation {

// For i = 1 to values.size(), replaces every "{i}" in `text` with values[i - 1], in that order (so a
// value that itself holds "{2}" is filled by the second pass). Placeholders beyond the values stay.
std::string ReplacePlaceholders(std::string text, const std::vector<std::string>& values);

}  // namespace Zorbel::Localisation
