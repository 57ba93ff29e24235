#pragma once
// Typed events: an event owns an ordered list of listeners (ZbAction delegates) and calls them in
// order when it is invoked.
//
// Listeners may be added and removed while the event is being invoked; those changes wait in two
// pending sets and are applied when the invocation ends (removals first, then additions). The
// listener list has a single cursor (see HashList): invoking the event again from inside one of its
// listeners restarts the walk, and the outer invocation ends when the inner one has finished (also
// when the inner one appended listeners that were added during the outer walk), and
// RemoveAllListeners from inside a listener ends the invocation in progress after that listener.
//
// A listener that throws ends the invocation: the error reaches the caller of Invoke, pending changes
// stay pending and the event stays in the invoking state until a later invocation completes.
//
// The argument-less ZbEvent<> can instead wrap a HookEvent<> (hook mode): every listener is then
// forwarded to that hook event, and invoking the event invokes the hook event.
//
// Adding a listener twice or removing one that is not subscribed logs a warning through ZbLog and
// changes nothing. Invoking allocates nothing, and neither does making an event or subscribing while it
// has at most four listeners (and two pending changes of each kind): those are kept inside the event.
// A longer list moves to the heap once and keeps that room. An event owned through a std::shared_ptr can be followed
// with weak_from_this() by code that may outlive it.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "foundation/delegate.h"
#include "foundation/hash_list.h"
#include "foundation/hook_event.h"
#include "foundation/zb_log.h"

namespace Zorbel::Base {

// The listener type of ZbEvent<Args...>: ZbAction<> takes no argument, ZbAction<T0> one, and so on.
template <class... Args>
using ZbAction = Delegate<Args...>;

template <class... Args>
class ZbEvent : public std::enable_shared_from_this<ZbEvent<Args...>> {
  static_assert(sizeof...(Args) <= 4, "events take at most four arguments");

 public:
  using Listener = ZbAction<Args...>;

  // The usual mode: the event keeps and calls its own listener list.
  ZbEvent() = default;

  // The hook mode: listeners are forwarded to `hookEvent`, which must outlive this event.
  explicit ZbEvent(HookEvent<Args...>& hookEvent) requires(sizeof...(Args) == 0)
      : _hookEvent(&hookEvent) {
    _hookListeners.reserve(kHookCapacity);
  }

  ZbEvent(const ZbEvent&) = delete;
  ZbEvent& operator=(const ZbEvent&) = delete;

  void AddListener(const Listener& listener) {
    if (_hookEvent) {
      AddHookListener(listener);
    } else if (!_isInvoking) {
      if (_listeners.Contains(listener)) {
        WarnAlreadyAdded(listener);
      } else {
        _listeners.Add(listener);
      }
    } else if (!_listeners.Contains(listener) && !_tmpAddList.Contains(listener)) {
      _tmpAddList.Add(listener);
    } else {
      WarnAlreadyAdded(listener);
    }
  }

  void RemoveListener(const Listener& listener) {
    if (_hookEvent) {
      RemoveHookListener(listener);
    } else if (!_isInvoking) {
      if (_listeners.Contains(listener)) {
        _listeners.Remove(listener);
      } else {
        WarnNotAListener(listener);
      }
    } else if (_listeners.Contains(listener) && !_tmpRemoveList.Contains(listener)) {
      _tmpRemoveList.Add(listener);
    } else {
      WarnNotAListener(listener);
    }
  }

  // Not offered by the three- and four-argument events.
  void RemoveAllListeners() requires(sizeof...(Args) <= 2) {
    if (_hookEvent) {
      RemoveAllHookListener();
    } else if (_isInvoking) {
      // Walks with the list's own cursor, so the invocation in progress calls nobody after this.
      for (auto& walk = _listeners.GetEnumerator(); walk.MoveNext();) {
        if (!_tmpRemoveList.Contains(walk.Current())) _tmpRemoveList.Add(walk.Current());
      }
    } else {
      _listeners.Clear();
    }
  }

  void Invoke(const Args&... args) {
    _isInvoking = true;
    if (_hookEvent) {
      HookInvoke(args...);
      return;
    }
    for (auto& walk = _listeners.GetEnumerator(); walk.MoveNext();) walk.Current()(args...);
    for (const Listener& listener : _tmpRemoveList.Items()) _listeners.Remove(listener);
    _tmpRemoveList.Clear();
    for (const Listener& listener : _tmpAddList.Items()) _listeners.Add(listener);
    _tmpAddList.Clear();
    // When this was a nested invocation, the outer walk shares the cursor: it ends here too, and does
    // not go on to listeners that were only just added.
    _listeners.MoveToEnd();
    _isInvoking = false;
  }

  // Whether `listener` is subscribed now (pending changes not counted).
  bool HasListener(const Listener& listener) const {
    return _hookEvent ? _hookListeners.contains(listener) : _listeners.Contains(listener);
  }

  int32_t ListenerCount() const {
    return _hookEvent ? static_cast<int32_t>(_hookListeners.size()) : _listeners.Count();
  }

 private:
  static constexpr int32_t kListenersInPlace = 4;
  static constexpr int32_t kPendingInPlace = 2;
  static constexpr std::size_t kHookCapacity = 32;

  static void WarnAlreadyAdded(const Listener& listener) {
    ZbLog::Warning("action " + listener.ToString() + " already added.");
  }
  static void WarnNotAListener(const Listener& listener) {
    ZbLog::Warning("action " + listener.ToString() + " is not a listener.");
  }

  void AddHookListener(const Listener& listener) {
    if (_hookListeners.contains(listener)) {
      WarnAlreadyAdded(listener);
      return;
    }
    _hookListeners.emplace(listener, _hookEvent->AddListener([listener](const Args&... args) { listener(args...); }));
  }

  void RemoveHookListener(const Listener& listener) {
    auto found = _hookListeners.find(listener);
    if (found == _hookListeners.end()) {
      WarnNotAListener(listener);
      return;
    }
    _hookEvent->RemoveListener(found->second);
    _hookListeners.erase(found);
  }

  // Clears the whole hook event, also callbacks that other code added to it.
  void RemoveAllHookListener() {
    _hookEvent->RemoveAllListeners();
    _hookListeners.clear();
  }

  void HookInvoke(const Args&... args) {
    _hookEvent->Invoke(args...);
    _isInvoking = false;
  }

  HashList<Listener, kListenersInPlace> _listeners;
  bool _isInvoking = false;
  HashList<Listener, kPendingInPlace> _tmpRemoveList;
  HashList<Listener, kPendingInPlace> _tmpAddList;
  HookEvent<Args...>* _hookEvent = nullptr;
  std::unordered_map<Listener, typename HookEvent<Args...>::ListenerId> _hookListeners;
};

}  // namespace Zorbel::Base
