#pragma once
// The park controller on a hand-stepped engine with the game's content, against a backend double that
// keeps every request until the test answers it.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/content_loader.h"
#include "foundation/zb_log.h"
#include "online/backend_connector.h"
#include "park/park.h"
#include "platform/engine.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace park_test {

// Answers shop, data and inventory reads from its fields when the test calls Deliver(); records the
// building actions and unlocks it is sent.
class FakeParkBackend : public Zorbel::Online::IShop, public Zorbel::Online::IMerge, public Zorbel::Online::IData {
 public:
  std::map<std::string, ShopItem> shop;
  Zorbel::Online::PlayerDataMap playerData;
  std::vector<std::string> inventory;
  // Actions handed over and not yet sent; each sent batch; each unlock asked.
  std::vector<Zorbel::Online::BuildingItemRequest> queued;
  std::vector<std::vector<Zorbel::Online::BuildingItemRequest>> sentBatches;
  std::vector<std::string> unlocks;
  std::deque<std::function<void()>> answers;
  int inventoryReads = 0;

  // Runs the answers waiting now (answers they cause wait for the next call).
  void Deliver();
  void DeliverAll();

  void GetShopItems(std::function<void(const std::map<std::string, ShopItem>&)> OnReceivedItems) override;
  void UnlockBuiding(const std::string& itemType, std::function<void()> OnOutcomeReceived) override;
  void GetBuildingList(std::function<void(const std::vector<std::string>&)> OnBuildingListReceived) override;
  void BuildingItemRequest(const std::string& actionRequest, const std::string& itemId) override;
  void ForceSendRequests() override;
  using IData::GetPlayerData;
  void GetPlayerData(const std::string& playerId, const std::vector<std::string>& keys,
                     std::function<void(const Zorbel::Online::PlayerDataMap&)> OnDataRecieved) override;

 protected:
  void GetPlayerDataText(const std::string&, const std::string&, std::function<void(const std::string&)>) override {}
  void GetTitleDataText(const std::string&, const std::string&, std::function<void(const std::string&)>) override {}
};

class ParkFixture : public ::testing::Test {
 protected:
  ParkFixture();
  ~ParkFixture() override;

  // Makes the engine, the model and the controller, fills the shop from the catalogue, and starts the
  // domain (model, then controller).
  void StartPark();
  void Tick(int frames = 1, float dt = 1.0f / 60.0f);
  // The shop answer, the progress answers: everything the backend owes.
  void Settle();
  // Acknowledges the batch in flight.
  void AcknowledgeBatch();
  void RefuseBatch();

  std::string BuildingOn(const std::string& blockId) const;  // item id on the block, "" when free
  std::string InternalOn(const std::string& blockId) const;
  void SetLevel(int level);
  void SetCoins(const std::string& coins);
  std::string ReadFile(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& text) const;

  test_support::TempFolder dataFolder;
  const std::filesystem::path folder = dataFolder.path();
  test_support::LogCapture log;
  std::unique_ptr<Zorbel::Platform::Engine> engine;
  Zorbel::Data::DataAssets assets;
  FlagObject dragging, shopOpened;
  std::shared_ptr<Zorbel::Online::GameError> errors = std::make_shared<Zorbel::Online::GameError>();
  FakeParkBackend backend;
  ThemeParkM* model = nullptr;
  ThemeParkC* controller = nullptr;
  std::string version = "1.0.7";
  // Runs after the content is in the model and before the domain starts.
  std::function<void()> beforeStart;
};

}  // namespace park_test
