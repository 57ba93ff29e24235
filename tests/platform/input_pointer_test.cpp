// Pointer routing: the topmost UI element, world colliders through the camera, click / drag
// sequences and hover.
#include "platform/graphics/screen.h"
#include "platform/input/input_state.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/screen_notice.h"
#include "platform/ui/text.h"
#include "platform/ui/selectable.h"
#include "tests/platform/pointer_test_support.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

// All three images are centred on the 200 by 200 screen. front and ghost span 75 to 125, so (100,
// 100) lies in all of them and (10, 10) in back alone.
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
  // A finger enters with its press and leaves with its release, so every tap is framed by enter
  // and exit, with exit after the click.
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
  // Sits above back at the centre, but its own group takes it out of hit testing.
  blocked.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
  Image& hidden = f.MakeImage(canvas.gameObject(), "hidden", {50, 50}, {});
  hidden.gameObject().SetActive(false);
  // Offset (60, 60) from the centre puts the mask at 150 to 170 on both axes. Its 200 unit child
  // spans 60 to 260, so without the mask the child would also win at (100, 100) and (140, 140).
  RectTransform& viewport = f.MakeRect(canvas.gameObject(), "viewport", {20, 20}, {60, 60});
  viewport.gameObject().AddComponent<RectMask2D>();
  f.MakeImage(viewport.gameObject(), "clipped", {200, 200}, {}).gameObject().AddComponent<PointerLog>(f.log);

  EXPECT_EQ(f.input.RaycastUi({100, 100}).object->name(), "back");
  EXPECT_EQ(f.input.RaycastUi({160, 160}).object->name(), "clipped");  // inside the mask
  EXPECT_EQ(f.input.RaycastUi({140, 140}).object->name(), "back");     // the clipped child is not there
}

// The button spans x 50 to 150 and y 80 to 120, so (100, 100) presses it and (10, 10) is outside.
TEST(PointerInput, ClickReachesTheButtonThroughItsLabelAndOnlyWhenInteractable) {
  PointerFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  Image& background = f.MakeImage(canvas.gameObject(), "button", {100, 40}, {});
  Button& button = background.gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // Lies over the button and has no handler of its own, so the press hits this image and must
  // travel up to the Button on its parent.
  f.MakeImage(background.gameObject(), "label", {80, 30}, {});

  f.input.PointerDown(-1, {100, 100});
  EXPECT_EQ(button.currentState(), Selectable::State::Pressed);
  // The pressed tint shows at once, without a tick.
  EXPECT_EQ(background.tint, button.pressedColor);
  f.input.PointerUp(-1, {100, 100});
  EXPECT_EQ(clicks, 1);

  // Released elsewhere: no click.
  f.input.PointerDown(-1, {100, 100});
  f.input.PointerUp(-1, {10, 10});
  EXPECT_EQ(clicks, 1);

  // The group is on the canvas, so the button has to look at its ancestors and not only at its own
  // object.
  canvas.gameObject().AddComponent<CanvasGroup>().interactable = false;
  f.input.PointerDown(-1, {100, 100});
  f.input.PointerUp(-1, {100, 100});
  EXPECT_EQ(clicks, 1);
  // The click was already refused before this tick; only the disabled tint is read after it.
  f.Tick();
  EXPECT_EQ(background.tint, button.disabledColor);
}

// The card fills the screen, so the pointer stays over it and no exit can interrupt the drag.
TEST(PointerInput, DraggingPastTheThresholdBeginsADragAndCancelsTheClick) {
  PointerFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  PointerLog& card =
      f.MakeImage(canvas.gameObject(), "card", {200, 200}, {}).gameObject().AddComponent<PointerLog>(f.log);
  f.input.PointerDown(0, {50, 50});
  f.input.PointerMove(0, {55, 50});  // below the threshold: nothing yet
  // Now 20 pixels from the press, where 5 were not enough. This one move yields both begin-drag
  // and the first drag; the next move yields the second.
  f.input.PointerMove(0, {70, 50});
  f.input.PointerMove(0, {90, 60});
  f.input.PointerUp(0, {90, 60});
  // The release still sends up, but end-drag takes the place of click.
  EXPECT_EQ(f.log, (std::vector<std::string>{"card.enter", "card.down", "card.begin-drag", "card.drag", "card.drag",
                                             "card.up", "card.end-drag", "card.exit"}));
  EXPECT_EQ(card.lastDrag, (Vector2{90, 60}));
}

