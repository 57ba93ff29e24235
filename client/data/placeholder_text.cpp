/*
 * Fills numbered placeholders with one left-to-right pass over the text per value.
 */
#include "data/placeholder_text.h"

namespace Zorbel::Localisation {

std::string ReplacePlaceholders(std::string text, const std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string placeholder = "{" + std::to_string(i + 1) + "}";
    // Searching resumes after the inserted value, so a first value of "{1}" cannot loop forever.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + values[i].size())) {
      text.replace(at, placeholder.size(), values[i]);
    }
  }
  return text;
}

}  // namespace Zorbel::Localisation
