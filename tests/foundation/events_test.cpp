// Listener equality, call order and the deferred subscription changes of ZbEvent.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/zb_event.h"
#include "tests/support/log_capture.h"

using test_support::LogCapture;
using Zorbel::Base::HookEvent;
using Zorbel::Base::ZbAction;
using Zorbel::Base::ZbEvent;

namespace {

// A receiver that records which of its listeners ran; `during` lets a test act inside a call.
struct Recorder {
  std::string name;
  // Points at the fixture's one list, so the entries of several recorders form a single sequence
  // that shows call order.
  std::vector<std::string>* calls;
  std::function<void()> during;

  // The name is recorded before `during` runs, so calls made from inside it appear after this one.
  void OnEvent() {
    calls->push_back(name);
    if (during) during();
  }
  void OnOther() { calls->push_back(name + "-other"); }
  void OnValue(int value) { calls->push_back(name + ":" + std::to_string(value)); }
  // Builds a new delegate each time. Two of them are equal because receiver and function match,
  // which lets tests remove a listener without keeping the first one. The delegate refers to this
  // object, so a recorder must stay in place while subscribed.
  ZbAction<> Listener() { return ZbAction<>(this, &Recorder::OnEvent); }
};

// A virtual and a plain method with the same signature, so that the equality test can vary the
// function while the receiver stays the same.
struct Base {
  virtual ~Base() = default;
  virtual void Handle(int) {}
  void Plain(int) {}
};
struct Derived : Base {
  void Handle(int) override {}
};

void FreeHandler(int) {}
void OtherFreeHandler(int) {}

class EventTest : public ::testing::Test {
 protected:
  // Returns a recorder by value; tests store it in a local before calling Listener, so that the
  // address in the delegate is the final one.
  Recorder Make(const std::string& name) { return Recorder{name, &calls, {}}; }
  std::vector<std::string> calls;
  LogCapture log;
};

}  // namespace

TEST(ZbActionTest, EqualityIsByReceiverAndFunction) {
  Derived a, b;
  using Action = ZbAction<int>;
  EXPECT_EQ(Action(&a, &Base::Plain), Action(&a, &Base::Plain));
  EXPECT_EQ(Action(static_cast<Base*>(&a), &Base::Handle), Action(&a, &Base::Handle))
      << "the receiver is compared as the method's class";
  EXPECT_NE(Action(&a, &Base::Plain), Action(&b, &Base::Plain));
  EXPECT_NE(Action(&a, &Base::Plain), Action(&a, &Base::Handle));
  EXPECT_EQ(Action::FromFunction(&FreeHandler), Action::FromFunction(&FreeHandler));
  EXPECT_NE(Action::FromFunction(&FreeHandler), Action::FromFunction(&OtherFreeHandler));

  // A callable has no receiver and method to compare. A copy stays equal to its source, while a
  // second lambda with the same text is a different listener.
  Action lambda = Action::FromCallable([](int) {});
  Action copy = lambda;
  EXPECT_EQ(lambda, copy);
  EXPECT_NE(lambda, Action::FromCallable([](int) {})) << "each callable is its own listener";

  std::hash<Action> hash;
  // Equal actions must hash alike or a hashed lookup would miss them. Unequal ones may collide, so
  // that is not tested.
  EXPECT_EQ(hash(Action(&a, &Base::Plain)), hash(Action(&a, &Base::Plain)));
  EXPECT_EQ(hash(lambda), hash(copy));
}

TEST(ZbActionTest, CallsThroughBaseMethodsAndConvertsArguments) {
  struct Sink {
    std::string seen;
    void Take(const std::string& text) { seen = text; }
  } sink;
  ZbAction<std::string> action(&sink, &Sink::Take);
  // The text literal becomes a std::string for the call, and the method takes it by const
  // reference although the action is declared with a plain std::string.
  action("coins");
  EXPECT_EQ(sink.seen, "coins");

  struct Reader {
    // Mutable because both the method and the receiver are const, and the call still has to leave
    // a trace.
    mutable int reads = 0;
    void Read() const { ++reads; }
  };
  const Reader reader;
  ZbAction<> read(&reader, &Reader::Read);
  read();
  EXPECT_EQ(reader.reads, 1);
  ZbAction<std::string>()("ignored");  // an empty delegate does nothing
}

