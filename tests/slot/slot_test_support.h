#pragma once
// What the slot tests share: a model bound to a small set of tables and fields of its own (so a test
// states the rows it relies on), and a board generator over a few stored results.
#include <memory>
#include <string>
#include <vector>

#include "data/data_field.h"
#include "data/data_table.h"
#include "foundation/flag_object.h"
#include "platform/random.h"
#include "slot/slot_machine_m.h"
#include "slot/spin_results.h"

namespace SlotTest {

// A table built from rows written in the test, with fields for the named columns.
class TestTable {
 public:
  TestTable(const std::string& name, const std::string& rowsJson);
  Zorbel::Data::DataTable table;
  template <class Field>
  Field& Add(const std::string& column) {
    auto field =
        std::make_unique<Field>(column, typename std::decay_t<decltype(std::declval<Field>().Value())>{}, &table);
    Field& result = *field;
    table.AddField(&result);
    _fields.push_back(std::move(field));
    return result;
  }

 private:
  std::vector<std::unique_ptr<Zorbel::Data::IDataField>> _fields;
};

// The assets a model is bound to, with the payout, recharge and quest rows the tests use.
struct ModelAssets {
  ModelAssets();
  // Binds every field of `model` to these assets (run before the model initialises).
  void Bind(SlotMachineM& model);

  Zorbel::Data::DataFieldInt BoardWidth{"BoardWidth", 5};
  Zorbel::Data::DataFieldInt BoardHeight{"BoardHeight", 5};
  Zorbel::Data::DataFieldInt PlayerSpins{"spins", 20};
  Zorbel::Data::DataFieldString PlayerBackendId{"PlayerId", "player-1"};
  Zorbel::Data::DataFieldString PlayerCoins{"coins", "1000"};
  Zorbel::Data::DataFieldInt64 PlayerLastRechargeTime{"last_recharge", 0};
  Zorbel::Data::DataFieldInt PlayerLevel{"level", 1};
  Zorbel::Data::DataFieldInt PlayerQuestId{"quest_id", 1};
  Zorbel::Data::DataFieldInt PlayerQuestPoints{"quest_pts", 0};
  Zorbel::Data::DataFieldInt SpinLockTime{"SpinLockTime", 2};
  Zorbel::Data::DataFieldInt BetMultiplier{"BetMultiplier", 1};
  Zorbel::Data::DataFieldInt QuestUnlockAtLvl{"QuestUnlockAtLvl", 3};
  TestTable Recharge;
  TestTable Levels;
  TestTable Combo;
  TestTable Sizes;
  // Quest 1 pays group 501 (500 coins, then 5 spins), quest 2 group 502 (99999999999 coins); levels
  // 1-3 pay groups 601 (99999999999 coins), 602 (5 spins, 2 spins) and 603 (500 coins, 99999999999 coins).
  TestTable Quests;
  TestTable LevelUps;
  TestTable RewardGroups;
  TestTable RewardItems;
  // Bets 1, 2 from 0 spins, 1, 2, 5 from 10.
  TestTable BetOptions;
  TestTable QuestPoints;
  SlotMachineStateObject SharedState;
  FlagObject Idle{true};
  SlotMachineAnimationConfig Timings;
  std::shared_ptr<Zorbel::Online::GameError> Errors = std::make_shared<Zorbel::Online::GameError>();
};

// A board generator over `results` (a JSON array text) with an index table of the given rows.
struct Generator {
  explicit Generator(const std::string& results, const std::string& indexRows = "[]",
                     const std::string& tutorialResults = "[{\"S\":\"1\",\"O\":[]}]");
  TestTable Index;
  Zorbel::Platform::Random Random{7};
  SpinResults Results;
};

}  // namespace SlotTest
