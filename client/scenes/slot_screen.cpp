#include "scenes/slot_screen.h"

#include <fstream>
#include <sstream>

#include "common/common_v.h"
#include "common/daily_login_popup.h"
#include "data/data_assets.h"
#include "foundation/zb_log.h"
#include "platform/asset_libraries.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "foundation/pool_mgr.h"
#include "services/audio_manager.h"
#include "slot/slot.h"

namespace GameScenes {
namespace {

using namespace Zorbel::Platform;
using Zorbel::Data::DataAssets;
using Zorbel::Data::DataFieldFloat;
using Zorbel::Data::DataFieldInt;
using Zorbel::Data::DataFieldInt64;
using Zorbel::Data::DataFieldString;

// The assets of the slot screen that live with its root: the board generator, the timings and the
// machine's state shared with the other screens.
class SlotScreenAssets : public Component {
 public:
  SpinResults Results;
  SlotMachineAnimationConfig Timings;
  SlotMachineStateObject State;
};

// The award panel and the quest meter live as long as the screen: the queue shows one award at a time
// on the panel, which closes on a tap or, left alone, after a few seconds.
class SlotAwardFurniture : public Component {
 public:
  static constexpr float AUTO_CLOSE_SECONDS = 3.0f;
  std::unique_ptr<AwardQueue> Awards;
  std::unique_ptr<QuestPresenter> Quests;
  std::unique_ptr<LevelUpAwards> LevelUps;

  SlotAwardFurniture() { DailyLoginPopup::DailyLoginCloseEvent.AddListener({this, &SlotAwardFurniture::OnDailyClosed}); }
  ~SlotAwardFurniture() override {
    DailyLoginPopup::DailyLoginCloseEvent.RemoveListener({this, &SlotAwardFurniture::OnDailyClosed});
  }
  SlotMachineM* Model = nullptr;
  GameObject* Panel = nullptr;
  Text* PanelText = nullptr;
  Text* QuestCaption = nullptr;
  Button* QuestMeter = nullptr;
  GameObject* QuestPanel = nullptr;

  void Show(int spins, const Zorbel::Base::BigInteger& coins) {
    std::string text;
    if (spins > 0) text = "+" + std::to_string(spins) + " SPINS";
    if (coins > 0) text += (text.empty() ? "+" : "  +") + coins.ToGroupedString() + " COINS";
    PanelText->SetText(text);
    Panel->SetActive(true);
    _shownFor = 0.0f;
  }
  void Close() {
    if (!Panel->activeSelf()) return;
    Panel->SetActive(false);
    Awards->PanelClosed();
  }

 protected:
  void Update() override {
    RefreshQuestMeter();
    if (Panel == nullptr || !Panel->activeSelf()) return;
    _shownFor += engine().clock().deltaTime();
    if (_shownFor >= AUTO_CLOSE_SECONDS) Close();
  }

 private:
  void OnDailyClosed(const Zorbel::Base::BigInteger& coins, const int& spins) {
    if (LevelUps) LevelUps->OnDailyLoginClosed(coins, spins);
  }

  // The meter follows the player's quest except while completed quests are being granted.
  void RefreshQuestMeter() {
    if (!Quests || Model == nullptr || Model->IsAwarding || !Model->CompletedQuests.empty()) return;
    const std::pair<int, int> quest{Model->PlayerQuestId->Value(), Model->PlayerQuestPoints->Value()};
    if (quest == _shownQuest) return;
    _shownQuest = quest;
    Quests->UpdateCurrentQuestProgress();
  }

  float _shownFor = 0.0f;
  std::pair<int, int> _shownQuest{-1, -1};
};

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}


// Places the elements of the slot layout.
class SlotLayoutBuilder {
 public:
  SlotLayoutBuilder(Scene& scene, const ScreenLayout& layout) : _scene(scene), _layout(layout) {}
  const LayoutElement& Element(std::string_view name) const { return _layout.Element(name); }

