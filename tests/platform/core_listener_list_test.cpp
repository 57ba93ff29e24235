// The one listener list (hook events, UI events, notices): its rule for changes during an invocation,
// its scoped connections and its two ways of meeting a listener that throws.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine_log.h"
#include "platform/listener_list.h"

namespace {

using Zorbel::Platform::ListenerList;
using Zorbel::Platform::LogCapture;
using Zorbel::Platform::LogLevel;
using Zorbel::Platform::ScopedConnection;

// Pins what a listener list does when listeners change it while it is calling them: an invocation
// covers the listeners present when it began, minus those removed before their turn. The same rule
// is then tried with nested invocations, with clearing the whole list, and with scoped connections
// that are moved, replaced, ended midway or kept longer than the list. The last test contrasts
// Invoke, which lets an exception out, with InvokeEach, which logs it and carries on.
TEST(ListenerList, RemovedListenersAreSkippedAndAddedOnesWaitForTheNextInvocation) {
  ListenerList<int> list;
  std::vector<std::string> calls;
  ListenerList<int>::ListenerId third = 0;
  list.AddListener([&](int v) {
    calls.push_back("first:" + std::to_string(v));
    // Only the first invocation changes the list; without this check the second would add yet
    // another listener.
    if (v == 1) {
      list.RemoveListener(third);
      list.AddListener([&](int w) { calls.push_back("added:" + std::to_string(w)); });
    }
  });
  list.AddListener([&](int) { calls.push_back("second"); });
  // The first listener captured this id by reference, so it sees the value assigned here when it
  // runs.
  third = list.AddListener([&](int) { calls.push_back("third"); });

  list.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second"}));
  EXPECT_EQ(list.ListenerCount(), 3);
  EXPECT_FALSE(list.RemoveListener(third)) << "a removed listener is gone";
  calls.clear();
  list.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:2", "second", "added:2"}));
}

TEST(ListenerList, ANestedInvocationFollowsTheSameRule) {
  ListenerList<> list;
  std::vector<std::string> calls;
  ListenerList<>::ListenerId self = 0;
  self = list.AddListener([&] {
    calls.push_back("outer");
    list.RemoveListener(self);
    list.AddListener([&] { calls.push_back("late"); });
    // The recursion ends after one level because this listener has already removed itself.
    list.Invoke();  // starts after "late" was added, and after this listener's removal
  });
  list.AddListener([&] { calls.push_back("second"); });
  list.Invoke();
  // "outer" comes first, then the nested call runs "second" and "late". Back in the outer call
  // only "second" is left, as "late" was added after that call began.
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "second", "late", "second"}));
  EXPECT_EQ(list.ListenerCount(), 2);
}

TEST(ListenerList, RemovingEveryListenerDuringAnInvocationStopsTheRest) {
  ListenerList<> list;
  int later = 0;
  list.AddListener([&] { list.RemoveAllListeners(); });
  list.AddListener([&] { ++later; });
  list.Invoke();
  // Finds the list empty, since the first call also removed the listener that did the clearing.
  list.Invoke();
  EXPECT_EQ(later, 0);
  EXPECT_EQ(list.ListenerCount(), 0);
}

TEST(ListenerList, AScopedConnectionRemovesItsListenerWhenItEnds) {
  ListenerList<> list;
  int calls = 0;
  {
    ScopedConnection connection = list.Connect([&] { ++calls; });
    EXPECT_TRUE(connection.Connected());
    list.Invoke();
    ScopedConnection moved = std::move(connection);
    EXPECT_FALSE(connection.Connected()) << "moving hands the listener over";
    list.Invoke();
    EXPECT_EQ(list.ListenerCount(), 1);
  }
  list.Invoke();
  // One call before the move and one after it; the third Invoke comes after the block has ended
  // the connection.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(list.ListenerCount(), 0);

  ScopedConnection replaced = list.Connect([&] { calls += 10; });
  replaced = list.Connect([&] { calls += 100; });  // assigning ends the listener it held
  list.Invoke();
  // 2 + 100: the replaced listener, which would have added 10, is not called.
  EXPECT_EQ(calls, 102);
  replaced.Disconnect();
  EXPECT_FALSE(replaced.Connected());
  EXPECT_EQ(list.ListenerCount(), 0);
}

TEST(ListenerList, AConnectionMayEndDuringAnInvocationAndOutliveItsList) {
  int calls = 0;
  std::optional<ScopedConnection> second;
  ScopedConnection outliving;
  {
    ListenerList<> list;
    // Must be added before the second listener, so that it runs first and can end that connection
    // in time.
    list.AddListener([&] { second.reset(); });
    second.emplace(list.Connect([&] { ++calls; }));
    list.Invoke();
    EXPECT_EQ(calls, 0) << "ended before its turn";
    outliving = list.Connect([&] { ++calls; });
  }
  EXPECT_FALSE(outliving.Connected());
  outliving.Disconnect();  // the list is gone: nothing to do
}

TEST(ListenerList, InvokeLetsAFailureThroughAndInvokeEachReportsItAndGoesOn) {
  ListenerList<int> list;
  std::vector<int> heard;
  list.AddListener([](int) { throw std::runtime_error("listener broke"); });
  list.AddListener([&](int v) { heard.push_back(v); });

  // The throwing listener was added first, so the exception leaves Invoke before the other one
  // hears the value.
  EXPECT_THROW(list.Invoke(1), std::runtime_error);
  EXPECT_TRUE(heard.empty());
  LogCapture log;
  list.InvokeEach(2);
  EXPECT_EQ(heard, std::vector<int>{2});
  EXPECT_TRUE(log.Has(LogLevel::Error, "A notice listener failed: listener broke"));

  // The failed invocation ended cleanly: removals take effect at once again.
  list.RemoveAllListeners();
  EXPECT_EQ(list.ListenerCount(), 0);
}

}  // namespace
