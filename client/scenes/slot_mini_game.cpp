#include "scenes/slot_mini_game.h"

#include <string>

#include "common/common_c.h"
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

class MiniGameLayoutBuilder {
 public:
  MiniGameLayoutBuilder(Scene& scene, const ScreenLayout& layout) : _scene(scene), _layout(layout) {}
  Image& MakeImage(GameObject& parent, const std::string& name) {
    const LayoutElement& e = _layout.Element(name);
    Image& image = UiFactory::MakeImage(_scene, parent, name, e.sprite, e.size, e.position, e.anchor);
    if (e.colour) image.color = *e.colour;
    return image;
  }
  Text& MakeText(GameObject& parent, const std::string& name) {
    const LayoutElement& e = _layout.Element(name);
    Text& text = UiFactory::MakeText(_scene, parent, name, e.text, e.size, e.position, e.fontSize,
                                     TextAnchor::MiddleCenter, e.anchor);
    if (e.colour) text.color = *e.colour;
    if (e.bold) text.fontStyle = TextStyle::Bold;
    return text;
  }
  Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label) {
    const LayoutElement& e = _layout.Element(name);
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

void BuildCannons(MiniGameLayoutBuilder& ui, GameObject& screen, MiniGame& game) {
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

MiniGamePanel& BuildResultPanel(MiniGameLayoutBuilder& ui, GameObject& screen) {
  Image& panelImage = ui.MakeImage(screen, "ResultPanel");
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
  MiniGameLayoutBuilder ui(scene, layout);
  GameObject& screen = UiFactory::MakeStretched(scene, parent, "MiniGameScreen").gameObject();
  auto& game = screen.AddComponent<MiniGame>();
  game._model = &model;
  game._screen = &screen;
  screen.AddComponent<DoubleRewardCredit>();
  ui.MakeImage(screen, "MiniGameBackdrop");  // catches the taps meant for the slot screen below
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

}  // namespace GameScenes