  Image& MakeImage(GameObject& parent, const std::string& name) {
    const LayoutElement& e = Element(name);
    Image& image = UiFactory::MakeImage(_scene, parent, name, e.sprite, e.size, e.position, e.anchor);
    if (e.colour) image.color = *e.colour;
    image.raycastTarget = false;
    return image;
  }
  Text& MakeText(GameObject& parent, const std::string& name) {
    const LayoutElement& e = Element(name);
    Text& text = UiFactory::MakeText(_scene, parent, name, e.text, e.size, e.position, e.fontSize,
                                     TextAnchor::MiddleCenter, e.anchor);
    if (e.colour) text.color = *e.colour;
    if (e.bold) text.fontStyle = TextStyle::Bold;
    return text;
  }
  Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label) {
    const LayoutElement& e = Element(name);
    Button& button = UiFactory::MakeButton(_scene, parent, name, e.sprite, label, e.size, e.position, e.anchor);
    if (GameObject* text = button.gameObject().Find("Label"); text && e.fontSize > 0) {
      text->GetComponent<Text>()->fontSize = e.fontSize;
    }
    return button;
  }

 private:
  Scene& _scene;
  const ScreenLayout& _layout;
};

void BindModel(SlotMachineM& model, const DataAssets& data, SharedAssets& assets, SlotScreenAssets& own) {
  model.StateDataObject = &own.State;
  model.IsSlotMachineIdle = &assets.SlotMachineIdle;
  model.ErrorTracker = assets.ErrorTracker;
  model.BoardWidth = &data.Field<DataFieldInt>("BoardWidth");
  model.BoardHeight = &data.Field<DataFieldInt>("BoardHeight");
  model.SpinResults = &own.Results;
  model.AnimConfig = &own.Timings;
  model.PlayerSpins = &data.Field<DataFieldInt>("PlayerSpins");
  model.PlayerBackendId = &data.Field<DataFieldString>("PlayerId");
  model.PlayerCoins = &data.Field<DataFieldString>("PlayerCoins");
  model.PlayerLastRechargeTime = &data.Field<DataFieldInt64>("PlayerLastRecharge");
  model.PlayerLevel = &data.Field<DataFieldInt>("PlayerLevel");
  model.PlayerQuestId = &data.Field<DataFieldInt>("PlayerQuestId");
  model.PlayerQuestPoints = &data.Field<DataFieldInt>("PlayerQuestPts");
  model.SpinRechargeTable = &data.Table("SpinRechargeTable");
  model.SpinRechargeAmt = &data.Field<DataFieldInt>("SpinRechargeAmt");
  model.SpinRechargeIntervals = &data.Field<DataFieldInt>("SpinRechargeIntervals");
  model.SpinRechargeMax = &data.Field<DataFieldInt>("SpinRechargeMax");
  model.SpinRechargeLvlMin = &data.Field<DataFieldInt>("SpinRechargeLvlMin");
  model.SpinRechargeLvlMax = &data.Field<DataFieldInt>("SpinRechargeLvlMax");
  model.SpinLockLvlReq = &data.Field<DataFieldInt>("SpinLockLvlReq");
  model.SpinLockTime = &data.Field<DataFieldInt>("SpinLockTime");
  model.UnlockSpinAdsPlayerLevel = &data.Field<DataFieldInt>("UnlockSpinAdsPlayerLevel");
  model.HintSpinAdsAmount = &data.Field<DataFieldInt>("HintSpinAdsAmount");
  model.PlayerLvlTable = &data.Table("PlayerLvlTable");
  model.SpinLvlPayOut = &data.Field<DataFieldInt>("SpinLvlPayOut");
  model.PlayerLevelFreeSpin = &data.Field<DataFieldInt>("PlayerLevelFreeSpin");
  model.ComboBonusTable = &data.Table("ComboBonusTable");
  model.ComboMultiplier = &data.Field<DataFieldFloat>("ComboMultiplier");
  model.SymbolCountBonusTable = &data.Table("SymbolCountBonusTable");
  model.SymbolCountMultiplier = &data.Field<DataFieldFloat>("SymbolCountMultiplier");
  model.LevelUpTable = &data.Table("LevelUpTable");
  model.LevelUpRewardGroupId = &data.Field<DataFieldInt>("LevelUpRewardGroupId");
  model.RewardGroupTable = &data.Table("RewardGroupTable");
  model.RewardGroupCsv = &data.Field<DataFieldString>("RewardGroupCsv");
  model.RewardItemTable = &data.Table("RewardItemTable");
  model.RewardItemType = &data.Field<DataFieldInt>("RewardItemType");
  model.RewardItemAmount = &data.Field<DataFieldString>("RewardItemAmount");
  model.QuestReqTable = &data.Table("QuestReqTable");
  model.QuestRequirement = &data.Field<DataFieldInt>("QuestRequirement");
  model.QuestRewardGroup = &data.Field<DataFieldInt>("QuestRewardGroup");
  model.QuestPointsTable = &data.Table("QuestPointsTable");
  model.QuestTriggerPoints = &data.Field<DataFieldInt>("QuestTriggerPoints");
  model.QuestUnlockAtLvl = &data.Field<DataFieldInt>("QuestUnlockAtLvl");
  model.BetOptionsTable = &data.Table("BetOptionsTable");
  model.BetSpinRangeLow = &data.Field<DataFieldInt>("BetSpinRangeLow");
  model.BetOptionsCsv = &data.Field<DataFieldString>("BetOptionsCsv");
  model.BetMultiplier = &data.Field<DataFieldInt>("BetMultiplier");
  model.BetUnlockAtLvl = &data.Field<DataFieldInt>("BetUnlockAtLvl");
  model.MiniGamePortionTable = &data.Table("MiniGamePortionTable");
  model.MiniGamePortionWeightage = &data.Field<DataFieldInt>("MiniGamePortionWeightage");
  model.MiniGamePortion = &data.Field<DataFieldFloat>("MiniGamePortion");
}

