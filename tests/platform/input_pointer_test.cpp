// Pointer routing: the topmost UI element, world colliders through the camera, click / drag
// sequences, hover, and the desktop's SDL event translation.
#include "platform/input/desktop_input.h"
#include "platform/input/input_state.h"
#include "platform/input/keyboard.h"
#include "platform/input/pointer_input.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/screen_notice.h"
#include "platform/ui/text.h"
#include "platform/ui/selectable.h"
#include "platform/world/box_collider_2d.h"
#include "platform/world/camera.h"
#include "platform/world/sprite_renderer.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

// Writes every pointer event it gets as "<object>.<event>".
class PointerLog : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  explicit PointerLog(std::vector<std::string>& log) : _log(log) {}
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnBeginDrag(PointerEventData& e) override { Note("begin-drag"); lastDrag = e.position; }
  void OnDrag(PointerEventData& e) override { Note("drag"); lastDrag = e.position; }
  void OnEndDrag(PointerEventData&) override { Note("end-drag"); }
  Vector2 lastDrag;

 private:
  void Note(const char* what) { _log.push_back(gameObject().name() + "." + what); }
  std::vector<std::string>& _log;
};

class PointerFixture : public EngineFixture {
 public:
  PointerFixture() : EngineFixture(200, 200), input(engine()) {}

  Image& MakeImage(GameObject& parent, const std::string& name, Vector2 size, Vector2 position) {
    return MakeRect(parent, name, size, position).gameObject().AddComponent<Image>();
  }
  GameObject& MakeTile(const std::string& name, Vector3 position, int sortingOrder = 0) {
    GameObject& tile = scene().CreateGameObject(name);
    tile.transform().SetPosition(position);
    tile.AddComponent<BoxCollider2D>();
    tile.AddComponent<SpriteRenderer>().sortingOrder = sortingOrder;
    return tile;
  }
  Camera& MakeCamera() {
    GameObject& object = scene().CreateGameObject("camera");
    object.SetTag("MainCamera");
    object.transform().SetPosition({0, 0, -10});
    Camera& camera = object.AddComponent<Camera>();
    camera.orthographicSize = 1;  // 100 pixels per world unit
    return camera;
  }

  PointerInput input;
  std::vector<std::string> log;
};

TEST(PointerInput, TheTopmostRaycastTargetGetsTheClick) {
  PointerFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  Image& back = f.MakeImage(canvas.gameObject(), "back", {200, 200}, {});
  back.gameObject().AddComponent<PointerLog>(f.log);
  Image& front = f.MakeImage(canvas.gameObject(), "front", {50, 50}, {});
  front.gameObject().AddComponent<PointerLog>(f.log);
  Image& ghost = f.MakeImage(canvas.gameObject(), "ghost", {50, 50}, {});
  ghost.raycastTarget = false;  // drawn on top but lets pointers through
  ghost.gameObject().AddComponent<PointerLog>(f.log);

  f.input.PointerDown(0, {100, 100});
  f.input.PointerUp(0, {100, 100});
  EXPECT_EQ(f.log, (std::vector<std::string>{"front.enter", "front.down", "front.up", "front.click", "front.exit"}));
  f.log.clear();
  f.input.PointerDown(0, {10, 10});
  f.input.PointerUp(0, {10, 10});
  EXPECT_EQ(f.log, (std::vector<std::string>{"back.enter", "back.down", "back.up", "back.click", "back.exit"}));
}

TEST(PointerInput, CanvasGroupsMasksAndInactiveObjectsLetPointersThrough) {
  PointerFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  f.MakeImage(canvas.gameObject(), "back", {200, 200}, {}).gameObject().AddComponent<PointerLog>(f.log);
  Image& blocked = f.MakeImage(canvas.gameObject(), "blocked", {50, 50}, {});
  blocked.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
  Image& hidden = f.MakeImage(canvas.gameObject(), "hidden", {50, 50}, {});
  hidden.gameObject().SetActive(false);
  RectTransform& viewport = f.MakeRect(canvas.gameObject(), "viewport", {20, 20}, {60, 60});
  viewport.gameObject().AddComponent<RectMask2D>();
  f.MakeImage(viewport.gameObject(), "clipped", {200, 200}, {}).gameObject().AddComponent<PointerLog>(f.log);

  EXPECT_EQ(f.input.RaycastUi({100, 100}).object->name(), "back");
  EXPECT_EQ(f.input.RaycastUi({160, 160}).object->name(), "clipped");  // inside the mask
  EXPECT_EQ(f.input.RaycastUi({140, 140}).object->name(), "back");     // the clipped child is not there
}

