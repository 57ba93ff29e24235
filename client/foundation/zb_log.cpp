/*
 * Each call tests the static back-end pointer first, so logging before Init or after Init(nullptr)
 * does nothing rather than dereference null.
 */
#include "foundation/zb_log.h"

#include <utility>

namespace Zorbel::Base {

void ZbLog::Init(std::shared_ptr<ZbLogInstance> instance) { _instance = std::move(instance); }

void ZbLog::Log(const std::string& log) {
  if (_instance) _instance->Log(log);
}

void ZbLog::Warning(const std::string& warning) {
  if (_instance) _instance->Warning(warning);
}

void ZbLog::Error(const std::string& error) {
  if (_instance) _instance->Error(error);
}

}  // namespace Zorbel::Base
