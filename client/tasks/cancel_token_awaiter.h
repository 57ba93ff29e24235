#pragma once
// CancelTokenAwaiter: waits until a token is cancelled (at once if it already is). An empty token is
// never cancelled. The tutorial's highlight tasks stay active this way until their step cancels them.
#include <utility>

#include "tasks/cancel_token_source.h"
#include "tasks/i_awaiter.h"

namespace Zorbel::Task {

class CancelTokenAwaiter : public IAwaiter<> {
 public:
  explicit CancelTokenAwaiter(CancelTokenPtr token)
      : _token(std::move(token)), _registration(_token, [this] { Resume(); }) {}
  CancelTokenAwaiter(const CancelTokenAwaiter&) = delete;
  CancelTokenAwaiter& operator=(const CancelTokenAwaiter&) = delete;

  bool IsCompleted() const override { return IsCancelled(_token); }
  void OnCompleted(Continuation continuation) override { _continuation = std::move(continuation); }
  void GetResult() override {}

 private:
  void Resume() {
    if (Continuation continuation = std::exchange(_continuation, nullptr)) continuation();
  }

  CancelTokenPtr _token;
  Continuation _continuation;
  CancelRegistration _registration;
};

}  // namespace Zorbel::Task