void BindSounds(SlotMachineM& model, const AudioClipLibrary& clips) {
  auto Clip = [&clips](const char* name) { return clips.Find(name); };
  model.SlotMatchClip = Clip("match");
  model.SlotDropClip = Clip("symbol_drop");
  model.ComboMatchClips = {Clip("combo_1"), Clip("combo_1"), Clip("combo_2"), Clip("combo_3")};
  for (char key : {'A', 'B', 'C'}) {
    model.BombFormClips.push_back({key, Clip("bomb_form")});
    model.BombExplodeClips.push_back({key, Clip(key == 'A' ? "bomb_a" : key == 'B' ? "bomb_b" : "bomb_c")});
  }
  model.SlotSpinClip = Clip("spin_start");
  model.SlotSpinJamClip = Clip("spin_jam");
  model.SlotBetClip = Clip("slot_bet");
  model.CoinDropClips = {Clip("coin"), Clip("coin"), Clip("coin_loop"), Clip("reward"), Clip("reward")};
  model.MiniNearWinClip = Clip("near_win_loop");
  model.MiniGameSymbolAppearClip = model.FreeSpinSymbolAppearClip = model.QuestPointSymbolAppearClip = Clip("collect_appear");
  model.MiniGameGetClip = model.FreeSpinGetClip = model.QuestPointGetClip = Clip("reward");
  model.BaseBGMClip = Clip("bgm_main");
}

void LoadBoardGenerator(SlotScreenAssets& own, const DataAssets& data, const std::filesystem::path& content,
                        const std::vector<SymbolData>& catalogue) {
  SpinResults& results = own.Results;
  results.JsonResults = ReadText(content / "spins" / "spin_results.json");
  results.TutorialJsonResults = ReadText(content / "spins" / "tutorial_spin_results.json");
  results.DefaultSpinId = data.Field<DataFieldInt>("DefaultSpinId").Value();
  results._symbolsPadding = data.Field<DataFieldString>("SymbolsPadding").Value();
  results.SpinResultsOrg = &data.Table("SpinResultsOrg");
  results.SpinResultsRtp = &data.Field<DataFieldFloat>("SpinResultsRtp");
  results.SpinResultsBonusType = &data.Field<DataFieldInt>("SpinResultsBonusType");
  results.SpinResultsCsvIds = &data.Field<DataFieldString>("SpinResultsCsvIds");
  results.TutorialSpinStartIndex = &data.Field<DataFieldInt>("TutorialSpinStartIndex");
  for (const SymbolData& symbol : catalogue) {
    if (symbol.Key == 'V' || symbol.Key == 'W' || symbol.Key == 'X') results.CollectionSymbols.push_back(symbol);
  }
  results.Enable();
}

