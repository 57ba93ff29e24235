/*
 * Passes the data layer's messages on unchanged to the engine's debug log.
 */
#include "data/data_log.h"

#include "platform/engine_log.h"

namespace Zorbel::Data {

void LogDataWarning(const std::string& warning) { Zorbel::Platform::Debug::LogWarning(warning); }
void LogDataError(const std::string& error) { Zorbel::Platform::Debug::LogError(error); }

}  // namespace Zorbel::Data
