/*
 * Builds the cannon mini game over the slot screen and connects it to the common layer.
 * BuildMiniGame creates the views in layout order, fills the MiniGame's pointers, calls InitView
 * and leaves the screen inactive. Each cannon forwards its clicks to a MiniGamePicker, whose hooks
 * drive the caption, the sparks and whether the button can be pressed. LinkMiniGame is a separate
 * step, for when the common view and controller exist.
 */
#include "scenes/slot_mini_game.h"

#include "scenes/slot_layout_builder.h"

#include <string>

#include "common/common_c.h"
#include "common/common_v.h"
#include "foundation/pool_mgr.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "scenes/screen_layout.h"
#include "slot/mini_game.h"
#include "slot/slot_machine_m.h"
#include "slot/symbol_effects.h"

namespace GameScenes {
namespace {

using namespace Zorbel::Platform;

// Passes the extra coins of a doubling to the scene's common controller, which adds them.
class DoubleRewardCredit : public Component {
 public:
  // The event belongs to the class and not to one game, so it can outlast this component. The
  // destructor removes the same object and method pair; without that the event would call into a
  // destroyed object.
  DoubleRewardCredit() { MiniGame::DoubleRewardReceivedEvent.AddListener({this, &DoubleRewardCredit::OnReceived}); }
  ~DoubleRewardCredit() override {
    MiniGame::DoubleRewardReceivedEvent.RemoveListener({this, &DoubleRewardCredit::OnReceived});
  }