// The board: a masked window in board units (its scale turns them into canvas units), one reel per
// column with its stopper one spacing below the lowest row.
std::vector<Reel*> BuildBoard(Scene& scene, SlotLayoutBuilder& ui, GameObject& parent, const SlotMachineM& model,
                              const SlotMachineAnimationConfig& timings, SlotMachineV& view) {
  const int width = model.BoardWidth->Value();
  const int height = model.BoardHeight->Value();
  Image& window = ui.MakeImage(parent, "Board");
  // Two bonus symbols in the slots: the window glows until the spin's collection is settled.
  Image* glow = &window;
  const Color rest = window.color;
  const Color amber = scene.engine().assets().sprites().Colors().Resolve("amber");
  view._hookNearWinStart.AddListener([glow, amber] { glow->color = amber; });
  view._hookNearWinEnd.AddListener([glow, rest] { glow->color = rest; });
  const Vector2 boardSize{timings.ReelHorizontalSpacing * static_cast<float>(width),
                          timings.ReelVerticalSpacing * static_cast<float>(height)};
  const LayoutElement& e = ui.Element("Board");
  const float scale = std::min(e.size.x / boardSize.x, e.size.y / boardSize.y) * 0.96f;
  RectTransform& board = UiFactory::MakeRect(scene, window.gameObject(), "Reels", boardSize);
  board.transform().SetLocalScale({scale, scale, 1.0f});
  board.gameObject().AddComponent<RectMask2D>();
  std::vector<Reel*> reels;
  for (int k = 0; k < width; ++k) {
    GameObject& reelObject = scene.CreateGameObject("Reel" + std::to_string(k), &board.gameObject());
    reelObject.transform().SetLocalPosition({0.0f, -timings.ReelVerticalSpacing * (static_cast<float>(height) * 0.5f + 0.5f), 0.0f});
    Reel& reel = reelObject.AddComponent<Reel>();
    GameObject& stopperObject = scene.CreateGameObject("Stopper", &reelObject);
    Symbol& stopper = stopperObject.AddComponent<Symbol>();
    stopper._isInPlace = true;
    stopper.IsAlive = true;
    reel._symbolStopper = &stopper;
    reel._hookReelFullStop.AddListener([clip = scene.engine().assets().clips().Find("reel_stop")] {
      if (clip) Zorbel::Audio::AudioManager::Instance().PlayEffect(clip, true, false);
    });
    reels.push_back(&reel);
  }
  return reels;
}

// The three collection slots under the board, each showing the symbol it holds.
void BuildCollectionSlots(Scene& scene, SlotLayoutBuilder& ui, GameObject& parent, SlotMachineV& view) {
  const LayoutElement& bar = ui.Element("CollectionBar");
  GameObject& row = UiFactory::MakeRect(scene, parent, "CollectionBar", bar.size, bar.position, bar.anchor).gameObject();
  for (int i = 0; i < 3; ++i) {
    Image& slotImage = ui.MakeImage(row, "CollectionSlot" + std::to_string(i));
    const LayoutElement& light = ui.Element("CollectionLight");
    Image& lamp = UiFactory::MakeImage(scene, slotImage.gameObject(), "Light", light.sprite, light.size, {0.0f, 70.0f});
    lamp.gameObject().SetActive(false);
    view._collectionLights.push_back(&lamp.gameObject());
    Image& icon = UiFactory::MakeImage(scene, slotImage.gameObject(), "Icon", "symbol_V", {110.0f, 110.0f});
    icon.raycastTarget = false;
    icon.gameObject().SetActive(false);
    Collection& slot = slotImage.gameObject().AddComponent<Collection>();
    slot._collectionSlot = &slotImage.transform();
    slot._rewardSlot = &slotImage.transform();
    GameObject* iconObject = &icon.gameObject();
    Image* iconImage = &icon;
    const SpriteLibrary* sprites = &scene.engine().assets().sprites();
    slot._onPreCollectSymbol.AddListener([iconObject, iconImage, sprites](char key, int, Vector3) {
      iconImage->sprite = sprites->Find(std::string("symbol_") + key);
      iconObject->SetActive(true);
      iconObject->transform().SetLocalScale({1.4f, 1.4f, 1.0f});
    });
    slot._onSymbolPlaced.AddListener([iconObject] { iconObject->transform().SetLocalScale(Vector3::one()); });
    slot._onSymbolBurst.AddListener([iconObject] { iconObject->transform().SetLocalScale({1.3f, 1.3f, 1.0f}); });
    slot._onClear.AddListener([iconObject] { iconObject->SetActive(false); });
    slot._onSymbolAbsorbed.AddListener([iconObject](Vector3) { iconObject->SetActive(false); });
    view._collectionSlots[static_cast<std::size_t>(i)] = &slot;
  }
}

