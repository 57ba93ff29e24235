#pragma once
// How BackendClient reaches the backend: one call of the protocol (an operation, and for a server
// function its name) with the session ticket, an idempotency key (empty: none) and a JSON request,
// answered later on the main thread.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "contract/protocol.h"

namespace Zorbel::Platform {

class BackendTransport {
 public:
  using AnswerCallback = std::function<void(Contract::Response)>;

  virtual ~BackendTransport() = default;
  // Sends one call. `answer` runs exactly once, on the main thread, on a later frame, unless the
  // transport is destroyed first (then it never runs). Main thread only.
  virtual void Send(const Contract::Call& call, const std::string& ticket, const std::string& idempotencyKey,
                    nlohmann::json request, AnswerCallback answer) = 0;
};

}  // namespace Zorbel::Platform
