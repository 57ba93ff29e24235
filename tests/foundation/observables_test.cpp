// Observable values and dictionaries: notification on every write, order of calls, and errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/observable_dictionary.h"
#include "foundation/observable_object.h"

using Zorbel::Data::ObservableObject;

namespace {

// Records every notification it receives as text.
struct Watcher {
  std::vector<std::string> seen;
  void OnInt(int value) { seen.push_back(std::to_string(value)); }
  // The quotes make an empty text visible: it is recorded as '' and not as a blank entry.
  void OnText(const std::string& value) { seen.push_back("'" + value + "'"); }
  void OnAdd(const std::string& key, int value) { seen.push_back("add " + key + "=" + std::to_string(value)); }
  void OnRemove(const std::string& key, int value) { seen.push_back("remove " + key + "=" + std::to_string(value)); }
};

// Drops the values so that search results can be compared by key order alone.
std::vector<std::string> Keys(const std::vector<std::pair<std::string, int>>& pairs) {
  std::vector<std::string> keys;
  for (const auto& pair : pairs) keys.push_back(pair.first);
  return keys;
}

}  // namespace

// Writing 5 over 5 notifies again: a write is not compared with the stored value first. A view
// that must react to real changes alone has to compare for itself.
TEST(ObservableObjectTest, NotifiesEveryWriteButNotClear) {
  ObservableObject<int> coins;
  Watcher watcher;
  std::vector<int> readBack;
  coins.RegisterOnChange(OnNotify<int>(&watcher, &Watcher::OnInt));
  // Reads through the object instead of using its argument, to show what other code would find
  // there in the middle of a notification.
  coins.RegisterOnChange(OnNotify<int>::FromCallable([&](int) { readBack.push_back(coins.Value()); }));
  coins.SetValue(5);
  coins.SetValue(5);
  // Puts the int back to 0 silently: both lists below still hold the two writes and no 0.
  coins.ClearValue();
  EXPECT_EQ(coins.Value(), 0);
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"5", "5"}));
  EXPECT_EQ(readBack, (std::vector<int>{5, 5})) << "the value is stored before callbacks run";
}

// Callbacks compare equal by target object and method, so a caller need not keep the one it
// registered. Here two are joined and "a" is seen twice; one removal leaves one, so "b" is seen
// once; the second removal empties the list, so "c" reaches nobody.
TEST(ObservableObjectTest, CallbackJoinedTwiceRunsTwiceAndRemovingOnceLeavesOne) {
  ObservableObject<std::string> name;
  Watcher watcher;
  name.RegisterOnChange(OnNotify<std::string>(&watcher, &Watcher::OnText));
  name.RegisterOnChange(OnNotify<std::string>(&watcher, &Watcher::OnText));
  name.SetValue("a");
  name.UnRegisterOnChange(OnNotify<std::string>(&watcher, &Watcher::OnText));  // a fresh, equal callback
  name.SetValue("b");
  name.UnRegisterOnChange(OnNotify<std::string>(&watcher, &Watcher::OnText));
  name.UnRegisterOnChange(OnNotify<std::string>(&watcher, &Watcher::OnText));  // not joined: no change
  name.SetValue("c");
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"'a'", "'a'", "'b'"}));
}

// An exception from a callback travels out through SetValue. The value was stored before the
// callbacks started and is not rolled back, so the caller finds 3 even though the write threw, and
// the watcher, registered second, is never reached.
TEST(ObservableObjectTest, FailingCallbackStopsLaterOnesAndKeepsTheValue) {
  ObservableObject<int> level;
  Watcher watcher;
  level.RegisterOnChange(OnNotify<int>::FromCallable([](int) { throw std::runtime_error("view gone"); }));
  level.RegisterOnChange(OnNotify<int>(&watcher, &Watcher::OnInt));
  EXPECT_THROW(level.SetValue(3), std::runtime_error);
  EXPECT_EQ(level.Value(), 3);
  EXPECT_TRUE(watcher.seen.empty());
}

