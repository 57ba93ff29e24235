/*
 * Assembles the slot screen and wires it together. Logic components sit on a root object, while
 * the pictures and buttons go under a separate screen object in the frame. Timings come first,
 * since the symbol size and the board's geometry derive from them; then the symbol templates and
 * catalogue, the board generator and the model, whose board size the reels are built from. Events
 * run through listeners: the spin button calls the view and then the controller, and the view
 * reports stops and finished outcomes back to the controller. Award furniture must precede the
 * front scenery, which needs its level-up awards.
 */
#include "scenes/slot_screen.h"

#include <fstream>
#include <sstream>

#include "data/data_assets.h"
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
#include "platform/ui/skeleton_graphic.h"
#include "platform/world/skeleton_animation.h"
#include "presentation/anim_fly.h"
#include "presentation/ui_frame_animator.h"
#include "foundation/pool_mgr.h"
#include "scenes/slot_mini_game.h"
#include "services/audio_manager.h"
#include "scenes/slot_layout_builder.h"
#include "scenes/slot_scenery.h"
#include "scenes/slot_screen_awards.h"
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
  // The model keeps the addresses of all three members (see BindModel), so this component has to
  // live as long as the model does.
  SpinResults Results;
  // Filled from the data table at the start of BuildSlotScreen, before the symbol templates and
  // the board read their spacings from it.
  SlotMachineAnimationConfig Timings;
  SlotMachineStateObject State;
};

// Returns the whole file as one string. A file that cannot be opened throws, which stops the
// building of the screen; an empty file simply gives an empty string.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Hands the model addresses of tables and fields, not their values: the model sees later changes
// of a field, and `data` and `assets` must outlive it. Lookups go by string and by type, so each
// key has to match the data asset's name and each template argument its kind.
void BindModel(SlotMachineM& model, const DataAssets& data, SharedAssets& assets, SlotScreenAssets& own) {
  model.StateDataObject = &own.State;
  model.IsSlotMachineIdle = &assets.SlotMachineIdle;
  model.ErrorTracker = assets.ErrorTracker;
  model.BoardWidth = &data.Field<DataFieldInt>("BoardWidth");
  model.BoardHeight = &data.Field<DataFieldInt>("BoardHeight");
  model.SpinResults = &own.Results;
  model.AnimConfig = &own.Timings;
  model.PlayerSpins = &data.Field<DataFieldInt>("PlayerSpins");
  // Three keys differ from their members' names: PlayerId here, and PlayerLastRecharge and
  // PlayerQuestPts below. Keep this in mind when searching for a field by name.
  model.PlayerBackendId = &data.Field<DataFieldString>("PlayerId");
  // Coins are a text field, as is RewardItemAmount below, whereas the spins are a plain integer.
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
  // The position in the list matters: entries 0 and 1 share one clip, and the sound changes from
  // entry 2 on.
  model.ComboMatchClips = {Clip("combo_1"), Clip("combo_1"), Clip("combo_2"), Clip("combo_3")};
  // The three bombs share one forming sound but explode with their own. Entries are appended, so
  // binding the same model twice would double them. A fourth key would need its own branch, as
  // everything but A and B falls through to bomb_c.
  for (char key : {'A', 'B', 'C'}) {
    model.BombFormClips.push_back({key, Clip("bomb_form")});
    model.BombExplodeClips.push_back({key, Clip(key == 'A' ? "bomb_a" : key == 'B' ? "bomb_b" : "bomb_c")});
  }
  model.SlotSpinClip = Clip("spin_start");
  model.SlotSpinJamClip = Clip("spin_jam");
  model.SlotBetClip = Clip("slot_bet");
  model.CoinDropClips = {Clip("coin"), Clip("coin"), Clip("coin_loop"), Clip("reward"), Clip("reward")};
  model.MiniNearWinClip = Clip("near_win_loop");
  model.MiniGameSymbolAppearClip = model.FreeSpinSymbolAppearClip = model.QuestPointSymbolAppearClip =
      Clip("collect_appear");
  model.MiniGameGetClip = model.FreeSpinGetClip = model.QuestPointGetClip = Clip("reward");
  model.BaseBGMClip = Clip("bgm_main");
  model.MiniGameBGMClip = Clip("bgm_minigame");
  model.MGPickClip = Clip("mg_pick");
  model.MGExplodeClip = Clip("mg_explode");
  model.MGWinClip = Clip("mg_win");
  model.MGLoseClip = Clip("mg_lose");
  model.MGDoubleRewardClip = Clip("mg_double");
  model.UpgradeClip = Clip("gate_upgrade");
  model.CoinAwardAppearClip = Clip("award_coin_appear");
  model.SpinAwardAppearClip = Clip("award_spin_appear");
  model.CoinAwardFlyingClip = Clip("award_coin_fly");
  model.SpinAwardFlyingClip = Clip("award_spin_fly");
  model.SpinUIClip = Clip("spin_meter_fill");
}