// The panel spans 50 to 150 and the icon 90 to 110. As the icon is a child of the panel, moving
// onto it adds an enter without a panel exit, and leaving both reports the child first.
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
  // At (100, 100) both tiles are hit and sorting order 5 wins. Pixel 135 is world x (135 - 100) /
  // 100 = 0.35, past the right edge of high, which is centred on -0.2, but still on low.
  f.MakeTile("low", {0.2f, 0, 0}, 0).AddComponent<PointerLog>(f.log);
  f.MakeTile("high", {-0.2f, 0, 0}, 5).AddComponent<PointerLog>(f.log);
  GameObject& culled = f.MakeTile("culled", {0.8f, 0.8f, 0}, 9);
  culled.SetLayer(10);
  // Clears only the bit of layer 10. What the camera does not draw it does not hit either, even
  // with the highest sorting order, 9.
  camera.cullingMask = ~(1u << 10);

  PointerHit hit = f.input.Raycast({100, 100});  // world (0, 0): both tiles overlap there
  ASSERT_NE(hit.object, nullptr);
  EXPECT_EQ(hit.object->name(), "high");
  EXPECT_EQ(hit.camera, &camera);
  EXPECT_NEAR(hit.worldPosition.x, 0, 1e-4f);
  EXPECT_EQ(f.input.Raycast({135, 100}).object->name(), "low");  // world x 0.35
  EXPECT_EQ(f.input.Raycast({180, 180}).object, nullptr);        // only the culled tile is there

  Canvas& canvas = f.MakeOverlayCanvas();
  f.MakeImage(canvas.gameObject(), "hud", {40, 40}, {});
  EXPECT_EQ(f.input.Raycast({100, 100}).object->name(), "hud");  // UI covers the world

  // The hud image spans 80 to 120, so this press passes it and falls through to the tile.
  f.input.PointerDown(0, {135, 100});
  f.input.PointerUp(0, {135, 100});
  EXPECT_EQ(f.log, (std::vector<std::string>{"low.enter", "low.down", "low.up", "low.click", "low.exit"}));
}

// Records what the polled pointer state says in each Update.
class PollLog : public Component {
 public:
  explicit PollLog(std::vector<std::string>& log) : _log(log) {}

 protected:
  // Writes a line even when no button state is set, so a quiet frame shows as a bare "1:" and no
  // frame can go missing unnoticed.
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
  // The polled state is static and outlives each fixture, so whatever an earlier test left is
  // cleared first.
  Input::Reset();
  PointerFixture f;
  f.scene().CreateGameObject("swipe").AddComponent<PollLog>(f.log);
  f.Tick();                          // frame 1
  f.input.PointerDown(4, {10, 20});  // a finger between frames: counts for frame 2
  f.input.PointerDown(5, {90, 90});  // a second finger is not the primary pointer
  f.Tick();
  f.input.PointerMove(5, {95, 95});
  f.input.PointerMove(4, {10, 80});
  f.Tick();
  // Follows finger 4 and ignores the move of finger 5 to (95, 95), while touchCount below counts
  // both.
  EXPECT_EQ(Input::mousePosition(), (Vector2{10, 80}));
  EXPECT_EQ(Input::touchCount(), 2);
  f.input.PointerUp(5, {95, 95});
  f.Tick();  // the second finger's release changes nothing
  f.input.PointerUp(4, {10, 80});
  f.Tick();
  // One more frame shows that "up" lasts for a single frame.
  f.Tick();
  EXPECT_EQ(f.log, (std::vector<std::string>{"1:", "2: down held", "3: held", "4: held", "5: up", "6:"}));
  EXPECT_EQ(Input::touchCount(), 0);
  // A button that nothing has pressed simply reads as not held.
  EXPECT_FALSE(Input::GetMouseButton(7));
}

}  // namespace
}  // namespace desktop_test