TEST_F(EventTest, CallsListenersInOrderAndKeepsOrderAfterRemoval) {
  Recorder a = Make("a"), b = Make("b"), c = Make("c");
  ZbEvent<> event;
  event.AddListener(a.Listener());
  event.AddListener(b.Listener());
  event.AddListener(c.Listener());
  event.Invoke();
  event.RemoveListener(b.Listener());  // a freshly built, equal listener
  event.Invoke();
  // The second round skips b and keeps a before c, so removal closes the gap without reordering.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "a", "c"}));
  EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(EventTest, PassesArgumentsToEveryListener) {
  Recorder a = Make("a"), b = Make("b");
  ZbEvent<int> event;
  event.AddListener(ZbAction<int>(&a, &Recorder::OnValue));
  event.AddListener(ZbAction<int>(&b, &Recorder::OnValue));
  event.Invoke(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:7", "b:7"}));

  std::vector<int> sums;
  ZbEvent<int, int, int, int> four;
  four.AddListener(
      ZbAction<int, int, int, int>::FromCallable([&](int w, int x, int y, int z) { sums.push_back(w + x + y + z); }));
  // Four arguments through a callable: 1 + 2 + 3 + 4 = 10 shows that each arrives once.
  four.Invoke(1, 2, 3, 4);
  EXPECT_EQ(sums, std::vector<int>{10});
}

TEST_F(EventTest, DuplicateAddAndUnknownRemoveOnlyWarn) {
  Recorder a = Make("a"), b = Make("b");
  ZbEvent<> event;
  event.AddListener(a.Listener());
  event.AddListener(a.Listener());
  event.RemoveListener(b.Listener());
  event.Invoke();
  // One call after two adds: the refused duplicate is not counted as a second subscription.
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  ASSERT_EQ(log.Warnings().size(), 2u);
  // The expected text comes from a newly built listener, so ToString must depend on receiver and
  // function and not on the delegate instance.
  EXPECT_EQ(log.Warnings()[0], "action " + a.Listener().ToString() + " already added.");
  EXPECT_EQ(log.Warnings()[1], "action " + b.Listener().ToString() + " is not a listener.");
  EXPECT_NE(a.Listener().ToString().find("Recorder"), std::string::npos);
}

TEST_F(EventTest, ChangesDuringInvocationTakeEffectWhenItEnds) {
  Recorder first = Make("first"), late = Make("late"), added = Make("added");
  ZbEvent<> event;
  // Both changes are asked for while the walk stands on the first listener, with `late` still
  // ahead of it.
  first.during = [&] {
    event.AddListener(added.Listener());
    event.RemoveListener(late.Listener());
  };
  event.AddListener(first.Listener());
  event.AddListener(late.Listener());

  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"})) << "added not yet, removed still called";
  // Otherwise the second invocation would ask for the same two changes again.
  first.during = nullptr;
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EventTest, RemoveThenAddInOneInvocationEndsRemovedAndAddThenRemoveEndsAdded) {
  Recorder trigger = Make("trigger"), subscribed = Make("subscribed"), fresh = Make("fresh");
  ZbEvent<> event;
  // Each request is checked against the list as it stands, not against changes already waiting. So
  // the removal of `subscribed` and the addition of `fresh` are queued, the two opposite requests
  // are refused with a warning, and only the queued ones are applied at the end.
  trigger.during = [&] {
    event.RemoveListener(subscribed.Listener());
    event.AddListener(subscribed.Listener());  // refused: still in the list
    event.AddListener(fresh.Listener());
    event.RemoveListener(fresh.Listener());  // refused: not in the list yet
  };
  event.AddListener(trigger.Listener());
  event.AddListener(subscribed.Listener());
  event.Invoke();

  EXPECT_FALSE(event.HasListener(subscribed.Listener()));
  EXPECT_TRUE(event.HasListener(fresh.Listener()));
  ASSERT_EQ(log.Warnings().size(), 2u);
  EXPECT_NE(log.Warnings()[0].find(" already added."), std::string::npos);
  EXPECT_NE(log.Warnings()[1].find(" is not a listener."), std::string::npos);
}

TEST_F(EventTest, RemoveAllListenersFromAListenerStopsTheInvocation) {
  Recorder a = Make("a"), b = Make("b"), c = Make("c"), added = Make("added");
  ZbEvent<> event;
  a.during = [&] { event.AddListener(added.Listener()); };
  // Unlike RemoveListener this acts at once: c is never reached. The addition queued by a survives
  // it and is applied afterwards, which leaves exactly one listener.
  b.during = [&] { event.RemoveAllListeners(); };
  event.AddListener(a.Listener());
  event.AddListener(b.Listener());
  event.AddListener(c.Listener());

  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(event.ListenerCount(), 1);
  EXPECT_TRUE(event.HasListener(added.Listener()));
}

TEST_F(EventTest, InvokingFromAListenerRestartsTheWalkAndEndsTheOuterOne) {
  Recorder a = Make("a"), b = Make("b"), c = Make("c");
  ZbEvent<> event;
  int depth = 0;
  b.during = [&] {
    // The depth check allows one nested call; without it b would invoke the event without end.
    if (depth++ == 0) event.Invoke();
  };
  event.AddListener(a.Listener());
  event.AddListener(b.Listener());
  event.AddListener(c.Listener());
  event.Invoke();
  // The inner walk covers the whole list; the outer one does not continue with c afterwards.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "b", "c"}));
}

TEST_F(EventTest, ListenersAddedBeforeANestedInvocationWaitForTheNextOne) {
  Recorder a = Make("a"), b = Make("b"), x = Make("x"), y = Make("y");
  ZbEvent<> event;
  int depth = 0;
  a.during = [&] {
    // Only the first call of a adds and invokes. The inner walk calls a, which returns here, then
    // b, and applies x and y as it ends; the outer walk stops without calling b again.
    if (depth++ > 0) return;
    event.AddListener(x.Listener());
    event.AddListener(y.Listener());
    event.Invoke();  // applies both additions when it ends
  };
  event.AddListener(a.Listener());
  event.AddListener(b.Listener());
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"})) << "the outer walk ends with the inner one";
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "x", "y"}));
}

