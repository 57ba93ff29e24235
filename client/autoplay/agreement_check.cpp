/*
 * Fetches the player's stored values and inventory from the backend, waits for both answers while
 * the game goes on, and compares them with what the client holds. The requests answer through
 * callbacks that fill one record, and a missing half ends the check as unanswered. Otherwise each
 * differing value gives a line, and the park gives one line as a whole.
 */
#include "autoplay/agreement_check.h"

#include <fmt/format.h>

#include <optional>

#include "data/data_field.h"
#include "online/sdk/backend_sdk.h"
#include "scenes/game_scenes.h"

namespace Autoplay {

using Zorbel::Data::DataFieldInt;
using Zorbel::Data::DataFieldString;

namespace {

struct BackendRecord {
  // An empty optional means no usable answer came; an empty map means the backend answered and
  // holds nothing.
  std::optional<std::map<std::string, std::string>> data;
  std::optional<std::map<std::string, int>> inventory;
};

BackendRecord ReadBackend(PlayerHand& hand, GameScenes::SharedAssets& assets) {
  BackendRecord record;
  // Both the success and the error callbacks set these, so a failed request ends the wait early
  // instead of using up the 20 seconds.
  bool dataDone = false, inventoryDone = false;
  const std::string playerId = assets.Data.Field<DataFieldString>("PlayerId").Value();
  assets.Sdk->GetUserData(
      playerId, {"coins", "spins", "xp", "level"},
      [&](const Zorbel::Platform::DataResult& answer) {
        if (answer.Data) record.data = *answer.Data;
        dataDone = true;
      },
      [&](const Zorbel::Platform::BackendError&) { dataDone = true; });
  assets.Sdk->GetUserInventory(
      [&](const std::vector<Zorbel::Platform::InventoryItem>& items) {
        // Created before counting, so an inventory without items becomes an empty map and is still
        // compared.
        record.inventory.emplace();
        // Each inventory entry counts as one: three entries with the same itemId give a count of
        // 3.
        for (const auto& item : items) ++(*record.inventory)[item.itemId];
        inventoryDone = true;
      },
      [&](const Zorbel::Platform::BackendError&) { inventoryDone = true; });
  hand.Until([&] { return dataDone && inventoryDone; }, 20.0f);
  return record;
}

// Two of a and one of b read "a x2, b x1".
std::string Describe(const std::map<std::string, int>& counts) {
  std::string text;
  for (const auto& [item, count] : counts) text += fmt::format("{}{} x{}", text.empty() ? "" : ", ", item, count);
  return text.empty() ? "nothing" : text;
}

}  // namespace

Agreement CheckAgreement(PlayerHand& hand, GameScenes::SharedAssets& assets, const std::map<std::string, int>& park) {
  Agreement agreement;
  const BackendRecord backend = ReadBackend(hand, assets);
  if (!backend.data || !backend.inventory) return agreement;
  agreement.answered = true;
  const auto& data = assets.Data;
  // Numbers are turned into text because the comparison is by string. The keys must match those
  // requested in ReadBackend; one not requested there would have no stored value to compare with.
  const std::map<std::string, std::string> client{
      {"coins", data.Field<DataFieldString>("PlayerCoins").Value()},
      {"spins", std::to_string(data.Field<DataFieldInt>("PlayerSpins").Value())},
      {"xp", std::to_string(data.Field<DataFieldInt>("PlayerXp").Value())},
      {"level", std::to_string(data.Field<DataFieldInt>("PlayerLevel").Value())}};
  for (const auto& [key, value] : client) {
    const auto stored = backend.data->find(key);
    const std::string backendValue = stored == backend.data->end() ? "(none)" : stored->second;
    if (backendValue != value) {
      agreement.differences.push_back(fmt::format("{}: client {}, backend {}", key, value, backendValue));
    }
  }
  // Map equality needs the same ids with the same counts, so an id held with count 0 would differ
  // from an absent one.
  if (park != *backend.inventory) {
    agreement.differences.push_back(
        fmt::format("park: client {}; backend {}", Describe(park), Describe(*backend.inventory)));
  }
  return agreement;
}

}  // namespace Autoplay
