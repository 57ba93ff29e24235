#pragma once
// Change-notification callbacks and the multicast list that holds them.
//
// OnNotify<T> is called with a new value, OnNotify<T, U> with a key and a value, OnNotify<> with
// nothing. Callbacks compare by value like every Delegate, so a fresh callback removes an earlier
// equal one. A NotifyList calls its callbacks in the order they were joined; the same callback may be
// joined twice (and is then called twice); removing takes out its last occurrence. Changing the list
// while it is calling leaves that call untouched: the change applies to the next one. Calling
// allocates nothing.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/delegate.h"

namespace Zorbel::Data {

template <class... Args>
using OnNotify = Zorbel::Base::Delegate<const Args&...>;

template <class... Args>
class NotifyList {
 public:
  using Callback = OnNotify<Args...>;

  void Join(const Callback& callback) {
    auto next = _callbacks ? std::make_shared<Callbacks>(*_callbacks) : std::make_shared<Callbacks>();
    next->push_back(callback);
    _callbacks = std::move(next);
  }

  // Removes the last occurrence of `callback`; does nothing if it was never joined.
  void Remove(const Callback& callback) {
    if (!_callbacks) return;
    auto last = std::find(_callbacks->rbegin(), _callbacks->rend(), callback);
    if (last == _callbacks->rend()) return;
    auto next = std::make_shared<Callbacks>(*_callbacks);
    next->erase(next->begin() + (std::distance(last, _callbacks->rend()) - 1));
    _callbacks = next->empty() ? nullptr : std::move(next);
  }

  bool Empty() const { return !_callbacks; }
  int32_t Count() const { return _callbacks ? static_cast<int32_t>(_callbacks->size()) : 0; }

  // Calls every callback in order; an error from one stops the ones after it and passes to the caller.
  void Invoke(const Args&... args) const {
    const std::shared_ptr<const Callbacks> snapshot = _callbacks;
    if (!snapshot) return;
    for (const Callback& callback : *snapshot) callback(args...);
  }

 private:
  using Callbacks = std::vector<Callback>;
  std::shared_ptr<const Callbacks> _callbacks;
};

}  // namespace Zorbel::Data

// The key-and-value callbacks are also reachable from the global namespace, where the observable
// dictionary lives.
using Zorbel::Data::OnNotify;
