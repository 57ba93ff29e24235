// Layouts made from the backend's record, and the check of a stored layout against it.
#include <gtest/gtest.h>

#include "park/park_layout.h"

namespace {

// Six blocks: 1-3 open at level 1, 4 at 2, 5-6 at 5; type 1 stands on block 2, type 2 on block 5.
ParkTables SmallPark() {
  ParkTables tables;
  tables.Blocks = {{"1", 1}, {"2", 1}, {"3", 1}, {"4", 2}, {"5", 5}, {"6", 5}};
  tables.TypeUnlocks = {{1, "2", 1}, {2, "5", 5}};
  return tables;
}

TEST(ParkLayout, TheStartingParkHoldsThePlaceholders) {
  EXPECT_EQ(StartingLayout(SmallPark()), (ParkLayout{"", "1_0", "", "", "2_0", ""}));
}

TEST(ParkLayout, ARebuildPlacesPlaceholdersOfLockedTypesThenOwnedItemsOnTheFirstOpenBlocks) {
  const RebuiltLayout rebuilt = RebuildLayout(SmallPark(), {1}, {"1_3", "1_1", "1_1", "1_2", "1_1"}, 2);
  EXPECT_EQ(rebuilt.Layout, (ParkLayout{"1_3", "1_1", "1_1", "1_2", "2_0", ""}));
  EXPECT_EQ(rebuilt.Unplaced, std::vector<std::string>{"1_1"});
}

TEST(ParkLayout, DifferencesCountItemsAndPlaceholders) {
  const ParkTables park = SmallPark();
  const ParkLayout stored{"1_1", "1_1", "", "", "2_0", ""};
  EXPECT_TRUE(LayoutDifferences(park, stored, {1}, {"1_1", "1_1"}).empty());
  EXPECT_EQ(LayoutDifferences(park, stored, {1}, {"1_1"}),
            std::vector<std::string>{"1_1: 2 in the park, 1 on the backend"});
  EXPECT_EQ(LayoutDifferences(park, stored, {1, 2}, {"1_1", "1_1"}),
            std::vector<std::string>{"type 2 is unlocked on the backend but shows its placeholder"});
  EXPECT_EQ(LayoutDifferences(park, {"1_1", "1_1", "", "", "", ""}, {1}, {"1_1", "1_1"}),
            std::vector<std::string>{"type 2 is locked on the backend but shows no placeholder"});
}

}  // namespace
