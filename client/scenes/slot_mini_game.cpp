#include "scenes/slot_mini_game.h"

#include "scenes/slot_layout_builder.h"

#include <string>

#include "common/common_c.h"
#include "common/common_v.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "scenes/screen_layout.h"
#include "slot/mini_game.h"
#include "slot/slot_machine_m.h"

namespace GameScenes {
namespace {

using namespace Zorbel::Platform;

// Passes the extra coins of a doubling to the scene's common controller, which adds them.
class DoubleRewardCredit : public Component {
 public:
  DoubleRewardCredit() { MiniGame::DoubleRewardReceivedEvent.AddListener({this, &DoubleRewardCredit::OnReceived}); }
  ~DoubleRewardCredit() override {
    MiniGame::DoubleRewardReceivedEvent.RemoveListener({this, &DoubleRewardCredit::OnReceived});
  }

 private:
  void OnReceived(const Zorbel::Base::BigInteger& amount) {
    if (auto* controller = scene().FindObjectOfType<CommonC>(true)) controller->OnDoubleRewardReceived(amount);
  }
};

void BuildCannons(SlotLayoutBuilder& ui, GameObject& screen, MiniGame& game) {
  for (std::size_t i = 0; i < game._cannons.size(); ++i) {
    Button& cannon = ui.MakeButton(screen, "Cannon" + std::to_string(i), "FIRE");
    auto& picker = cannon.gameObject().AddComponent<MiniGamePicker>();
    Text* label = cannon.gameObject().Find("Label")->GetComponent<Text>();
    cannon.onClick.AddListener([&picker] { picker.OnPointerClick(); });
    picker._hookCannonValidClick.AddListener([label] { label->SetText("BOOM"); });
    picker._hookCannonFull.AddListener([label] { label->SetText("WIN!"); });
    picker._hookCannonEmpty.AddListener([label] { label->SetText("EMPTY"); });
    picker._hookCannonDisableClick.AddListener([&cannon] { cannon.interactable = false; });
    picker._hookCannonReset.AddListener([label, &cannon] {
      label->SetText("FIRE");
      cannon.interactable = true;
    });
    game._cannons[i] = &picker;
  }
}

MiniGamePanel& BuildResultPanel(SlotLayoutBuilder& ui, GameObject& screen) {
  Image& panelImage = ui.MakeImage(screen, "ResultPanel");
  panelImage.raycastTarget = true;  // the cannons under the result take no taps
  auto& panel = panelImage.gameObject().AddComponent<MiniGamePanel>();
  ui.MakeText(panelImage.gameObject(), "ResultCaption");
  panel._amountText = &ui.MakeText(panelImage.gameObject(), "ResultText");
  panel._adButton = &ui.MakeButton(panelImage.gameObject(), "DoubleButton", "DOUBLE IT!");
  panel._continueButton = &ui.MakeButton(panelImage.gameObject(), "ContinueButton", "CONTINUE");
  panelImage.gameObject().SetActive(false);
  return panel;
}

}  // namespace

MiniGame& BuildMiniGame(Scene& scene, GameObject& parent, SlotMachineM& model, const std::filesystem::path& content) {
  const ScreenLayout layout =
      ScreenLayout::Load(content / "layout" / "minigame.json", scene.engine().assets().sprites());
  SlotLayoutBuilder ui(scene, layout);
  GameObject& screen = UiFactory::MakeStretched(scene, parent, "MiniGameScreen").gameObject();
  auto& game = screen.AddComponent<MiniGame>();
  game._model = &model;
  game._screen = &screen;
  game._cameraRig = parent.GetComponent<RectTransform>();
  screen.AddComponent<DoubleRewardCredit>();
  ui.MakeImage(screen, "MiniGameBackdrop").raycastTarget = true;  // catches the taps meant for the slot screen below
  ui.MakeText(screen, "MiniGameTitle");
  ui.MakeText(screen, "MaxWinCaption");
  game._miniGameCoinMax = &ui.MakeText(screen, "MaxWinText");
  game._miniGameBetMultiplierText = &ui.MakeText(screen, "BetMultiplierText");
  game._miniGameCoinPortionText = &ui.MakeText(screen, "PortionText");
  ui.MakeText(screen, "CollectedCaption");
  game._miniGameCoinCollected = &ui.MakeText(screen, "CollectedText");
  for (std::size_t i = 0; i < game._miniGameChances.size(); ++i) {
    game._miniGameChances[i] = &ui.MakeImage(screen, "Chance" + std::to_string(i)).gameObject();
  }
  BuildCannons(ui, screen, game);
  game._miniGamePanel = &BuildResultPanel(ui, screen);
  game.InitView();
  screen.SetActive(false);
  return game;
}

void LinkMiniGame(MiniGame& game, CommonV& view, CommonC& controller) {
  const Vector3 offset = view._miniGameCameraPosition - view._slotCameraPosition;
  game._cameraOffset = {offset.x, offset.y};
  game._hookMiniGameStart.AddListener([&controller] { controller.EnterMiniGame(); });
  game._hookMiniGameEnd.AddListener([&controller] { controller.LeaveMiniGame(); });
}

}  // namespace GameScenes