 private:
  void OnReceived(const Zorbel::Base::BigInteger& amount) {
    // The controller is looked up at each event, so it may be created after this component. With
    // none in the scene, the amount is not passed on.
    if (auto* controller = scene().FindObjectOfType<CommonC>(true)) controller->OnDoubleRewardReceived(amount);
  }
};

// A burst of sparks in `colour` where `at` stands, raised by `rise` (the fireworks of a cannon).
void Burst(GameObject* prefab, GameObject& parent, const Transform& at, float rise, Color colour, float reach) {
  if (prefab == nullptr) return;
  // Instances come from a pool and may have been used before, so the distance is set on every
  // burst, before Play. Without a prefab or a SparkBurst on it there is simply no effect.
  auto* sparks = Zorbel::Pool::PoolMgr::Instance().CreateInstance(*prefab).GetComponent<SparkBurst>();
  if (sparks == nullptr) return;
  sparks->Distance = reach;
  sparks->Play(parent, at.position() + Vector3(0.0f, rise, 0.0f), colour);
}

// A cannon: barrel, muzzle, carriage and wheel over the tap area, its caption on a plate under it. A win
// shoots fireworks out of the muzzle, an empty cannon a puff of smoke.
void BuildCannons(SlotLayoutBuilder& ui, GameObject& screen, MiniGame& game, GameObject* burstPrefab) {
  const Palette& colours = screen.scene().engine().assets().sprites().Colors();
  const Color gold = colours.Resolve("gold");
  const Color rose = colours.Resolve("rose");
  const Color smoke = colours.Resolve("stone");
  // The game's own array decides the number, and the layout must hold an element "Cannon0",
  // "Cannon1" and so on for each slot, or Element throws.
  for (std::size_t i = 0; i < game._cannons.size(); ++i) {
    Button& cannon = ui.MakeButton(screen, "Cannon" + std::to_string(i), "FIRE");
    GameObject& body = cannon.gameObject();
    // All cannons share these five elements; being children of the button, their positions are
    // relative to their own cannon.
    for (const char* part : {"CannonBarrel", "CannonMuzzle", "CannonCarriage", "CannonWheel", "CannonPlate"}) {
      ui.MakeImage(body, part);
    }
    GameObject* labelObject = body.Find("Label");
    auto* labelRect = labelObject->GetComponent<RectTransform>();
    const LayoutElement& place = ui.Element("CannonLabel");
    labelRect->SetAnchoredPosition(place.position);
    labelRect->SetSizeDelta(place.size);
    // The parts were added after the button's label, so the label is moved to the end of the
    // children to stand in front of the plate.
    labelObject->transform().SetAsLastSibling();
    Text* label = labelObject->GetComponent<Text>();
    label->fontStyle = TextStyle::Bold;
    // Kept as a pointer so that a burst reads the muzzle's position at the moment of the shot, not
    // the one it had while the screen was being built.
    const Transform* muzzle = &body.Find("CannonMuzzle")->transform();
    auto& picker = body.AddComponent<MiniGamePicker>();
    cannon.onClick.AddListener([&picker] { picker.OnPointerClick(); });
    picker._hookCannonValidClick.AddListener([label] { label->SetText("BOOM!"); });
    // The hooks outlive this function, so they copy the pointers and colours; only the screen is
    // captured by reference, as it lives as long as the cannons below it.
    picker._hookCannonFull.AddListener([=, &screen] {
      label->SetText("WIN!");
      label->color = gold;
      // Two bursts from one muzzle: the gold one 260 up with a reach of 190, the rose one higher
      // at 420 but smaller at 140, so they do not cover each other.
      Burst(burstPrefab, screen, *muzzle, 260.0f, gold, 190.0f);
      Burst(burstPrefab, screen, *muzzle, 420.0f, rose, 140.0f);
    });
    picker._hookCannonEmpty.AddListener([=, &screen] {
      label->SetText("EMPTY");
      label->color = smoke;
      Burst(burstPrefab, screen, *muzzle, 60.0f, smoke, 70.0f);
    });
    picker._hookCannonDisableClick.AddListener([&cannon] { cannon.interactable = false; });
    // Undoes everything the other hooks changed: caption, colour and the button's interactable
    // state. A new hook that alters the cannon's look needs its counterpart here, or the change
    // carries over into the next game.
    picker._hookCannonReset.AddListener([label, &cannon] {
      label->SetText("FIRE");
      label->color = Color::White();
      cannon.interactable = true;
    });
    game._cannons[i] = &picker;
  }
}

// The result: a shade over the game (it takes the taps meant for the cannons) and the card with its
// ribbon, the total by a coin, the doubling and continue buttons.
MiniGamePanel& BuildResultPanel(SlotLayoutBuilder& ui, GameObject& screen) {
  Image& shade = ui.MakeImage(screen, "ResultPanel");
  // MakeImage turns raycasts off, so the shade has to switch them on again to keep taps from the
  // cannons beneath.
  shade.raycastTarget = true;
  GameObject& panelObject = shade.gameObject();
  auto& panel = panelObject.AddComponent<MiniGamePanel>();
  Image& glow = ui.MakeImage(panelObject, "ResultGlow");
  ui.MakeImage(glow.gameObject(), "ResultGlowRays").transform().SetLocalRotation(36.0f);  // ten rays
  for (const char* part : {"ResultCard", "ResultRibbon"}) ui.MakeImage(panelObject, part);
  ui.MakeText(panelObject, "ResultCaption");
  ui.MakeImage(panelObject, "ResultCoin");
  panel._amountText = &ui.MakeText(panelObject, "ResultText");
  // The label passed here is the text shown; "DoubleButton" only names the layout element and the
  // object. The icon added next takes no raycasts, so taps on it still reach the button.
  panel._adButton = &ui.MakeButton(panelObject, "DoubleButton", "DOUBLE IT!");
  ui.MakeImage(panel._adButton->gameObject(), "AdsIconOnButton");
  panel._continueButton = &ui.MakeButton(panelObject, "ContinueButton", "CONTINUE");
  panelObject.SetActive(false);
  return panel;
}

}  // namespace

MiniGame& BuildMiniGame(Scene& scene, GameObject& parent, SlotMachineM& model, const std::filesystem::path& content,
                        GameObject* burstPrefab) {
  // The layout and the builder live only for this call, so nothing created here may keep a
  // reference to either; hooks must copy what they need.
  const ScreenLayout layout =
      ScreenLayout::Load(content / "layout" / "minigame.json", scene.engine().assets().sprites());
  SlotLayoutBuilder ui(scene, layout);
  GameObject& screen = UiFactory::MakeStretched(scene, parent, "MiniGameScreen").gameObject();
  auto& game = screen.AddComponent<MiniGame>();
  game._model = &model;
  game._screen = &screen;
  // The rig is the parent's rectangle, not the mini game's own screen, so moving it carries along
  // whatever else the parent holds.
  game._cameraRig = parent.GetComponent<RectTransform>();
  screen.AddComponent<DoubleRewardCredit>();
  ui.MakeImage(screen, "MiniGameBackdrop").raycastTarget = true;  // catches the taps meant for the slot screen below
  for (const char* cloud : {"Cloud0", "Cloud1", "Cloud2", "Cloud3", "Cloud4", "Cloud5", "Cloud6", "CloudIsland"}) {
    ui.MakeImage(screen, cloud);
  }
  ui.MakeText(screen, "PickHint");
  ui.MakeImage(screen, "TitleRibbon");
  ui.MakeText(screen, "MiniGameTitle");
  ui.MakeImage(screen, "MaxWinPlate");
  ui.MakeText(screen, "MaxWinCaption");
  game._miniGameCoinMax = &ui.MakeText(screen, "MaxWinText");
  game._miniGameBetMultiplierText = &ui.MakeText(screen, "BetMultiplierText");
  ui.MakeImage(screen, "PortionPlate");
  game._miniGameCoinPortionText = &ui.MakeText(screen, "PortionText");
  ui.MakeImage(screen, "CollectedPill");
  ui.MakeText(screen, "CollectedCaption");
  game._miniGameCoinCollected = &ui.MakeText(screen, "CollectedText");
  // One image per slot of the array, from "Chance0" upwards; a slot without its element in the
  // layout throws.
  for (std::size_t i = 0; i < game._miniGameChances.size(); ++i) {
    game._miniGameChances[i] = &ui.MakeImage(screen, "Chance" + std::to_string(i)).gameObject();
  }
  BuildCannons(ui, screen, game, burstPrefab);
  game._miniGamePanel = &BuildResultPanel(ui, screen);
  // Called once the texts, chances, cannons and result panel are all linked, and before the screen
  // is hidden.
  game.InitView();
  screen.SetActive(false);
  return game;
}

// Call once per game, as each call adds both listeners again. They hold the controller by
// reference, so it must live as long as the game can start or end.
void LinkMiniGame(MiniGame& game, CommonV& view, CommonC& controller) {
  // The offset leads from the slot position to the mini game's, with depth dropped: from (0, 0,
  // -10) to (1080, 0, -10) it is (1080, 0).
  const Vector3 offset = view._miniGameCameraPosition - view._slotCameraPosition;
  game._cameraOffset = {offset.x, offset.y};
  game._hookMiniGameStart.AddListener([&controller] { controller.EnterMiniGame(); });
  game._hookMiniGameEnd.AddListener([&controller] { controller.LeaveMiniGame(); });
}

}  // namespace GameScenes