TEST(ObservableObjectTest, CallbackMayUnregisterItselfDuringTheCall) {
  ObservableObject<int> value;
  int calls = 0;
  // Declared before it is filled so that the lambda can capture it by reference. By the time the
  // lambda runs, the variable holds the registered callback, which is what UnRegisterOnChange
  // needs to find the match.
  OnNotify<int> once;
  once = OnNotify<int>::FromCallable([&](int) {
    ++calls;
    value.UnRegisterOnChange(once);
  });
  value.RegisterOnChange(once);
  value.SetValue(1);
  // Finds an empty callback list, because the first write ran the callback that removed itself, so
  // the count stays at 1.
  value.SetValue(2);
  EXPECT_EQ(calls, 1);
}

// The framework builds a new fixture for each test, so entries, callbacks and recorded texts do
// not carry over between them.
class ObservableDictionaryTest : public ::testing::Test {
 protected:
  ObservableDictionary<std::string, int> dict;
  Watcher watcher;
};

// Removal has two stages. The entry's own change callbacks first hear the default value, 0, and
// then the remove callbacks get the key with the last real value, 3. A change callback therefore
// cannot tell a removal from a write of 0.
TEST_F(ObservableDictionaryTest, AddWriteAndRemoveNotifyInTheirFixedOrder) {
  dict.RegisterOnAdd(OnNotify<std::string, int>(&watcher, &Watcher::OnAdd));
  dict.RegisterOnRemove(OnNotify<std::string, int>(&watcher, &Watcher::OnRemove));
  // Runs after the watcher's remove callback and looks the key up again: the entry still counts
  // and still reads 3, so remove callbacks may query the dictionary about the entry that is going
  // away.
  dict.RegisterOnRemove(OnNotify<std::string, int>::FromCallable([&](const std::string& key, int) {
    watcher.seen.push_back("still counted " + std::to_string(dict.Count()) + " " + std::to_string(dict[key]));
  }));
  dict.Add("block1", 2);
  dict.RegisterOnChange("block1", OnNotify<int>(&watcher, &Watcher::OnInt));
  dict.Set("block1", 3);
  dict.Set("block1", 3);
  EXPECT_TRUE(dict.Remove("block1"));
  EXPECT_FALSE(dict.ContainsKey("block1"));
  // The change callbacks registered for a key go away with its entry.
  EXPECT_EQ(dict.Observers().Count(), 0);
  EXPECT_EQ(watcher.seen,
            (std::vector<std::string>{"add block1=2", "3", "3", "0", "remove block1=3", "still counted 1 3"}));
}

// A duplicate key gives invalid_argument and an absent key gives out_of_range. The checks come
// before any write or notification, so after all the failures the dictionary still holds a=1 and
// the watcher has seen one addition.
TEST_F(ObservableDictionaryTest, CallerErrorsFailBeforeAnyChange) {
  dict.RegisterOnAdd(OnNotify<std::string, int>(&watcher, &Watcher::OnAdd));
  dict.Add("a", 1);
  EXPECT_THROW(dict.Add("a", 2), std::invalid_argument);
  EXPECT_THROW(dict.Remove("missing"), std::out_of_range);
  EXPECT_THROW(dict.Set("missing", 1), std::out_of_range);
  EXPECT_THROW(dict.RegisterOnChange("missing", OnNotify<int>(&watcher, &Watcher::OnInt)), std::out_of_range);
  // Unlike operator[] of std::map, reading an absent key throws and does not insert it. The cast
  // to void marks the unused result as intended.
  EXPECT_THROW((void)dict["missing"], std::out_of_range);
  EXPECT_THROW(dict.GetFirstKeyOfValue(99), std::out_of_range);
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_EQ(dict["a"], 1);
  EXPECT_FALSE(dict.ContainsKey("missing"));
  // The one entry has its observer record although no callback was ever registered for "a", and
  // the failed registration for "missing" left none behind.
  EXPECT_EQ(dict.Observers().Count(), 1);
  EXPECT_EQ(watcher.seen, std::vector<std::string>{"add a=1"});
}