// The coin banner over the machine: the coins won so far, its level's caption and a shower of coins.
void BuildCoinBanner(Scene& scene, SlotLayoutBuilder& ui, GameObject& parent, SlotMachineV& view,
                     GameObject* burstPrefab) {
  Image& bannerImage = ui.MakeImage(parent, "CoinBanner");
  Text& caption = ui.MakeText(bannerImage.gameObject(), "BannerCaption");
  Text& win = ui.MakeText(bannerImage.gameObject(), "WinText");
  Text& bonus = ui.MakeText(bannerImage.gameObject(), "BonusText");
  bonus.gameObject().SetActive(false);
  view._spinCoinAwardedText = &win;
  view._freeSpinRewardText = view._questPointsRewardText = view._miniGameRewardText = &bonus;
  UICoinBanner& banner = bannerImage.gameObject().AddComponent<UICoinBanner>();
  banner._levelSetUp.resize(5);
  for (std::size_t level = 1; level < banner._levelSetUp.size(); ++level) banner._levelSetUp[level].ShowHitExpression = true;
  view._spinCoinRewardBanner = &banner;
  static const char* const CAPTIONS[] = {"", "NICE WIN!", "BIG WIN!", "HUGE WIN!", "MEGA WIN!"};
  Transform* bannerTransform = &bannerImage.transform();
  banner._hookLevelEnter.AddListener([&caption, bannerTransform](int level) {
    caption.SetText(CAPTIONS[std::min(level, 4)]);
    const float grow = 1.0f + 0.08f * static_cast<float>(level);
    bannerTransform->SetLocalScale({grow, grow, 1.0f});
  });
  banner._hookReset.AddListener([&caption, bannerTransform] {
    caption.SetText("");
    bannerTransform->SetLocalScale(Vector3::one());
  });
  GameObject* showerParent = &parent;
  const Color gold = scene.engine().assets().sprites().Colors().Resolve("gold");
  banner._hookCoinBurst.AddListener([burstPrefab, showerParent, bannerTransform, gold](int level) {
    for (int i = 0; i <= level + 1; ++i) {
      auto& burst = Zorbel::Pool::PoolMgr::Instance().CreateInstance(*burstPrefab);
      const Vector3 at = bannerTransform->position() + Vector3(static_cast<float>(i - (level + 1) / 2) * 140.0f, 0.0f, 0.0f);
      auto* sparks = burst.GetComponent<SparkBurst>();
      sparks->Distance = 160.0f;
      sparks->Play(*showerParent, at, gold);
    }
  });
}

