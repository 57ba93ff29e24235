// The park controller against a backend double: layouts, drops, purchases, sales, unlocks, the shop
// and the rebuild from the backend.
#include <gtest/gtest.h>

#include "foundation/json_helper.h"
#include "tests/park/park_fixture.h"

namespace park_test {
namespace {

using Zorbel::Online::ErrorType;

// Drives the park controller directly, without a scene, and checks the model, the save file and
// the requests the backend double received. StartWith must write the save, the client version and
// the backend's records before StartPark, because the park reads them as it starts; Settle then
// lets the pending answers arrive. After that, tests press, drop or sell through the controller,
// which changes the model at once and sends its requests in batches. A batch stays in flight until
// the test acknowledges or refuses it, so the order of Flush, AcknowledgeBatch and RefuseBatch
// decides what is sent next.
class ThemeParkCTest : public ParkFixture {
 protected:
  // A stored park (24 blocks; entries by block id), the same on the backend, types `reached` unlocked.
  void StartWith(const std::map<int, std::string>& layout, const std::map<int, int>& reached, int level = 1,
                 bool sameOnBackend = true) {
    std::vector<std::string> entries(24);
    // Home block of each type's placeholder. A type missing from `reached` gets its level-0 item
    // there, so reaching only type 1 leaves block 2 empty and puts 2_0, 3_0 and 4_0 on blocks 7,
    // 12 and 19.
    const std::map<int, int> placeholderBlocks = {{1, 2}, {2, 7}, {3, 12}, {4, 19}};
    for (const auto& [type, block] : placeholderBlocks) {
      if (!reached.count(type)) entries[block - 1] = std::to_string(type) + "_0";
    }
    // Written after the placeholders so that an explicit entry wins on a shared block. Block ids
    // start at 1 and the saved array at 0, hence the minus one.
    for (const auto& [block, item] : layout) entries[block - 1] = item;
    WriteFile("vandu-saveTEST", JsonHelper::arrayToJson(entries));
    WriteFile("client-versionTEST", version);
    for (const auto& [type, highest] : reached)
      backend.playerData["bld_type_highest_" + std::to_string(type)] = std::to_string(highest);
    if (sameOnBackend) {
      for (const auto& item : entries) {
        // Placeholders exist only in the park, so they stay out of the backend's inventory. The
        // test looks at the last two characters: 2_0 ends in _0 and is skipped, while 1_10 ends in
        // 10 and is kept.
        if (!item.empty() && item.substr(item.size() - 2) != "_0") backend.inventory.push_back(item);
      }
    }
    SetLevel(level);
    StartPark();
    Settle();
  }
  std::string Coins() const { return model->PlayerCoins->Value(); }
  // Runs a whole drag by block ids. False can mean that the drag never started or that the drop
  // was refused, so a test that cares which must check the model as well.
  bool Drop(const std::string& fromBlock, const std::string& toBlock) {
    const std::string id = InternalOn(fromBlock);
    if (!controller->BuildingStartDrag(id)) return false;
    return controller->CheckValidDropOn(id, toBlock);
  }
  // Flattens the batches in sending order into entries such as "buy 1_1". Refused batches are
  // included, and requests still waiting in the channel are not.
  std::vector<std::string> SentActions() const {
    std::vector<std::string> sent;
    for (const auto& batch : backend.sentBatches) {
      for (const auto& request : batch) sent.push_back(request.RequestType + " " + request.ItemId);
    }
    return sent;
  }
};

TEST_F(ThemeParkCTest, ANewPlayerGetsThePlaceholdersOnTheirBlocksAndTheSave) {
  StartPark();
  Settle();
  EXPECT_EQ(BuildingOn("2"), "1_0");
  EXPECT_EQ(BuildingOn("7"), "2_0");
  EXPECT_EQ(BuildingOn("12"), "3_0");
  EXPECT_EQ(BuildingOn("19"), "4_0");
  EXPECT_EQ(model->ParkBlockStates["2"], BlockState::UNLOCKED_OCCUPIED);
  EXPECT_EQ(model->ParkBlockStates["7"], BlockState::LOCKED_OCCUPIED);
  EXPECT_EQ(model->ParkBlockStates["5"], BlockState::LOCKED);
  EXPECT_EQ(model->ParkBlockStates["1"], BlockState::UNLOCKED);
  // The save is an array in block order with an empty string for a bare block: the second entry is
  // block 2 and the seventh is block 7.
  EXPECT_NE(ReadFile("vandu-saveTEST").find(R"(["","1_0","","","","","2_0")"), std::string::npos);
  EXPECT_TRUE(model->ShopDataReady.Value());
  // Level 0 and a missing key mean different things: type 1 has its entry because its placeholder
  // stands on open land, while type 2 has none as long as block 7 is locked.
  EXPECT_EQ(model->TypeUnlockLevel[1], 0);  // block 2 is open: the type can be unlocked
  EXPECT_FALSE(model->TypeUnlockLevel.ContainsKey(2));
}

TEST_F(ThemeParkCTest, PurchasesRiseInPriceSalesRefundTheBaseAndTheCountStays) {
  StartWith({}, {{1, 1}}, 5);
  SetCoins("10000");
  // Each purchase adds a tenth to the last price: 100, 110 and 121 take 10000 down to 9900, 9790
  // and 9669.
  for (const char* left : {"9900", "9790", "9669"}) {
    ASSERT_TRUE(controller->UIBuyButtonPress("1_1"));
    EXPECT_EQ(Coins(), left);
  }
  // Purchases are only queued until this call puts their buildings on the blocks, and the sale
  // below needs a real building to drag.
  controller->BuildQueued();
  ASSERT_EQ(BuildingOn("1"), "1_1");
  ASSERT_TRUE(controller->BuildingStartDrag(InternalOn("1")));
  ASSERT_TRUE(controller->DeleteBuilding(InternalOn("1")));
  // The sale pays back the base price of 100, not the 121 paid last: 9669 + 100 = 9769. The bought
  // count stays at three, so the next price goes on from there.
  EXPECT_EQ(Coins(), "9769");
  EXPECT_EQ(BuildingOn("1"), "");
  EXPECT_EQ(model->ParkBlockStates["1"], BlockState::UNLOCKED);
  ASSERT_TRUE(controller->UIBuyButtonPress("1_1"));
  EXPECT_EQ(Coins(), "9636");  // the fourth purchase costs 133
  // The first purchase went at once; the rest wait until it is answered, then go together.
  EXPECT_EQ(SentActions(), std::vector<std::string>{"buy 1_1"});
  // With the first batch unanswered, even an explicit flush sends nothing; the answer is what
  // releases the four waiting requests, in the order they were made.
  controller->Channel().Flush();
  EXPECT_EQ(backend.sentBatches.size(), 1u);
  AcknowledgeBatch();
  EXPECT_EQ(backend.sentBatches.size(), 2u);
  EXPECT_EQ(SentActions(), (std::vector<std::string>{"buy 1_1", "buy 1_1", "buy 1_1", "sell 1_1", "buy 1_1"}));
}

TEST_F(ThemeParkCTest, APurchaseIsInTheSaveAtOnceAndTheParkFullChargesNothing) {
  // Level 1: blocks 1 to 4 open; 2 holds the type-1 placeholder... here type 1 is reached, so 2 is free.
  StartWith({{1, "1_1"}}, {{1, 1}});
  int full = 0;
  controller->_hookParkFull.AddListener([&] { ++full; });
  ASSERT_TRUE(controller->UIBuyButtonPress("1_1"));
  ASSERT_TRUE(controller->UIBuyButtonPress("1_1"));
  ASSERT_TRUE(controller->UIBuyButtonPress("1_1"));
  // The save already lists all four buildings although the three new ones are still in the queue,
  // so a purchase that has been charged survives the game closing before it is built.
  EXPECT_NE(ReadFile("vandu-saveTEST").find(R"(["1_1","1_1","1_1","1_1","")"), std::string::npos);
  const std::string coins = Coins();
  EXPECT_FALSE(controller->UIBuyButtonPress("1_1"));
  EXPECT_EQ(full, 1);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(model->CreateBuildingsQueue.size(), 3u);
  // Counts successful purchases only: neither the building from the stored park nor the refused
  // fourth press is in it.
  EXPECT_EQ(model->BuildingItemIdsBought["1_1"], 3);
  // A block held for a purchase takes no move before its building is there.
  EXPECT_FALSE(Drop("1", "2"));
  controller->BuildQueued();
  // Four treats plus the placeholders of types 2 to 4.
  EXPECT_EQ(model->AllBuildings.Count(), 4 + 3);
  for (const char* block : {"1", "2", "3", "4"}) EXPECT_EQ(BuildingOn(block), "1_1") << block;
}

TEST_F(ThemeParkCTest, TooFewCoinsChargesNothing) {
  StartWith({}, {{1, 1}});
  // One coin short of the first price of 100, the tightest case that must fail.
  SetCoins("99");
  int insufficient = 0;
  controller->_hookInsufficientCoins.AddListener([&] { ++insufficient; });
  EXPECT_FALSE(controller->UIBuyButtonPress("1_1"));
  EXPECT_EQ(insufficient, 1);
  EXPECT_EQ(Coins(), "99");
  EXPECT_TRUE(model->CreateBuildingsQueue.empty());
}

TEST_F(ThemeParkCTest, MergingTwoEqualBuildingsGivesTheNextLevelOnceWithItsExperience) {
  StartWith({{1, "1_1"}, {3, "1_1"}}, {{1, 1}});
  const int xp = model->PlayerXp->Value();
  std::vector<std::string> merged;
  auto listener =
      Zorbel::Base::ZbAction<std::string>::FromCallable([&](const std::string& id) { merged.push_back(id); });
  // The event belongs to the class, not to this controller, so the listener has to be removed
  // before `merged` goes out of scope; otherwise a later merge would write through a dangling
  // reference.
  ThemeParkC::MergeEvent.AddListener(listener);
  ASSERT_TRUE(Drop("1", "3"));
  ThemeParkC::MergeEvent.RemoveListener(listener);
  EXPECT_EQ(BuildingOn("3"), "1_2");
  EXPECT_EQ(BuildingOn("1"), "");
  EXPECT_EQ(model->ParkBlockStates["1"], BlockState::UNLOCKED);
  EXPECT_EQ(model->AllBuildings.Count(), 1 + 3);  // with the placeholders of types 2 to 4
  EXPECT_EQ(model->PlayerXp->Value(), xp + 16);
  // A merge raises the type's highest level as well, from 1 to 2, which later decides what the
  // shop offers.
  EXPECT_EQ(model->TypeUnlockLevel[1], 2);
  EXPECT_EQ(merged, std::vector<std::string>{"1_2"});
  EXPECT_TRUE(model->IsValidDrop);
  controller->Channel().Flush();
  // The request names the item that was merged, not the 1_2 it became.
  EXPECT_EQ(SentActions(), std::vector<std::string>{"merge 1_1"});
  EXPECT_NE(ReadFile("vandu-saveTEST").find(R"(["","","1_2")"), std::string::npos);
}

TEST_F(ThemeParkCTest, DropsThatChangeNothing) {
  StartWith({{1, "1_10"}, {3, "1_10"}, {4, "1_2"}}, {{1, 10}});
  std::vector<std::string> invalid;
  controller->_hookInvalidMerge.AddListener([&](std::string id) { invalid.push_back(id); });
  struct Case {
    const char* from;
    const char* to;
  };
  // In order: an equal building at level 10, one of another level, its own block, a block still
  // locked at level 1, no block at all, and an id outside the 24 blocks.
  for (const Case& c :
       {Case{"1", "3"}, Case{"1", "4"}, Case{"1", "1"}, Case{"1", "5"}, Case{"1", ""}, Case{"1", "99"}}) {
    EXPECT_FALSE(Drop(c.from, c.to)) << c.to;
    EXPECT_FALSE(model->IsValidDrop);
    // A refused drop must still end the drag, since each round starts a new one from the same
    // block.
    EXPECT_FALSE(model->IsDraggingBuilding.Value());
    EXPECT_EQ(BuildingOn("1"), "1_10") << c.to;
  }
  // Only the equal pair raises the invalid-merge hook; the other five targets are refused without
  // it.
  EXPECT_EQ(invalid, std::vector<std::string>{"1_10"});
  EXPECT_EQ(BuildingOn("3"), "1_10");
  EXPECT_EQ(BuildingOn("4"), "1_2");
  controller->Channel().Flush();
  EXPECT_TRUE(SentActions().empty());
}

TEST_F(ThemeParkCTest, OnlyTheDraggedBuildingEndsItsDrag) {
  StartWith({{1, "1_1"}, {3, "1_1"}, {2, "1_0"}}, {});
  EXPECT_FALSE(controller->BuildingStartDrag(InternalOn("2")));  // a placeholder never moves
  ASSERT_TRUE(controller->BuildingStartDrag(InternalOn("1")));
  // One drag at a time: while building 1 is held, a second finger cannot pick up building 3.
  EXPECT_FALSE(controller->BuildingStartDrag(InternalOn("3")));
  // The second finger's building is released on a free block: nothing happens, the drag goes on.
  EXPECT_FALSE(controller->CheckValidDropOn(InternalOn("3"), "4"));
  EXPECT_FALSE(controller->DeleteBuilding(InternalOn("3")));
  EXPECT_TRUE(model->IsDraggingBuilding.Value());
  EXPECT_EQ(BuildingOn("3"), "1_1");
  // The refused calls for building 3 left the first drag intact, so its own drop still moves it to
  // the free block 4.
  EXPECT_TRUE(controller->CheckValidDropOn(InternalOn("1"), "4"));
  EXPECT_EQ(BuildingOn("4"), "1_1");
  EXPECT_EQ(BuildingOn("1"), "");
  EXPECT_EQ(model->IsDraggingFlag->Value, false);
}

TEST_F(ThemeParkCTest, APlaceholderOpensWithItsBlockAndItsUnlockGoesBeforeALaterPurchase) {
  StartWith({{2, "1_0"}, {7, "2_0"}}, {}, 3);
  const int xp = model->PlayerXp->Value();
  EXPECT_FALSE(controller->TapPlaceholder(InternalOn("7")));  // block 7 opens at level 4
  // Raising the level opens block 7 under its placeholder, which changes the block's state but
  // leaves the item at 2_0 until it is tapped.
  SetLevel(4);
  EXPECT_EQ(model->ParkBlockStates["7"], BlockState::UNLOCKED_OCCUPIED);
  ASSERT_TRUE(controller->TapPlaceholder(InternalOn("7")));
  // A second tap finds a level-1 building instead of a placeholder, so the experience and the
  // unlock request are given once.
  EXPECT_FALSE(controller->TapPlaceholder(InternalOn("7")));
  EXPECT_EQ(BuildingOn("7"), "2_1");
  EXPECT_EQ(model->PlayerXp->Value(), xp + 20);
  EXPECT_EQ(backend.unlocks, std::vector<std::string>{"2"});
  // The purchase is accepted locally straight away, but the backend must know of the unlock before
  // it sees a purchase of that type.
  ASSERT_TRUE(controller->UIBuyButtonPress("2_1"));
  controller->Channel().Flush();
  EXPECT_TRUE(backend.sentBatches.empty());  // waits for the unlock's answer
  backend.playerData["bld_type_highest_2"] = "1";
  Settle();
  EXPECT_EQ(SentActions(), std::vector<std::string>{"buy 2_1"});
}

TEST_F(ThemeParkCTest, TheShopLevelKeepsTheGapAndTheItemMax) {
  StartWith({}, {{1, 9}, {2, 5}, {3, 2}}, 30);
  EXPECT_EQ(controller->ShopLevel(1), 5);  // 9 - 2 = 7, capped at ItemMax 5
  // The shop stays two levels behind the highest reached, 5 - 2 = 3, but never below 1 for a
  // reached type: type 3 at level 2 would give 0 and still sells level 1. A type not reached gives
  // 0, so nothing of it is for sale.
  EXPECT_EQ(controller->ShopLevel(2), 3);
  EXPECT_EQ(controller->ShopLevel(3), 1);
  EXPECT_EQ(controller->ShopLevel(4), 0);
  EXPECT_TRUE(controller->IsForSale("1_5"));
  EXPECT_FALSE(controller->IsForSale("1_6"));
  EXPECT_FALSE(controller->UIBuyButtonPress("1_6"));
  EXPECT_FALSE(controller->IsForSale("3_2"));
  EXPECT_FALSE(controller->IsForSale("4_1"));
}

TEST_F(ThemeParkCTest, ProgressAndBoughtCountsComeFromTheBackendWhateverTheAnswerOrder) {
  // The backend keeps the number bought under the plain item id. It has to be set before
  // StartWith, which starts the park and reads it.
  backend.playerData["1_1"] = "4";
  backend.playerData["2_1"] = "7";
  StartWith({}, {{1, 2}, {2, 1}}, 10);
  EXPECT_TRUE(model->ShopDataReady.Value());
  EXPECT_EQ(model->BuildingItemIdsBought["1_1"], 4);
  EXPECT_EQ(model->BuildingItemIdsBought["2_1"], 7);
  EXPECT_EQ(model->TypeUnlockLevel[1], 2);
  // Four earlier purchases make the next one the fifth, priced from 100 with the tenth added four
  // times, 146.41 before rounding.
  EXPECT_EQ(*controller->PriceOf("1_1"), CalculatePriceWithTax(100, 0.1f, 4));
}

TEST_F(ThemeParkCTest, ARefusedBatchRebuildsEverythingFromTheBackendOnce) {
  StartWith({{1, "1_1"}, {3, "1_1"}}, {{1, 1}}, 2);
  backend.playerData["coins"] = "5000";
  backend.playerData["level"] = "2";
  ASSERT_TRUE(Drop("1", "3"));
  // Puts the merge in flight, so the purchase that follows has to wait and can be discarded with
  // the refusal.
  controller->Channel().Flush();
  ASSERT_TRUE(controller->UIBuyButtonPress("1_1"));  // waits behind the batch in flight
  int cleared = 0, created = 0, restored = 0;
  controller->_hookClearBuildings.AddListener([&] { ++cleared; });
  controller->_hookCreateBuildings.AddListener([&] { ++created; });
  controller->_hookOnErrorRestore.AddListener([&] { ++restored; });
  RefuseBatch();
  RefuseBatch();  // a second error while the first recovery runs
  EXPECT_TRUE(model->ParkInputLocked.Value());
  EXPECT_FALSE(controller->UIBuyButtonPress("1_1"));
  // The save goes as soon as the batch is refused, because it holds the merge the backend did not
  // accept. Input stays locked and pausing writes nothing until the rebuild is done.
  EXPECT_FALSE(std::filesystem::exists(folder / "vandu-saveTEST"));
  model->OnApplicationPause(true);  // nothing is written while the rebuild is pending
  EXPECT_FALSE(std::filesystem::exists(folder / "vandu-saveTEST"));
  Settle();
  // One rebuild for two errors: the second refusal joins the recovery already under way.
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(restored, 1);
  EXPECT_FALSE(model->ParkInputLocked.Value());
  EXPECT_EQ(model->AllBuildings.Count(), 2 + 3);
  EXPECT_EQ(BuildingOn("1"), "1_1");
  // The backend's inventory lists items without blocks, so the rebuilt treats fill the first free
  // blocks, 1 and 2, instead of returning to 1 and 3.
  EXPECT_EQ(BuildingOn("2"), "1_1");
  EXPECT_EQ(Coins(), "5000");
  EXPECT_EQ(model->TypeUnlockLevel[1], 1);  // the refused merge's level 2 is gone
  EXPECT_EQ(model->BuildingItemIdsBought["1_1"], 0);
  EXPECT_EQ(model->ParkBlockStates["3"], BlockState::UNLOCKED);
  EXPECT_NE(ReadFile("vandu-saveTEST").find(R"(["1_1","1_1","")"), std::string::npos);
  EXPECT_EQ(SentActions(), std::vector<std::string>{"merge 1_1"});  // the queued buy was discarded
}

TEST_F(ThemeParkCTest, AStoredParkThatDiffersFromTheBackendIsRebuilt) {
  backend.inventory = {"1_2"};
  // The last argument keeps StartWith from copying the stored park to the backend, which leaves
  // the 1_2 set above as its only building.
  StartWith({{1, "1_1"}, {3, "1_1"}}, {{1, 2}}, 1, false);
  EXPECT_TRUE(log.ErrorContains("The stored park differs from the backend: 1_1: 2 in the park, 0 on the backend"));
  EXPECT_EQ(BuildingOn("1"), "1_2");
  EXPECT_EQ(model->AllBuildings.Count(), 1 + 3);
  EXPECT_FALSE(model->ParkInputLocked.Value());
}

TEST_F(ThemeParkCTest, AMalformedSaveIsRebuiltFromTheBackend) {
  WriteFile("vandu-saveTEST", R"({"array":["9_9"]})");
  WriteFile("client-versionTEST", version);
  model = nullptr;
  backend.inventory = {"1_1"};
  backend.playerData["bld_type_highest_1"] = "1";
  assets.Field<Zorbel::Data::DataFieldInt>("PlayerXp").SetValue(50);
  StartPark();
  Settle();
  EXPECT_TRUE(log.ErrorContains("The park save vandu-saveTEST is not used"));
  EXPECT_EQ(BuildingOn("1"), "1_1");
  // The inventory holds only 1_1, so the rebuild itself puts back the placeholders of types not
  // yet reached.
  EXPECT_EQ(BuildingOn("7"), "2_0");
}

TEST_F(ThemeParkCTest, AFailedCatalogueIsAskedAgainAndNothingIsSoldBeforeIt) {
  StartPark();  // the catalogue answer is not delivered
  // Dropping the undelivered answers and raising the shop error stands for a failed catalogue
  // request; without items there is no price and no purchase.
  backend.answers.clear();
  errors->Type.SetValue(ErrorType::SHOP_ERROR);
  EXPECT_FALSE(controller->UIBuyButtonPress("1_1"));
  EXPECT_FALSE(controller->PriceOf("1_1"));
  // Ten seconds of game time in 200 steps, enough for the controller to ask again by itself.
  Tick(200, 0.05f);
  Settle();
  EXPECT_EQ(model->ShopItems.Count(), static_cast<int>(backend.shop.size()));
  EXPECT_TRUE(model->ShopDataReady.Value());
}

TEST_F(ThemeParkCTest, TheModelKeepsTheFirstLookOfAStateAndSavesOnEveryNotice) {
  // Runs before the park starts, since the model builds its look-up by state at the start: red
  // comes first and is kept, and green only causes the warning.
  beforeStart = [this] {
    model->AllBlocksAvail = {{BlockState::UNLOCKED, Zorbel::Platform::Color{1, 0, 0, 1}},
                             {BlockState::UNLOCKED, Zorbel::Platform::Color{0, 1, 0, 1}}};
  };
  StartPark();
  Settle();
  EXPECT_TRUE(log.HasWarning("Repeating block state set up."));
  EXPECT_EQ(model->AllBlocksAvailDict.at(BlockState::UNLOCKED).TileColour.r, 1.0f);
  EXPECT_EQ(model->AllBuildingsData.GetData("3_77"), nullptr);
  ASSERT_NE(model->AllBuildingsData.GetData("3_7"), nullptr);
  for (const bool flag : {true, false}) {
    // Removed before every notice, so that the file's return proves that this very call wrote it.
    std::filesystem::remove(folder / "vandu-saveTEST");
    model->OnApplicationPause(flag);
    EXPECT_TRUE(std::filesystem::exists(folder / "vandu-saveTEST")) << flag;
    std::filesystem::remove(folder / "vandu-saveTEST");
    model->OnApplicationFocus(flag);
    EXPECT_TRUE(std::filesystem::exists(folder / "vandu-saveTEST")) << flag;
  }
}

}  // namespace
}  // namespace park_test