// The spin button's frame sets: pressed down, busy ("Jam") and back up, each with its caption and
// without (before auto spin is unlocked); the first frame of "Press" is the button at rest.
void BuildSpinButtonFrames(Image& button, SlotMachineV& view, const SpriteLibrary& sprites) {
  auto& frames = button.gameObject().AddComponent<UIFrameAnimator>();
  frames._image = &button;
  // Two passes give six sets: Press, Jam and Release, then PressNoText, JamNoText and
  // ReleaseNoText. Set names take the caption as their ending, picture names take the suffix.
  for (const char* caption : {"", "NoText"}) {
    const std::string suffix = *caption ? "_notext" : "";
    auto set = [&](const char* name, std::initializer_list<const char*> pictures, int fps) {
      // In the second pass "Press" becomes "PressNoText" with spin_rest_notext, spin_down_1_notext
      // and spin_down_2_notext; three frames at 30 per second last 0.1 seconds.
      FramesSet frameSet{std::string(name) + caption, {}, fps};
      for (const char* picture : pictures) frameSet.Frames.push_back(&sprites.Get(std::string(picture) + suffix));
      frames._framesSets.push_back(std::move(frameSet));
    };
    set("Press", {"spin_rest", "spin_down_1", "spin_down_2"}, 30);
    set("Jam", {"spin_jam_1", "spin_jam_2", "spin_jam_1", "spin_jam_2", "spin_rest"}, 20);
    set("Release", {"spin_down_1", "spin_rest"}, 24);
  }
  view._spinButtonAnim = &frames;
  view._spinButtonImage = &button;
  view._spinLockedButtonImage = &sprites.Get("spin_locked");
}

void LoadBoardGenerator(SlotScreenAssets& own, const DataAssets& data, const std::filesystem::path& content,
                        const std::vector<SymbolData>& catalogue) {
  SpinResults& results = own.Results;
  // Both files are read in full here, so a missing one fails while the screen is being built and
  // not at the first spin.
  results.JsonResults = ReadText(content / "spins" / "spin_results.json");
  results.TutorialJsonResults = ReadText(content / "spins" / "tutorial_spin_results.json");
  // The default id and the padding are copied as values now; the table and the columns below are
  // kept as pointers.
  results.DefaultSpinId = data.Field<DataFieldInt>("DefaultSpinId").Value();
  results._symbolsPadding = data.Field<DataFieldString>("SymbolsPadding").Value();
  results.SpinResultsOrg = &data.Table("SpinResultsOrg");
  results.SpinResultsRtp = &data.Field<DataFieldFloat>("SpinResultsRtp");
  results.SpinResultsBonusType = &data.Field<DataFieldInt>("SpinResultsBonusType");
  results.SpinResultsCsvIds = &data.Field<DataFieldString>("SpinResultsCsvIds");
  results.TutorialSpinStartIndex = &data.Field<DataFieldInt>("TutorialSpinStartIndex");
  for (const SymbolData& symbol : catalogue) {
    // Only the bonus symbols are wanted here. The three keys must also be in the key string that
    // BuildSlotScreen passes to the catalogue, or the list stays short.
    if (symbol.Key == 'V' || symbol.Key == 'W' || symbol.Key == 'X') results.CollectionSymbols.push_back(symbol);
  }
  // Comes last, once the texts, the table pointers and the collection symbols are all in place.
  results.Enable();
}

