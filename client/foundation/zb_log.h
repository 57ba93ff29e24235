#pragma once
// The replaceable logger. Everything logs through ZbLog; the installed back end decides what is kept.
#include <concepts>
#include <memory>
#include <string>

#include "foundation/printed_form.h"

namespace Zorbel::Base {

// A logging back end.
class ZbLogInstance {
 public:
  virtual ~ZbLogInstance() = default;
  virtual void Log(const std::string& log) = 0;
  virtual void Warning(const std::string& warning) = 0;
  virtual void Error(const std::string& error) = 0;
};

// Forwards every message to the installed back end; with none installed a message is dropped.
// Main thread only.
class ZbLog {
 public:
  // Installs the back end (the start-up services install an EngineLog first). Passing nullptr removes it.
  static void Init(std::shared_ptr<ZbLogInstance> instance);

  static void Log(const std::string& log);
  // Logs the printed form of `obj`.
  template <class T>
  requires(!std::convertible_to<const T&, std::string>) static void Log(const T& obj) {
    if (_instance) _instance->Log(PrintedForm(obj));
  }
  static void Warning(const std::string& warning);
  static void Error(const std::string& error);

 private:
  static inline std::shared_ptr<ZbLogInstance> _instance;
};

}  // namespace Zorbel::Base
