#pragma once
// The data layer writes its warnings straight to the engine's log, not through ZbLog.
#include <string>

namespace Zorbel::Data {

void LogDataWarning(const std::string& warning);
void LogDataError(const std::string& error);

}  // namespace Zorbel::Data