TEST_F(EventTest, ThrowingListenerEndsInvocationAndLeavesChangesPending) {
  Recorder a = Make("a"), b = Make("b"), late = Make("late");
  ZbEvent<> event;
  bool fail = true;
  // A switch, so that the same listener can throw in the first invocation and succeed in the later
  // ones.
  a.during = [&] {
    if (fail) throw std::runtime_error("boom");
  };
  event.AddListener(a.Listener());
  event.AddListener(b.Listener());
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  EXPECT_EQ(calls, std::vector<std::string>{"a"});

  // Still invoking: the addition waits for the end of the next complete invocation.
  event.AddListener(late.Listener());
  fail = false;
  calls.clear();
  // The walk starts again at a instead of going on with b where the exception cut it off. `late`
  // joins only when this walk completes, so it is first called in the round after.
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "late"}));
}

TEST_F(EventTest, HookModeForwardsListenersToTheHookEvent) {
  HookEvent<> clicks;
  int contentCalls = 0;
  clicks.AddListener([&] { ++contentCalls; });
  Recorder a = Make("a"), never = Make("never");
  // Built on a hook event, the ZbEvent passes its listeners on to `clicks`, which also holds
  // callbacks added to it directly.
  ZbEvent<> event(clicks);

  event.AddListener(a.Listener());
  event.AddListener(a.Listener());
  // The content's callback and one entry for a: the duplicate is stopped before it reaches the
  // hook event.
  EXPECT_EQ(clicks.ListenerCount(), 2);
  event.RemoveListener(never.Listener());
  EXPECT_EQ(clicks.ListenerCount(), 2) << "unknown listener leaves the hook event untouched";
  ASSERT_EQ(log.Warnings().size(), 2u);
  EXPECT_EQ(log.Warnings()[0], "action " + a.Listener().ToString() + " already added.");
  EXPECT_EQ(log.Warnings()[1], "action " + never.Listener().ToString() + " is not a listener.");

  // Invoking either object runs the whole hook event, so a and the content's callback each run
  // twice in total.
  event.Invoke();
  clicks.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));
  EXPECT_EQ(contentCalls, 2);

  event.RemoveListener(a.Listener());
  // Only the forwarded listener is taken out; the content's callback is the one left.
  EXPECT_EQ(clicks.ListenerCount(), 1);
  event.AddListener(a.Listener());
  event.RemoveAllListeners();
  EXPECT_EQ(clicks.ListenerCount(), 0) << "clears the content's callbacks too";
  EXPECT_EQ(event.ListenerCount(), 0);
}

TEST(HookEventTest, ChangesDuringInvocationAreSafeAndOrdered) {
  HookEvent<int> hook;
  std::vector<std::string> calls;
  // Declared ahead of both listeners because the first captures it by reference and reads the id
  // only when called, after it has been assigned.
  HookEvent<int>::ListenerId second = 0;
  hook.AddListener([&](int v) {
    calls.push_back("first:" + std::to_string(v));
    hook.RemoveListener(second);
    hook.AddListener([&](int w) { calls.push_back("added:" + std::to_string(w)); });
  });
  second = hook.AddListener([&](int) { calls.push_back("second"); });
  hook.Invoke(1);
  // The removed listener is skipped even though its turn had not come, where ZbEvent would still
  // have called it. The added one waits for the next invocation.
  EXPECT_EQ(calls, std::vector<std::string>{"first:1"});
  // The first listener and the one it added.
  EXPECT_EQ(hook.ListenerCount(), 2);
  EXPECT_FALSE(hook.RemoveListener(second));
}

TEST(HookEventTest, ListenerMayRemoveItselfAndReinvoke) {
  HookEvent<> hook;
  int calls = 0;
  HookEvent<>::ListenerId self = 0;
  // The lambda reads `self` through a reference, since the id is known only after AddListener
  // returns; a copy would still hold 0.
  self = hook.AddListener([&] {
    ++calls;
    hook.RemoveListener(self);
    // The callable is still running and still uses its captured references after removing itself,
    // so the hook must keep it alive until it returns. If the removal were put off until the end,
    // this call would recurse without end.
    hook.Invoke();  // the removed listener is not called again
  });
  hook.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(hook.ListenerCount(), 0);
}
