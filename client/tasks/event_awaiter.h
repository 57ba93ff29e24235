#pragma once
// EventAwaiter<Args...>: waits for the next invocation of a ZbEvent<Args...>, watching a token.
//
//   int coins = co_await EventAwaiter<int>(CoinsChangedEvent, token);
//
// The wait adds its own listener to the event when it starts. The first invocation after that
// removes the listener, keeps the invocation's arguments and resumes the waiting code from inside
// the invocation (before the event's later listeners run). A cancel request removes the listener and
// resumes the waiting code at once with default arguments; a token that is already cancelled lets
// the code go on without waiting. An argument passed by reference (the task of a task's events) is
// given as a pointer. Either way the wait resumes once: the other path is withdrawn.
//
// An event owned through a std::shared_ptr may go away during the wait (a task's own events are
// dropped when its run ends, taking their listeners with them): the wait is then left alone and ends
// by its cancellation. Any other event must outlive the wait.
#include <memory>
#include <tuple>
#include <utility>

#include "foundation/zb_event.h"
#include "tasks/cancel_token_source.h"
#include "tasks/event_result.h"
#include "tasks/i_awaiter.h"
#include "tasks/recycled_memory.h"

namespace Zorbel::Task {

// A reference to an event that tells whether the event still exists: one owned through a
// std::shared_ptr is followed through a weak pointer, any other is taken to outlive the reference.
template <class... Args>
class WatchedEvent {
 public:
  using Event = Base::ZbEvent<Args...>;

  WatchedEvent(Event& event)  // NOLINT: every event can be watched
      : _event(&event), _owner(event.weak_from_this()), _shared(!_owner.expired()) {}

  // The event, or nullptr once a shared owner has let go of it.
  Event* Get() const { return !_shared || !_owner.expired() ? _event : nullptr; }

 private:
  Event* _event;
  std::weak_ptr<Event> _owner;
  bool _shared;
};

template <class... Args>
class EventAwaiter : public IAwaiter<EventValue<Args...>> {
 public:
  using Event = Base::ZbEvent<Args...>;
  using Value = EventValue<Args...>;

  EventAwaiter(WatchedEvent<Args...> event, CancelTokenPtr token) : _event(event), _cancelToken(std::move(token)) {}
  ~EventAwaiter() override { StopListening(); }
  EventAwaiter(const EventAwaiter&) = delete;
  EventAwaiter& operator=(const EventAwaiter&) = delete;

  bool IsCompleted() const override { return false; }

  void OnCompleted(Continuation continuation) override {
    if (IsCancelled(_cancelToken)) {
      continuation();
      return;
    }
    _continuation = std::move(continuation);
    _cancelRegistration = CancelRegistration(_cancelToken, [this] { OnCancel(); });
    // The event's copies of the listener share one Forwarder, which the wait cuts off when it is
    // over, so a copy that the event still holds then (for instance when the resumed code invokes the
    // event again within the same invocation) calls nobody.
    _listener = Base::ZbAction<Args...>::FromCallable(std::allocator_arg, RecyclingAllocator<Forwarder>(), Forwarder(this));
    if (Event* event = _event.Get()) event->AddListener(_listener);
  }

  Value GetResult() override {
    if constexpr (sizeof...(Args) == 1) {
      return std::get<0>(_arguments);
    } else if constexpr (sizeof...(Args) >= 2) {
      return std::apply([](const auto&... values) { return Value{values...}; }, _arguments);
    }
  }

 private:
  void OnInvoke(Args... args) {
    _arguments = std::tuple<detail::EventArgument<Args>...>(detail::KeepArgument<Args>(args)...);
    Resume();
  }

  void OnCancel() { Resume(); }

  void Resume() {
    StopListening();
    _cancelRegistration.Release();
    if (Continuation continuation = std::exchange(_continuation, nullptr)) continuation();
  }

  void StopListening() {
    if (!_forwarder) return;
    std::exchange(_forwarder, nullptr)->_awaiter = nullptr;
    if (Event* event = _event.Get()) event->RemoveListener(_listener);
  }

  // The listener's callable: passes invocations on to the awaiter while the wait lasts. The one the
  // listener keeps (moved in once, when the listener is made) and the awaiter point to each other
  // until either ends; the listener's copies share this object, made in one block of recycled memory.
  class Forwarder {
   public:
    explicit Forwarder(EventAwaiter* awaiter) : _awaiter(awaiter) { _awaiter->_forwarder = this; }
    Forwarder(Forwarder&& other) noexcept : _awaiter(std::exchange(other._awaiter, nullptr)) {
      if (_awaiter) _awaiter->_forwarder = this;
    }
    Forwarder(const Forwarder&) = delete;
    Forwarder& operator=(const Forwarder&) = delete;
    Forwarder& operator=(Forwarder&&) = delete;
    ~Forwarder() {
      if (_awaiter) _awaiter->_forwarder = nullptr;
    }
    void operator()(Args... args) const {
      if (_awaiter) _awaiter->OnInvoke(args...);
    }

   private:
    friend class EventAwaiter;
    EventAwaiter* _awaiter;
  };

  WatchedEvent<Args...> _event;
  CancelTokenPtr _cancelToken;
  Continuation _continuation;
  CancelRegistration _cancelRegistration;
  Forwarder* _forwarder = nullptr;
  Base::ZbAction<Args...> _listener;
  std::tuple<detail::EventArgument<Args>...> _arguments{};
};

}  // namespace Zorbel::Task