// The quest meter by the spin button and the award panel over the machine.
void BuildAwardFurniture(SlotLayoutBuilder& ui, GameObject& screen, SlotMachineM& model, SlotMachineV& view,
                         const DataAssets& data, SlotAwardFurniture& furniture) {
  furniture.Model = &model;
  furniture.Awards = std::make_unique<AwardQueue>(model);
  furniture.Quests = std::make_unique<QuestPresenter>(model, view, *furniture.Awards);
  furniture.LevelUps = std::make_unique<LevelUpAwards>(model, *furniture.Awards);
  Button& questPanel = ui.MakeButton(screen, "QuestPanel", "");
  auto& details = questPanel.gameObject().AddComponent<UIQuestPanel>();
  ui.MakeText(questPanel.gameObject(), "QuestPanelTitle");
  details._questProgressText = &ui.MakeText(questPanel.gameObject(), "QuestPanelProgress");
  details._questInstructionText = &ui.MakeText(questPanel.gameObject(), "QuestPanelInstruction");
  details._rewardText = &ui.MakeText(questPanel.gameObject(), "QuestPanelReward");
  details._triggerPointsText = &ui.MakeText(questPanel.gameObject(), "QuestPanelPoints");
  furniture.Quests->Panel = &details;
  furniture.QuestPanel = &questPanel.gameObject();
  furniture.QuestPanel->SetActive(false);
  GameObject* panelObject = furniture.QuestPanel;
  questPanel.onClick.AddListener([panelObject] { panelObject->SetActive(false); });
  const Zorbel::Data::DataTable& gates = data.Table("SlotGatesTable");
  for (int row = 0; row < gates.NoOfRows(); ++row) furniture.LevelUps->GateUnlockLevels.push_back(gates.CellValue<int>(row, "GateUnlockLevel"));
  furniture.LevelUps->_hookGateUpgrade.AddListener([](int gate) {
    Zorbel::Base::ZbLog::Log("The slot machine's gate is upgraded to " + std::to_string(gate));
  });
  Button& meter = ui.MakeButton(screen, "QuestMeter", "");
  furniture.QuestMeter = &meter;
  furniture.Quests->MeterText = &ui.MakeText(meter.gameObject(), "QuestMeterText");
  furniture.Quests->RewardText = &ui.MakeText(meter.gameObject(), "QuestRewardText");
  furniture.QuestCaption = &ui.MakeText(screen, "QuestCaption");
  furniture.Quests->SpinHighlightText = &ui.MakeText(screen, "SpinHighlightText");
  Button& panel = ui.MakeButton(screen, "AwardPanel", "");
  ui.MakeText(panel.gameObject(), "AwardTitle");
  furniture.PanelText = &ui.MakeText(panel.gameObject(), "AwardText");
  ui.MakeText(panel.gameObject(), "AwardHint");
  furniture.Panel = &panel.gameObject();
  furniture.Panel->SetActive(false);
  SlotAwardFurniture* owner = &furniture;
  panel.onClick.AddListener([owner] { owner->Close(); });
  furniture.Awards->_hookShowPanel.AddListener([owner](int spins, const Zorbel::Base::BigInteger& coins) { owner->Show(spins, coins); });
}

// Until their unlock is announced the quest meter and the bet button name the level that unlocks them.
void BuildUnlockAnnouncements(GameObject& root, SlotMachineM& model, Text& betCaption, SlotAwardFurniture& furniture) {
  auto& unlocks = root.AddComponent<UnlockAnnouncements>();
  unlocks.Model = &model;
  betCaption.SetText("LV " + std::to_string(model.BetUnlockAtLvl->Value()));
  furniture.QuestCaption->SetText("LV " + std::to_string(model.QuestUnlockAtLvl->Value()));
  Text* questCaption = furniture.QuestCaption;
  unlocks._hookQuestUnlock.AddListener([questCaption] { questCaption->SetText("QUEST"); });
  unlocks._hookBetButtonUnlock.AddListener([&betCaption] { betCaption.SetText("BET"); });
  furniture.LevelUps->_hookLevelUpRewardDone.AddListener([&unlocks] { unlocks.CheckUnlocks(); });
  // The meter opens the quest details once quests are announced, before that the level they need.
  SlotMachineM* m = &model;
  SlotAwardFurniture* f = &furniture;
  furniture.QuestMeter->onClick.AddListener([m, f, &unlocks, questCaption] {
    if (m->State->Value() != SlotMachineState::IDLE || m->IsAwarding) return;
    if (!unlocks.QuestUnlocked()) {
      questCaption->SetText("UNLOCKS AT LV " + std::to_string(m->QuestUnlockAtLvl->Value()));
      return;
    }
    f->Quests->ShowTriggerPoints();
    f->Quests->UpdateCurrentQuestProgress();
    f->QuestPanel->SetActive(true);
  });
}

}  // namespace

void LinkSlotAwards(GameObject& slotRoot, CommonV& common) {
  LevelUpAwards* levelUps = slotRoot.GetComponent<SlotAwardFurniture>()->LevelUps.get();
  common._hookGateHasReward.AddListener([levelUps](int times) { levelUps->AwardLevelUps(times); });
  // The common layer's spin advert button is the one the slot screen hints.
  if (GameObject* adsSpin = slotRoot.scene().Find("Canvas/Screen/CommonUI/AdsSpinButton")) {
    slotRoot.GetComponent<SlotHud>()->AdsSpinButton = &adsSpin->transform();
  }
}