// Order follows storage slots, which matches the order of addition until something is removed.
// With a, b, c, x in slots 0 to 3, removing b frees slot 1 and d takes it, so d is listed before
// the older c.
TEST_F(ObservableDictionaryTest, SearchesFollowAdditionOrderWithReusedSlots) {
  for (const char* key : {"a", "b", "c"}) dict.Add(key, 7);
  dict.Add("x", 1);
  EXPECT_EQ(Keys(dict.GetKeysOfValue(7)), (std::vector<std::string>{"a", "b", "c"}));
  dict.Remove("b");
  dict.Add("d", 7);
  EXPECT_EQ(Keys(dict.GetKeysOfValue(7)), (std::vector<std::string>{"a", "d", "c"}));
  EXPECT_EQ(dict.CountValues(7), 3);
  EXPECT_EQ(dict.GetFirstKeyOfValue(7), "a");
  EXPECT_EQ(dict.GetFirstKeyOfValue(1), "x");

  // Two removals: the most recently removed slot is reused first.
  dict.Remove("a");
  dict.Remove("c");
  dict.Add("e", 7);
  dict.Add("f", 7);
  // Slot 0 was freed by a and then slot 2 by c. The later one is reused first: e goes to slot 2
  // and f to slot 0, which gives f, d, e, x.
  std::vector<std::string> order;
  for (const auto& [key, value] : dict) order.push_back(key);
  EXPECT_EQ(order, (std::vector<std::string>{"f", "d", "e", "x"}));
}

TEST(ObservableDictionaryReentryTest, CallbacksThatAddEntriesStillSeeTheValueBeingNotified) {
  // A park view that creates entries for what it is told about: the later callbacks of the same
  // notification must still be handed the value that was written, not a moved-away one.
  ObservableDictionary<std::string, std::string> dict;
  std::vector<std::string> seen;
  int added = 0;
  // The running number keeps the keys distinct across calls; a repeated key would make Add throw.
  const auto growMap = [&] {
    for (int i = 0; i < 64; ++i) dict.Add("extra" + std::to_string(added++), "filler");
  };
  dict.RegisterOnAdd(OnNotify<std::string, std::string>::FromCallable([&](const std::string& key, const std::string&) {
    // The entries added here raise this same callback with keys such as "extra0". Without the key
    // test each of them would add 64 more, without end.
    if (key == "building_7") growMap();
  }));
  dict.RegisterOnAdd(
      OnNotify<std::string, std::string>::FromCallable([&](const std::string& key, const std::string& value) {
        if (key == "building_7") seen.push_back("add " + value);
      }));
  // Text this long is kept outside the string object, so a value moved away during growth would
  // show up as a wrong text below.
  dict.Add("building_7", "a value too long for the small-string buffer");

  dict.RegisterOnChange("building_7", OnNotify<std::string>::FromCallable([&](const std::string&) { growMap(); }));
  dict.RegisterOnChange("building_7", OnNotify<std::string>::FromCallable(
                                          [&](const std::string& value) { seen.push_back("set " + value); }));
  dict.Set("building_7", "another value too long for the small-string buffer");

  dict.RegisterOnRemove(
      OnNotify<std::string, std::string>::FromCallable([&](const std::string& key, const std::string&) {
        if (key == "building_7") growMap();
      }));
  dict.RegisterOnRemove(
      OnNotify<std::string, std::string>::FromCallable([&](const std::string& key, const std::string& value) {
        if (key == "building_7") seen.push_back("remove " + value);
      }));
  // Calls growMap twice: the change callback hears the empty value, which also records the bare
  // "set ", and the remove callback then hears the real one.
  EXPECT_TRUE(dict.Remove("building_7"));

  EXPECT_EQ(seen, (std::vector<std::string>{"add a value too long for the small-string buffer",
                                            "set another value too long for the small-string buffer", "set ",
                                            "remove another value too long for the small-string buffer"}));
  // growMap ran four times, once for Add, once for Set and twice for Remove, so both sides are
  // 256; building_7 itself is gone.
  EXPECT_EQ(dict.Count(), added) << "every entry the callbacks added is kept";
}