// The board: a masked window in board units (its scale turns them into canvas units), one reel per
// column with its stopper one spacing below the lowest row.
std::vector<Reel*> BuildBoard(Scene& scene, SlotLayoutBuilder& ui, GameObject& parent, const SlotMachineM& model,
                              const SlotMachineAnimationConfig& timings, SlotMachineV& view) {
  // Read once: the number of reels and the window's size are fixed at build time, so a later
  // change of the field does not reshape the board.
  const int width = model.BoardWidth->Value();
  const int height = model.BoardHeight->Value();
  Image& window = ui.MakeImage(parent, "Board");
  // Two bonus symbols in the slots: the window glows until the spin's collection is settled.
  Image* glow = &window;
  // Copied before any listener can tint the window, so the end of a near win restores the layout's
  // own colour and not amber.
  const Color rest = window.color;
  const Color amber = scene.engine().assets().sprites().Colors().Resolve("amber");
  view._hookNearWinStart.AddListener([glow, amber] { glow->color = amber; });
  view._hookNearWinEnd.AddListener([glow, rest] { glow->color = rest; });
  const Vector2 boardSize{timings.ReelHorizontalSpacing * static_cast<float>(width),
                          timings.ReelVerticalSpacing * static_cast<float>(height)};
  const LayoutElement& e = ui.Element("Board");
  // The smaller ratio keeps symbols undistorted and the whole board inside its element, and 0.96
  // leaves a margin. For instance, 5 columns 1.5 apart and 3 rows 1.2 apart make 7.5 by 3.6; in an
  // element of 750 by 400 the ratios are 100 and 111, so the scale becomes 96.
  const float scale = std::min(e.size.x / boardSize.x, e.size.y / boardSize.y) * 0.96f;
  RectTransform& board = UiFactory::MakeRect(scene, window.gameObject(), "Reels", boardSize);
  board.transform().SetLocalScale({scale, scale, 1.0f});
  board.gameObject().AddComponent<RectMask2D>();
  std::vector<Reel*> reels;
  for (int k = 0; k < width; ++k) {
    GameObject& reelObject = scene.CreateGameObject("Reel" + std::to_string(k), &board.gameObject());
    // Rows are centred on the board's middle. With 3 rows 1.2 apart the lowest centre lies at
    // -1.2, and this gives -1.2 * (1.5 + 0.5) = -2.4, exactly one spacing below it.
    reelObject.transform().SetLocalPosition(
        {0.0f, -timings.ReelVerticalSpacing * (static_cast<float>(height) * 0.5f + 0.5f), 0.0f});
    Reel& reel = reelObject.AddComponent<Reel>();
    GameObject& stopperObject = scene.CreateGameObject("Stopper", &reelObject);
    Symbol& stopper = stopperObject.AddComponent<Symbol>();
    // The stopper is a symbol without a picture of its own, lying at the reel's origin. It is
    // marked placed and alive by hand because it never goes through a drop.
    stopper._isInPlace = true;
    stopper.IsAlive = true;
    reel._symbolStopper = &stopper;
    // The clip is looked up once and kept in the listener; if there is none, the reel stops
    // silently.
    reel._hookReelFullStop.AddListener([clip = scene.engine().assets().clips().Find("reel_stop")] {
      if (clip) Zorbel::Audio::AudioManager::Instance().PlayEffect(clip, true, false);
    });
    reels.push_back(&reel);
  }
  return reels;
}

