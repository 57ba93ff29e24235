// HashList and BiDirectionDictionary: positions, errors and the single shared cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/bi_direction_dictionary.h"
#include "foundation/hash_list.h"

using Zorbel::Base::BiDirectionDictionary;
using Zorbel::Base::HashList;
using Zorbel::Base::ZbException;

// Runs HashList and BiDirectionDictionary through adds, removals and clears, and after each step
// compares the visible content with what must be left. Both keep more than one view of the same
// data, order beside membership in the list and two opposite maps in the dictionary, so the tests
// look at both views after a change. ItemsOf copies a list into a vector to compare order and
// content at once.
template <class T, int32_t InPlace>
std::vector<T> ItemsOf(const HashList<T, InPlace>& list) {
  return {list.Items().begin(), list.Items().end()};
}

TEST(HashListTest, RemovalKeepsOrderAndPositionsConsistent) {
  HashList<std::string> list(4);
  for (const char* name : {"a", "b", "c", "d"}) list.Add(name);
  list.Remove("b");
  list.Remove("zzz");  // absent: nothing happens
  EXPECT_EQ(ItemsOf(list), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_FALSE(list.Contains("b"));
  // Positions were moved down: removing and re-adding still works at every place.
  list.Remove("c");
  // A name added again goes to the end, not to its old place: the list is now a, d, b, and
  // removing d leaves a, b.
  list.Add("b");
  list.Remove("d");
  EXPECT_EQ(ItemsOf(list), (std::vector<std::string>{"a", "b"}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Adding a present item throws, so this also shows that Clear emptied the membership lookup and
  // not just the order.
  list.Add("a");
  EXPECT_TRUE(list.Contains("a"));
}

TEST(HashListTest, AddingADuplicateFailsWithItsPrintedForm) {
  HashList<int> list(2);
  list.Add(5);
  try {
    list.Add(5);
    FAIL() << "expected ZbException";
  } catch (const ZbException& error) {
    EXPECT_STREQ(error.what(), "5 already exist.");
  }
  EXPECT_EQ(list.Count(), 1);
}

TEST(HashListTest, AllWalksShareOneCursor) {
  HashList<int> list(3);
  for (int i : {1, 2, 3}) list.Add(i);
  std::vector<int> outer, inner;
  // GetEnumerator hands out a reference to the list's own cursor and rewinds it. The outer walk
  // reads 1, the nested one runs the same cursor past 3, and the outer MoveNext then finds nothing
  // left.
  for (auto& walk = list.GetEnumerator(); walk.MoveNext();) {
    outer.push_back(walk.Current());
    if (walk.Current() == 1) {
      for (auto& nested = list.GetEnumerator(); nested.MoveNext();) inner.push_back(nested.Current());
    }
  }
  EXPECT_EQ(inner, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(outer, std::vector<int>{1}) << "the nested walk left the cursor at the end";
}

// Lists that stay in place and lists that move to the heap (and grow there) must behave the same:
// order, membership and removal at every position, also after Clear.
TEST(HashListTest, ListsPastTheirPlaceKeepOrderAndMembership) {
  // The counts surround the in-place size of 4: one below, exactly full, the first past it, and
  // two that need more room.
  for (int count : {3, 4, 5, 9, 40}) {
    SCOPED_TRACE(count);
    HashList<int, 4> list;
    // The second round refills the same list after Clear, with whatever storage the first round
    // left it.
    for (int round = 0; round < 2; ++round) {
      std::vector<int> expected;
      for (int i = 0; i < count; ++i) {
        list.Add(i * 7);
        expected.push_back(i * 7);
      }
      // Every third item goes, beginning with the first: of 0, 7, 14, 21, 28 the list keeps 7, 14,
      // 28. With 4 or 40 items the last one goes too.
      for (int i = 0; i < count; i += 3) {
        list.Remove(i * 7);
        expected.erase(std::find(expected.begin(), expected.end(), i * 7));
      }
      EXPECT_EQ(ItemsOf(list), expected);
      for (int i = 0; i < count; ++i) EXPECT_EQ(list.Contains(i * 7), i % 3 != 0) << i;
      EXPECT_FALSE(list.Contains(1));
      EXPECT_THROW(list.Add(7), ZbException);  // 7 is the second element, never removed
      list.Clear();
      EXPECT_EQ(list.Count(), 0);
      EXPECT_FALSE(list.Contains(7));
    }
  }
}

TEST(BiDirectionDictionaryTest, AddRefusesEitherSideTwice) {
  BiDirectionDictionary<std::string, int> dict(4);
  dict.Add("a", 1);
  // The inner catch checks the message and rethrows; without the rethrow EXPECT_THROW would see no
  // exception and fail.
  EXPECT_THROW(
      try { dict.Add("a", 2); } catch (const ZbException& e) {
        EXPECT_STREQ(e.what(), "forward key a already exist.");
        throw;
      },
      ZbException);
  EXPECT_THROW(
      try { dict.Add("b", 1); } catch (const ZbException& e) {
        EXPECT_STREQ(e.what(), "backward key 1 already exist.");
        throw;
      },
      ZbException);
  // The second refusal came from the backward side, so "b" must not have stayed behind in Forward.
  EXPECT_EQ(dict.Forward.size(), 1u);
  EXPECT_EQ(dict.Backward.size(), 1u);
}

TEST(BiDirectionDictionaryTest, SetForwardAndRemoveForwardKeepBothSidesInStep) {
  BiDirectionDictionary<std::string, int> dict(4);
  dict.Add("a", 1);
  dict.Add("b", 2);
  EXPECT_FALSE(dict.SetForward("zzz", 9)) << "absent key";
  EXPECT_FALSE(dict.SetForward("a", 1)) << "same value";
  // Accepting this would make 2 lead back to both a and b, which the backward map cannot hold.
  EXPECT_FALSE(dict.SetForward("a", 2)) << "value taken by b";
  EXPECT_TRUE(dict.SetForward("a", 3));
  EXPECT_EQ(dict.Forward.at("a"), 3);
  EXPECT_EQ(dict.Backward.at(3), "a");
  EXPECT_FALSE(dict.Backward.contains(1));

  EXPECT_FALSE(dict.RemoveForward("zzz"));
  EXPECT_TRUE(dict.RemoveForward("b"));
  EXPECT_FALSE(dict.Backward.contains(2));
  dict.Clear();
  EXPECT_TRUE(dict.Forward.empty() && dict.Backward.empty());
}