TEST(ObservableDictionaryReentryTest, CallbacksThatRemoveTheEntryLeaveLaterCallbacksTheirValue) {
  // A view dropping a sold building removes the entry it is told about; the callbacks after it must
  // still be handed the value of the write (read from freed memory before).
  const std::string first = "a building value too long for the small-string buffer";
  const std::string second = "another building value too long for the small-string buffer";
  ObservableDictionary<std::string, std::string> dict;
  std::vector<std::string> seen;
  // Remove throws for an absent key, so the check lets this be called when the entry may already
  // be gone.
  const auto dropOnce = [&](const std::string& key) {
    if (dict.ContainsKey(key)) dict.Remove(key);
  };
  // The returned lambda copies the pointer to the literal but refers to the list, so it may
  // outlive this call but not the list.
  const auto record = [&](const char* what) {
    return [&seen, what](const std::string&, const std::string& value) { seen.push_back(what + value); };
  };

  dict.RegisterOnAdd(OnNotify<std::string, std::string>::FromCallable([&](const std::string& key, const std::string&) {
    if (key == "sold") dropOnce(key);
  }));
  dict.RegisterOnAdd(OnNotify<std::string, std::string>::FromCallable(record("add ")));
  dict.Add("sold", first);
  EXPECT_FALSE(dict.ContainsKey("sold"));

  dict.Add("kept", first);
  dict.RegisterOnChange("kept", OnNotify<std::string>::FromCallable([&](const std::string& value) {
                          if (!value.empty()) dropOnce("kept");  // the removal tells this list the empty value
                        }));
  dict.RegisterOnChange(
      "kept", OnNotify<std::string>::FromCallable([&](const std::string& value) { seen.push_back("set " + value); }));
  // The first callback removes the entry in the middle of this write. That removal sends the empty
  // value through the same list, so "set " is recorded first; then the outer round goes on and
  // hands the second callback the text that was written.
  dict.Set("kept", second);

  dict.Add("twice", first);
  bool removedAgain = false;
  dict.RegisterOnRemove(
      OnNotify<std::string, std::string>::FromCallable([&](const std::string& key, const std::string&) {
        // std::exchange returns the old flag while setting it: false for the outer removal, which
        // goes on to remove again, and true for the nested one, which stops here. Without it the
        // removals would nest without end.
        if (std::exchange(removedAgain, true)) return;
        dict.Remove(key);  // the entry is still present while its remove callbacks run
      }));
  dict.RegisterOnRemove(OnNotify<std::string, std::string>::FromCallable(record("remove ")));
  // Both removals run to their end, the nested one first, so "remove " is recorded twice with the
  // same value.
  dict.Remove("twice");

  EXPECT_EQ(seen, (std::vector<std::string>{"add " + first, "add " + first, "set ", "set " + second, "add " + first,
                                            "remove " + first, "remove " + first}));
  EXPECT_EQ(dict.Count(), 0);
}

// Notifications nest, they are not queued: the write of "second" finishes its whole round before
// the round for "first" continues. The last value a callback hears may thus be older than the
// stored one, which stays "second".
TEST(ObservableObjectTest, ACallbackThatWritesAgainLeavesLaterCallbacksTheirWrite) {
  ObservableObject<std::string> name;
  std::vector<std::string> seen;
  name.RegisterOnChange(OnNotify<std::string>::FromCallable([&](const std::string& value) {
    // The comparison ends the nesting, since the inner round arrives with "second" and writes
    // nothing.
    if (value == "first") name.SetValue("second");
  }));
  name.RegisterOnChange(OnNotify<std::string>::FromCallable([&](const std::string& value) { seen.push_back(value); }));
  name.SetValue("first");
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "first"})) << "the inner write, then the outer one";
  EXPECT_EQ(name.Value(), "second");
}
