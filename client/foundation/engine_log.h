#pragma once
// The logging back end installed at start-up: errors go to the engine's error log; plain messages and
// warnings are dropped, so only errors logged through ZbLog reach any output.
#include <string>

#include "foundation/zb_log.h"

class EngineLog : public Zorbel::Base::ZbLogInstance {
 public:
  void Log(const std::string& log) override;
  void Warning(const std::string& warning) override;
  void Error(const std::string& error) override;
};
