#include <string>

#include "common/common.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input/pointer_input.h"
#include "platform/graphics/screen.h"
#include "platform/scene.h"
#include "scenes/common_screen.h"

namespace GameScenes {

using namespace Zorbel::Platform;

namespace {

// Plays the game from the login to the main scene and then opens one of the common panels, so
// that their pictures can be taken with --screenshot. Reached only by starting one of the preview
// scenes (--scene); the level-up preview raises the experience on this device only.
class CommonPreview : public Component {
 public:
  enum class Panel { SETTINGS, LEVEL_UP, RATING };
  explicit CommonPreview(Panel panel) : _panel(panel) {}

 protected:
  void Start() override {
    scene().DontDestroyOnLoad(gameObject());
    engine().LoadSceneAsync(LOGIN_SCENE);
  }

  void Update() override {
    if (_done) return;
    auto* view = scene().FindObjectOfType<CommonV>();
    auto* domain = scene().FindObjectOfType<Common>();
    if (view == nullptr || domain == nullptr || view->ShownView() != MainView::SLOTMACHINE || view->IsSwitching())
      return;
    if (view->_dailyLoginPopup && view->_dailyLoginPopup->IsOpen()) {
      // Today's bonus is tapped away first, as a player would.
      PointerInput input(engine());
      const Vector2 centre{engine().screen().width() / 2.0f, engine().screen().height() / 2.0f};
      input.PointerDown(-1, centre);
      input.PointerUp(-1, centre);
      return;
    }
    if (++_quietFrames < 30) return;
    _done = true;
    if (_panel == Panel::SETTINGS) {
      domain->ControllerPart()->OnSettingButtonClicked();
    } else if (_panel == Panel::RATING) {
      domain->ControllerPart()->OpenRateGameEvent().Invoke();
    } else {
      domain->Model()->PlayerXp->SetValue(LEVEL_UP_PREVIEW_XP);
    }
  }

 private:
  // Enough experience for level 6: the panel shows the summed rewards of levels 2 to 6.
  static constexpr int LEVEL_UP_PREVIEW_XP = 125;
  Panel _panel;
  int _quietFrames = 0;
  bool _done = false;
};

}  // namespace

void RegisterCommonPreviewScenes(Engine& engine) {
  engine.scenes().Register(PREVIEW_SETTINGS_SCENE, [](Scene& scene) {
    scene.CreateGameObject("CommonPreview").AddComponent<CommonPreview>(CommonPreview::Panel::SETTINGS);
  });
  engine.scenes().Register(PREVIEW_RATING_SCENE, [](Scene& scene) {
    scene.CreateGameObject("CommonPreview").AddComponent<CommonPreview>(CommonPreview::Panel::RATING);
  });
  engine.scenes().Register(PREVIEW_LEVEL_UP_SCENE, [](Scene& scene) {
    scene.CreateGameObject("CommonPreview").AddComponent<CommonPreview>(CommonPreview::Panel::LEVEL_UP);
  });
}

}  // namespace GameScenes