GameObject& BuildSlotScreen(Scene& scene, SharedAssets& assets, const ScreenFrame& frame) {
  const DataAssets& data = assets.Data;
  const ScreenLayout layout = ScreenLayout::Load(assets.Content / "layout" / "slot.json", scene.engine().assets().sprites());
  SlotLayoutBuilder ui(scene, layout);

  GameObject& root = scene.CreateGameObject("SlotMachine");
  auto& own = root.AddComponent<SlotScreenAssets>();
  own.Timings = SlotMachineAnimationConfig::FromRow(data.Table("SlotAnimationTable").JsonTable.at(0));
  const float symbolSize = own.Timings.ReelVerticalSpacing * 0.92f;
  SlotTemplates::Register(scene.engine(), symbolSize);
  const SlotTemplates::Prefabs prefabs = SlotTemplates::Build(scene);
  const std::vector<SymbolData> catalogue = SlotTemplates::Catalogue(scene.engine().assets().sprites(), "0123456789ABCVWX", prefabs);
  LoadBoardGenerator(own, data, assets.Content, catalogue);

  auto& model = root.AddComponent<SlotMachineM>();
  BindModel(model, data, assets, own);
  BindSounds(model, scene.engine().assets().clips());
  model._allSymbols = catalogue;
  auto& controller = root.AddComponent<SlotMachineC>();
  auto& view = root.AddComponent<SlotMachineV>();
  view._symbolPrefab = prefabs.Plain;
  view._specialPrefabs = prefabs.Special;
  view._effectsPrefabs = {prefabs.Burst};
  view._normalSymbolSize = data.Field<DataFieldInt>("NormalSymbolSize").Value();
  view._specialSymbolSize = data.Field<DataFieldInt>("SpecialSymbolSize").Value();
  view._effectsSize = data.Field<DataFieldInt>("EffectsSize").Value();
  view._waitForCollectionBeforeDrop = data.Field<Zorbel::Data::DataFieldBool>("WaitForCollectionBeforeDrop").Value();
  view._hookSpinFullStop.AddListener([&controller] { controller.SpinFullStop(); });
  view._hookAllOutcomesPlayed.AddListener([&controller] { controller.AllMatchesCleared(); });

  GameObject& screen = UiFactory::MakeStretched(scene, *frame.Frame, "SlotScreen").gameObject();
  ui.MakeImage(screen, "Sky");
  ui.MakeImage(screen, "Ground");
  Image& machine = ui.MakeImage(screen, "MachineFrame");
  view._reels = BuildBoard(scene, ui, machine.gameObject(), model, own.Timings, view);
  BuildCollectionSlots(scene, ui, machine.gameObject(), view);
  BuildCoinBanner(scene, ui, screen, view, prefabs.Burst);

  auto& hud = root.AddComponent<SlotHud>();
  hud.Model = &model;
  Image& coins = ui.MakeImage(screen, "CoinsPanel");
  ui.MakeImage(coins.gameObject(), "CoinsIcon");
  hud.CoinsText = &ui.MakeText(coins.gameObject(), "CoinsText");
  Image& spins = ui.MakeImage(screen, "SpinsPanel");
  ui.MakeImage(spins.gameObject(), "SpinsIcon");
  hud.SpinsText = &ui.MakeText(spins.gameObject(), "SpinsText");
  hud.RechargeText = &ui.MakeText(screen, "RechargeText");
  hud.SpinCaptionText = &ui.MakeText(screen, "SpinCaptionText");

  Button& spinButton = ui.MakeButton(screen, "SpinButton", "");
  auto& spinInput = spinButton.gameObject().AddComponent<SpinButtonInput>();
  // The view's sound first: it must see the state the press finds, before the press starts a spin.
  spinInput.OnPress.AddListener([&view](bool press) { view.UISpinButtonPress(press); });
  spinInput.OnPress.AddListener([&controller](bool press) { controller.SpinButton(press); });
  hud.AutoText = &ui.MakeText(screen, "AutoText");
  Button& bet = ui.MakeButton(screen, "BetButton", "x1");
  hud.BetText = bet.gameObject().Find("Label")->GetComponent<Text>();
  bet.onClick.AddListener([&hud] { hud.CycleBet(); });
  Text& betCaption = ui.MakeText(screen, "BetCaption");
  auto& furniture = root.AddComponent<SlotAwardFurniture>();
  BuildAwardFurniture(ui, screen, model, view, data, furniture);
  BuildUnlockAnnouncements(root, model, betCaption, furniture);

  auto& domain = root.AddComponent<SlotMachine>();
  domain.SetParts(&model, &controller, &view);
  return root;
}

}  // namespace GameScenes
