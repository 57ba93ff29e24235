#pragma once
// How BackendClient reaches the backend: one operation ("login", "player-data", "functions/doSpin",
// ...) with the session ticket and a JSON request, answered later on the main thread.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace Zorbel::Platform {

// One answer: code 0 with a value, or an error code with its name and report.
struct BackendAnswer {
  int code = 0;
  std::string errorName;
  std::string report;
  nlohmann::json value;

  bool Ok() const { return code == 0; }
};

class BackendTransport {
 public:
  using AnswerCallback = std::function<void(BackendAnswer)>;

  virtual ~BackendTransport() = default;
  // Sends one operation. `answer` runs exactly once, on the main thread, on a later frame, unless the
  // transport is destroyed first (then it never runs). Main thread only.
  virtual void Send(const std::string& operation, const std::string& ticket, nlohmann::json request,
                    AnswerCallback answer) = 0;
};

}  // namespace Zorbel::Platform