TEST(PointerInput, ClickReachesTheButtonThroughItsLabelAndOnlyWhenInteractable) {
  PointerFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  Image& background = f.MakeImage(canvas.gameObject(), "button", {100, 40}, {});
  Button& button = background.gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  f.MakeImage(background.gameObject(), "label", {80, 30}, {});

  f.input.PointerDown(-1, {100, 100});
  EXPECT_EQ(button.currentState(), Selectable::State::Pressed);
  EXPECT_EQ(background.tint, button.pressedColor);
  f.input.PointerUp(-1, {100, 100});
  EXPECT_EQ(clicks, 1);

  // Released elsewhere: no click.
  f.input.PointerDown(-1, {100, 100});
  f.input.PointerUp(-1, {10, 10});
  EXPECT_EQ(clicks, 1);

  canvas.gameObject().AddComponent<CanvasGroup>().interactable = false;
  f.input.PointerDown(-1, {100, 100});
  f.input.PointerUp(-1, {100, 100});
  EXPECT_EQ(clicks, 1);
  f.Tick();
  EXPECT_EQ(background.tint, button.disabledColor);
}

TEST(PointerInput, DraggingPastTheThresholdBeginsADragAndCancelsTheClick) {
  PointerFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  PointerLog& card = f.MakeImage(canvas.gameObject(), "card", {200, 200}, {}).gameObject().AddComponent<PointerLog>(f.log);
  f.input.PointerDown(0, {50, 50});
  f.input.PointerMove(0, {55, 50});  // below the threshold: nothing yet
  f.input.PointerMove(0, {70, 50});
  f.input.PointerMove(0, {90, 60});
  f.input.PointerUp(0, {90, 60});
  EXPECT_EQ(f.log, (std::vector<std::string>{"card.enter", "card.down", "card.begin-drag", "card.drag", "card.drag",
                                             "card.up", "card.end-drag", "card.exit"}));
  EXPECT_EQ(card.lastDrag, (Vector2{90, 60}));
}

TEST(PointerInput, MouseHoverSendsEnterAndExitUpAndDownTheHierarchy) {
  PointerFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  Image& panel = f.MakeImage(canvas.gameObject(), "panel", {100, 100}, {});
  panel.gameObject().AddComponent<PointerLog>(f.log);
  f.MakeImage(panel.gameObject(), "icon", {20, 20}, {}).gameObject().AddComponent<PointerLog>(f.log);
  f.input.PointerMove(-1, {70, 70});    // the panel
  f.input.PointerMove(-1, {100, 100});  // its icon: the panel stays hovered
  f.input.PointerMove(-1, {5, 5});      // off both
  EXPECT_EQ(f.log, (std::vector<std::string>{"panel.enter", "icon.enter", "icon.exit", "panel.exit"}));
}

TEST(PointerInput, WithoutUiUnderThePointerWorldCollidersAreHitThroughTheCamera) {
  PointerFixture f;
  Camera& camera = f.MakeCamera();
  f.MakeTile("low", {0.2f, 0, 0}, 0).AddComponent<PointerLog>(f.log);
  f.MakeTile("high", {-0.2f, 0, 0}, 5).AddComponent<PointerLog>(f.log);
  GameObject& culled = f.MakeTile("culled", {0.8f, 0.8f, 0}, 9);
  culled.SetLayer(10);
  camera.cullingMask = ~(1u << 10);

  PointerHit hit = f.input.Raycast({100, 100});  // world (0, 0): both tiles overlap there
  ASSERT_NE(hit.object, nullptr);
  EXPECT_EQ(hit.object->name(), "high");
  EXPECT_EQ(hit.camera, &camera);
  EXPECT_NEAR(hit.worldPosition.x, 0, 1e-4f);
  EXPECT_EQ(f.input.Raycast({135, 100}).object->name(), "low");   // world x 0.35
  EXPECT_EQ(f.input.Raycast({180, 180}).object, nullptr);          // only the culled tile is there

  Canvas& canvas = f.MakeOverlayCanvas();
  f.MakeImage(canvas.gameObject(), "hud", {40, 40}, {});
  EXPECT_EQ(f.input.Raycast({100, 100}).object->name(), "hud");   // UI covers the world

  f.input.PointerDown(0, {135, 100});
  f.input.PointerUp(0, {135, 100});
  EXPECT_EQ(f.log, (std::vector<std::string>{"low.enter", "low.down", "low.up", "low.click", "low.exit"}));
}

