#pragma once
// The error the engine raises for misuse it cannot carry on from (an unknown template or scene name,
// a data-folder name outside the folder, a copy of an object that has no template).
#include <stdexcept>
#include <string>

namespace Zorbel::Platform {

class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Zorbel::Platform