// The picture of a collected symbol: one skeleton look per bonus (mini game, free spins, quest points).
UICollectionIcon& MakeCollectionIcon(Scene& scene, GameObject& slot) {
  RectTransform& rect = UiFactory::MakeRect(scene, slot, "Icon", {110.0f, 110.0f});
  auto& skeleton = rect.gameObject().AddComponent<SkeletonGraphic>();
  skeleton.startingAnimation = "idle";
  auto& icon = rect.gameObject().AddComponent<UICollectionIcon>();
  const SkeletonLibrary& skeletons = scene.engine().assets().skeletons();
  // Types and skeletons are paired by position: type 2 goes with the second skeleton, the free
  // spins. A new bonus needs an entry in both lists at the same place.
  icon._bonusType = {1, 2, 3};
  icon._skeletonData = {skeletons.Find("collection_minigame"), skeletons.Find("collection_freespin"),
                        skeletons.Find("collection_quest")};
  // Gives the graphic a valid skeleton from the start, before the icon has been told which bonus
  // it shows.
  skeleton.skeletonDataAsset = icon._skeletonData.front();
  // An empty slot shows no icon; the slot's clear and absorbed events hide it again later.
  rect.gameObject().SetActive(false);
  return icon;
}

// The three collection slots under the board, each showing the symbol it holds.
void BuildCollectionSlots(Scene& scene, SlotLayoutBuilder& ui, GameObject& parent, SlotMachineV& view) {
  const LayoutElement& bar = ui.Element("CollectionBar");
  GameObject& row =
      UiFactory::MakeRect(scene, parent, "CollectionBar", bar.size, bar.position, bar.anchor).gameObject();
  for (int i = 0; i < 3; ++i) {
    Image& slotImage = ui.MakeImage(row, "CollectionSlot" + std::to_string(i));
    // All three lamps share one layout element for picture and size, but their place is set here,
    // 70 units from the slot's middle, and not by the layout.
    const LayoutElement& light = ui.Element("CollectionLight");
    Image& lamp = UiFactory::MakeImage(scene, slotImage.gameObject(), "Light", light.sprite, light.size, {0.0f, 70.0f});
    lamp.gameObject().SetActive(false);
    // Appended in the same order as the slots are stored, so light i belongs to slot i.
    view._collectionLights.push_back(&lamp.gameObject());
    Collection& slot = slotImage.gameObject().AddComponent<Collection>();
    slot._collectionSlot = &slotImage.transform();
    slot._rewardSlot = &slotImage.transform();
    slot._collectionIconOnUI = &MakeCollectionIcon(scene, slotImage.gameObject());
    // The listeners copy this pointer, since the local variable is gone after each pass of the
    // loop while the icon lives on with its slot.
    GameObject* iconObject = &slot._collectionIconOnUI->gameObject();
    // The icon is enlarged to 1.4 before it flies; being placed sets it back to 1, and a burst
    // swells it to 1.3.
    slot._onPreCollectSymbol.AddListener([iconObject](char, int, Vector3) {
      iconObject->transform().SetLocalScale({1.4f, 1.4f, 1.0f});
    });
    // From the board into the slot, landing as the slot reports it placed.
    auto& glide = iconObject->AddComponent<AnimFly>();
    glide._time = 0.35f;
    glide._animOffset = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // `glide` is itself a reference to the component, so the capture refers to the component and
    // not to something local to this pass. The icon must therefore live as long as the slot's
    // event.
    slot._onCollectSymbol.AddListener([&glide](Vector3 at) { glide.StartFlyTo(at); });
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
  // Hidden until a bonus has something to say; an empty text object would otherwise be active all
  // the time.
  bonus.gameObject().SetActive(false);
  view._spinCoinAwardedText = &win;
  // Three rewards share a single text, so whichever is written last is the one shown.
  view._freeSpinRewardText = view._questPointsRewardText = view._miniGameRewardText = &bonus;
  UICoinBanner& banner = bannerImage.gameObject().AddComponent<UICoinBanner>();
  // Levels run from 0 to 4, matching the five captions below. Level 0, no win worth a caption,
  // keeps the default hit expression setting.
  banner._levelSetUp.resize(5);
  for (std::size_t level = 1; level < banner._levelSetUp.size(); ++level)
    banner._levelSetUp[level].ShowHitExpression = true;
  view._spinCoinRewardBanner = &banner;
  static const char* const CAPTIONS[] = {"", "NICE WIN!", "BIG WIN!", "HUGE WIN!", "MEGA WIN!"};
  Transform* bannerTransform = &bannerImage.transform();
  banner._hookLevelEnter.AddListener([&caption, bannerTransform](int level) {
    // Levels above 4 keep the top caption, while the banner's growth below is not capped: level 3
    // scales to 1.24, level 6 would scale to 1.48. The captions are static, so the listener needs
    // no capture for them.
    caption.SetText(CAPTIONS[std::min(level, 4)]);
    const float grow = 1.0f + 0.08f * static_cast<float>(level);
    bannerTransform->SetLocalScale({grow, grow, 1.0f});
  });
  // Undoes both effects of entering a level, so the next spin starts with a blank caption and
  // normal size.
  banner._hookReset.AddListener([&caption, bannerTransform] {
    caption.SetText("");
    bannerTransform->SetLocalScale(Vector3::one());
  });
  GameObject* showerParent = &parent;
  const Color gold = scene.engine().assets().sprites().Colors().Resolve("gold");
  banner._hookCoinBurst.AddListener([burstPrefab, showerParent, bannerTransform, gold](int level) {
    // A level gives level + 2 bursts, 140 apart around the banner. Level 3 makes five, at -280,
    // -140, 0, 140 and 280.
    for (int i = 0; i <= level + 1; ++i) {
      // The prefab is dereferenced when the hook fires, so it must be non-null, carry a SparkBurst
      // and outlive the banner.
      auto& burst = Zorbel::Pool::PoolMgr::Instance().CreateInstance(*burstPrefab);
      const Vector3 at =
          bannerTransform->position() + Vector3(static_cast<float>(i - (level + 1) / 2) * 140.0f, 0.0f, 0.0f);
      auto* sparks = burst.GetComponent<SparkBurst>();
      // Set on every use, because a pooled copy may come back with the distance of its last user.
      sparks->Distance = 160.0f;
      // Played on the banner's parent, not on the banner, so the banner's growth does not enlarge
      // the sparks.
      sparks->Play(*showerParent, at, gold);
    }
  });
}

}  // namespace