TEST(DesktopInput, SdlEventsBecomePointerEventsAndNotices) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  PointerFixture f;
  DesktopInput desktop(f.engine(), nullptr);
  Canvas& canvas = f.MakeOverlayCanvas();
  Image& target = f.MakeImage(canvas.gameObject(), "target", {20, 20}, {-80, 80});  // upper-left corner
  target.gameObject().AddComponent<PointerLog>(f.log);

  auto mouse = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  };
  // Window y grows downwards: (20, 20) is near the upper-left corner.
  desktop.HandleEvent(f.engine(), mouse(SDL_MOUSEBUTTONDOWN, 20, 20));
  desktop.HandleEvent(f.engine(), mouse(SDL_MOUSEBUTTONUP, 20, 20));
  EXPECT_EQ(f.log, (std::vector<std::string>{"target.down", "target.up", "target.click"}));
  EXPECT_EQ(Input::mousePosition(), (Vector2{20, 180}));

  f.log.clear();
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 3;
  finger.tfinger.x = 0.1f;
  finger.tfinger.y = 0.1f;
  desktop.HandleEvent(f.engine(), finger);
  finger.type = SDL_FINGERUP;
  desktop.HandleEvent(f.engine(), finger);
  EXPECT_EQ(f.log, (std::vector<std::string>{"target.enter", "target.down", "target.up", "target.click", "target.exit"}));

  std::vector<bool> focus;
  std::vector<bool> pauses;
  f.engine().application().focusChanged.Add([&](bool v) { focus.push_back(v); });
  f.engine().application().pauseChanged.Add([&](bool v) { pauses.push_back(v); });
  auto window = [](Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
  };
  desktop.HandleEvent(f.engine(), window(SDL_WINDOWEVENT_FOCUS_LOST));
  desktop.HandleEvent(f.engine(), window(SDL_WINDOWEVENT_MINIMIZED));
  desktop.HandleEvent(f.engine(), window(SDL_WINDOWEVENT_RESTORED));
  desktop.HandleEvent(f.engine(), window(SDL_WINDOWEVENT_FOCUS_GAINED));
  desktop.HandleEvent(f.engine(), window(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 500));
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(Screen::width(), 300);
  EXPECT_EQ(Screen::height(), 500);

  int backs = 0;
  int64_t listener = Keyboard::backPressed().Add([&] { ++backs; });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  desktop.HandleEvent(f.engine(), key);
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(f.engine().application().quitRequested());
  Keyboard::backPressed().Remove(listener);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  desktop.PollInput(f.engine());
  EXPECT_TRUE(f.engine().application().quitRequested());
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(DesktopInput, EscapeWithNobodyListeningSaysOnScreenHowToQuitAndTheSecondOneQuits) {
  EngineFixture f;
  DesktopInput desktop(f.engine(), nullptr);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  desktop.HandleEvent(f.engine(), key);
  GameObject* notice = f.scene().Find(ScreenNotice::ObjectName);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->Find("Box/Text")->GetComponent<Text>()->text(), "Press Escape again to quit.");
  EXPECT_EQ(notice->GetComponent<Canvas>()->sortingOrder, ScreenNotice::SortingOrder) << "over everything";
  f.Tick(2.5f);
  f.Tick(0.1f);
  EXPECT_EQ(f.scene().Find(ScreenNotice::ObjectName), nullptr) << "the notice goes with its time";
  EXPECT_FALSE(f.engine().application().quitRequested());
  desktop.HandleEvent(f.engine(), key);
  desktop.HandleEvent(f.engine(), key);
  EXPECT_TRUE(f.engine().application().quitRequested());
}

// Records what the polled pointer state says in each Update.
class PollLog : public Component {
 public:
  explicit PollLog(std::vector<std::string>& log) : _log(log) {}

 protected:
  void Update() override {
    std::string line = std::to_string(engine().clock().frameCount()) + ":";
    if (Input::GetMouseButtonDown(0)) line += " down";
    if (Input::GetMouseButton(0)) line += " held";
    if (Input::GetMouseButtonUp(0)) line += " up";
    _log.push_back(line);
  }

 private:
  std::vector<std::string>& _log;
};

TEST(Input, PollsThePrimaryPointerFrameByFrame) {
  Input::Reset();
  PointerFixture f;
  f.scene().CreateGameObject("swipe").AddComponent<PollLog>(f.log);
  f.Tick();                              // frame 1
  f.input.PointerDown(4, {10, 20});      // a finger between frames: counts for frame 2
  f.input.PointerDown(5, {90, 90});      // a second finger is not the primary pointer
  f.Tick();
  f.input.PointerMove(5, {95, 95});
  f.input.PointerMove(4, {10, 80});
  f.Tick();
  EXPECT_EQ(Input::mousePosition(), (Vector2{10, 80}));
  EXPECT_EQ(Input::touchCount(), 2);
  f.input.PointerUp(5, {95, 95});
  f.Tick();                              // the second finger's release changes nothing
  f.input.PointerUp(4, {10, 80});
  f.Tick();
  f.Tick();
  EXPECT_EQ(f.log, (std::vector<std::string>{"1:", "2: down held", "3: held", "4: held", "5: up", "6:"}));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST(DesktopInput, EscapeWithoutAListenerQuitsOnTheSecondPress) {
  PointerFixture f;
  DesktopInput desktop(f.engine(), nullptr);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  LogCapture capture;
  desktop.HandleEvent(f.engine(), key);
  EXPECT_FALSE(f.engine().application().quitRequested());
  EXPECT_TRUE(capture.Has(LogLevel::Log, "Press Escape again to quit."));
  desktop.HandleEvent(f.engine(), key);
  EXPECT_TRUE(f.engine().application().quitRequested());
}

}  // namespace
}  // namespace desktop_test
