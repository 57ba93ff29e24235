#pragma once
// Cancellation: a source that tasks share. Cancelling a source reaches every task that holds it and
// runs the callbacks registered on it, synchronously, inside Cancel.
//
//   auto source = MakeRecycled<CancelTokenSource>();
//   auto id = source->Register([&] { ... });   // runs inside source->Cancel()
//   source->Unregister(id);                     // a callback that is no longer wanted
//
// A source is always held through a CancelTokenPtr (std::shared_ptr). An empty CancelTokenPtr is a
// token that is never cancelled. Main thread only. Sources and their callback lists live in recycled
// memory (recycled_memory.h) when made with MakeRecycled, as the tasks make theirs.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "tasks/recycled_memory.h"

namespace Zorbel::Task {

// The cancellation error: raised in a task body when it observes a cancel request. It is not a
// ZbException; a task that ends with it ends CANCEL, not ERROR.
class CancelException : public std::exception {
 public:
  const char* what() const noexcept override { return "the task was cancelled"; }
};

class CancelTokenSource : public std::enable_shared_from_this<CancelTokenSource> {
 public:
  using Callback = std::function<void()>;
  using RegistrationId = uint64_t;

  CancelTokenSource() = default;
  CancelTokenSource(const CancelTokenSource&) = delete;
  CancelTokenSource& operator=(const CancelTokenSource&) = delete;

  // Marks the source cancelled and runs every registered callback once, in registration order.
  // A second call does nothing.
  void Cancel();

  bool IsCancellationRequested() const { return _requested; }

  // Raises CancelException when cancel was requested.
  void ThrowIfCancellationRequested() const;

  // Registers `callback` to run inside Cancel. On a source that is already cancelled the callback
  // runs at once (and the returned id names nothing). Callbacks may register, unregister and cancel
  // freely, also from inside Cancel.
  RegistrationId Register(Callback callback);

  // Withdraws a callback that has not run yet; unknown ids are ignored.
  void Unregister(RegistrationId id);

 private:
  struct Entry {
    RegistrationId id;
    Callback callback;
  };

  bool _requested = false;
  RegistrationId _lastId = 0;
  std::vector<Entry, RecyclingAllocator<Entry>> _callbacks;
};

using CancelTokenPtr = std::shared_ptr<CancelTokenSource>;

// True when `token` exists and reports a cancel request.
inline bool IsCancelled(const CancelTokenPtr& token) { return token && token->IsCancellationRequested(); }

// A callback registered on a token for as long as this object lives (or until Release).
// Used by waits so that a source cancelled after they resumed does not call them again.
class CancelRegistration {
 public:
  CancelRegistration() = default;
  CancelRegistration(CancelTokenPtr token, CancelTokenSource::Callback callback);
  ~CancelRegistration() { Release(); }
  CancelRegistration(CancelRegistration&& other) noexcept;
  CancelRegistration& operator=(CancelRegistration&& other) noexcept;
  CancelRegistration(const CancelRegistration&) = delete;
  CancelRegistration& operator=(const CancelRegistration&) = delete;

  // Withdraws the callback if it has not run yet.
  void Release();

 private:
  CancelTokenPtr _token;
  CancelTokenSource::RegistrationId _id = 0;
};

}  // namespace Zorbel::Task