GameObject& BuildSlotScreen(Scene& scene, SharedAssets& assets, const ScreenFrame& frame) {
  const DataAssets& data = assets.Data;
  const ScreenLayout layout =
      ScreenLayout::Load(assets.Content / "layout" / "slot.json", scene.engine().assets().sprites());
  // The builder and the layout exist only during this call; listeners added below must not hold on
  // to either.
  SlotLayoutBuilder ui(scene, layout);

  GameObject& root = scene.CreateGameObject("SlotMachine");
  auto& own = root.AddComponent<SlotScreenAssets>();
  own.Timings = SlotMachineAnimationConfig::FromRow(data.Table("SlotAnimationTable").JsonTable.at(0));
  // Symbols take 92 percent of the row spacing, which leaves a gap between rows: a spacing of 1.25
  // gives 1.15.
  const float symbolSize = own.Timings.ReelVerticalSpacing * 0.92f;
  // Registration must precede Build, which makes the prefabs.
  SlotTemplates::Register(scene.engine(), symbolSize);
  const SlotTemplates::Prefabs prefabs = SlotTemplates::Build(scene);
  // Sixteen keys: ten digits, the bombs A to C and the bonus symbols V to X. BindSounds and
  // LoadBoardGenerator name the letters again, so a new bomb or bonus has to be added there too.
  const std::vector<SymbolData> catalogue =
      SlotTemplates::Catalogue(scene.engine().assets().sprites(), "0123456789ABCVWX", prefabs);
  LoadBoardGenerator(own, data, assets.Content, catalogue);

  auto& model = root.AddComponent<SlotMachineM>();
  // Has to happen before BuildBoard, which reads the board's size through the model's pointers.
  BindModel(model, data, assets, own);
  BindSounds(model, scene.engine().assets().clips());
  model._allSymbols = catalogue;
  auto& controller = root.AddComponent<SlotMachineC>();
  auto& view = root.AddComponent<SlotMachineV>();
  view._symbolPrefab = prefabs.Plain;
  view._specialPrefabs = prefabs.Special;
  view._effectsPrefabs = {prefabs.Burst, prefabs.Match};
  view._normalSymbolSize = data.Field<DataFieldInt>("NormalSymbolSize").Value();
  view._specialSymbolSize = data.Field<DataFieldInt>("SpecialSymbolSize").Value();
  view._effectsSize = data.Field<DataFieldInt>("EffectsSize").Value();
  view._waitForCollectionBeforeDrop = data.Field<Zorbel::Data::DataFieldBool>("WaitForCollectionBeforeDrop").Value();
  // Here the view reports and the controller decides. The references are to components of the same
  // root, so they stay valid together.
  view._hookSpinFullStop.AddListener([&controller] { controller.SpinFullStop(); });
  view._hookAllOutcomesPlayed.AddListener([&controller] { controller.AllMatchesCleared(); });

  // The visible parts hang in the frame and not under `root`, so the object returned at the end
  // holds the logic but not the pictures.
  GameObject& screen = UiFactory::MakeStretched(scene, *frame.Frame, "SlotScreen").gameObject();
  GameObject& world = BuildSceneryBack(scene, ui, screen, model);
  Image& machine = ui.MakeImage(world, "MachineFrame");
  view._reels = BuildBoard(scene, ui, machine.gameObject(), model, own.Timings, view);
  BuildCollectionSlots(scene, ui, machine.gameObject(), view);
  // Added to the world after the machine, so it lies over it and moves with the world when the
  // gate zooms.
  BuildCoinBanner(scene, ui, world, view, prefabs.Burst);

  auto& hud = root.AddComponent<SlotHud>();
  hud.Model = &model;
  // The coins and spins show in the common top bar; the slot adds the spins' recharge countdown.
  hud.RechargeText = &ui.MakeText(screen, "RechargeText");
  hud.SpinCaptionText = &ui.MakeText(screen, "SpinCaptionText");

  Button& spinButton = ui.MakeButton(screen, "SpinButton", "");
  BuildSpinButtonFrames(*spinButton.GetComponent<Image>(), view, scene.engine().assets().sprites());
  // Passes on a press state, true or false, which a plain click event such as the bet button's
  // could not tell.
  auto& spinInput = spinButton.gameObject().AddComponent<SpinButtonInput>();
  // The view's sound first: it must see the state the press finds, before the press starts a spin.
  spinInput.OnPress.AddListener([&view](bool press) { view.UISpinButtonPress(press); });
  spinInput.OnPress.AddListener([&controller](bool press) { controller.SpinButton(press); });
  hud.AutoText = &ui.MakeText(screen, "AutoText");
  Button& bet = ui.MakeButton(screen, "BetButton", "x1");
  // Relies on the button having a child named "Label"; the result is used unchecked, so renaming
  // that child would break this line.
  hud.BetText = bet.gameObject().Find("Label")->GetComponent<Text>();
  bet.onClick.AddListener([&hud] { hud.CycleBet(); });
  Text& betCaption = ui.MakeText(screen, "BetCaption");
  auto& furniture = root.AddComponent<SlotAwardFurniture>();
  BuildAwardFurniture(ui, screen, model, view, data, furniture);
  BuildUnlockAnnouncements(root, model, betCaption, furniture);
  view._miniGame = &BuildMiniGame(scene, screen, model, assets.Content, prefabs.Burst);
  // Needs `LevelUps`, which BuildAwardFurniture has to have set by now, and comes after the other
  // screen parts so that the gate's list of UI to hide includes them.
  BuildSceneryFront(ui, screen, world, prefabs.Bird, view, *furniture.LevelUps);

  auto& domain = root.AddComponent<SlotMachine>();
  // The machine gets its parts last, when the model is bound and the view has its reels, slots,
  // banner and mini game.
  domain.SetParts(&model, &controller, &view);
  return root;
}

}  // namespace GameScenes
