/*
 * Passes error text unchanged to the platform's error log and discards the other levels.
 */
#include "foundation/engine_log.h"

#include "platform/engine_log.h"

void EngineLog::Log(const std::string&) {}

void EngineLog::Warning(const std::string&) {}

void EngineLog::Error(const std::string& error) { Zorbel::Platform::Debug::LogError(error); }
