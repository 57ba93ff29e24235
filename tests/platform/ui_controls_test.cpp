// Sliders, toggles, the horizontal layout group and the scroll area.
#include "platform/input/pointer_input.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

// Puts the slider, toggle, row layout and scroll area through their paces on an overlay canvas
// supplied by the fixture. Tests either call setters directly or send screen points through
// PointerInput, then read back values, rectangles and what the listeners recorded. The pointer
// tests use a 200 by 200 screen, so a centred 100-unit element covers pixels 50 to 150 and
// expected values can be worked out from the pointer's position. A press comes before its moves
// and its release, all under the same pointer id, because a drag is measured against earlier
// points. Each test builds its own fixture, so no state carries over.
TEST(Slider, ClampsRoundsNotifiesAndMovesItsFill) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& track = f.MakeRect(canvas.gameObject(), "spin meter", {200, 20});
  // Full-stretch anchors with a zero size delta start the fill at the track's own 200 by 20, so a
  // narrower width later on is the slider's doing.
  RectTransform& fill = f.MakeRect(track.gameObject(), "fill", {0, 0}, {}, {0, 0}, {1, 1});
  Slider& slider = track.gameObject().AddComponent<Slider>();
  slider.fillRect = &fill;
  std::vector<float> heard;
  slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  // Raising the maximum leaves the value alone and notifies nobody, which is why 20 is the first
  // entry heard. With a minimum of 0, 20 / 50 gives 0.4, and 0.4 of the 200-wide track is 80.
  slider.SetMaxValue(50);
  slider.SetValue(20);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.4f);
  EXPECT_FLOAT_EQ(fill.rect().width, 80);
  slider.SetValue(20);  // unchanged: nobody is told
  slider.SetValue(80);  // clamped
  EXPECT_FLOAT_EQ(slider.value(), 50);
  slider.SetMaxValue(30);  // a lower maximum pulls the value down
  EXPECT_FLOAT_EQ(slider.value(), 30);
  // The silent setter does change the value, but 10 never shows up in the list. The next call
  // rounds 12.6 to 13, which differs from 10 and is therefore heard.
  slider.SetValueWithoutNotify(10);
  slider.wholeNumbers = true;
  slider.SetValue(12.6f);
  EXPECT_FLOAT_EQ(slider.value(), 13);
  EXPECT_EQ(heard, (std::vector<float>{20, 50, 30, 13}));

  // The maximum is still 30, so the range now has no width. The normalized value must come out as
  // 0 rather than as the result of 0 / 0.
  slider.SetMinValue(30);  // an empty range shows as empty
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0);
}

TEST(Slider, PressingAndDraggingSetTheValueFromThePointer) {
  EngineFixture f(200, 200);
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& track = f.MakeRect(canvas.gameObject(), "volume", {100, 20});  // x 50..150
  Slider& slider = track.gameObject().AddComponent<Image>().gameObject().AddComponent<Slider>();
  slider.direction = Slider::Direction::RightToLeft;
  PointerInput input(f.engine());
  // Right to left, the value grows from the right edge at 150: (150 - 75) / 100 is 0.75, and the
  // move to 140 gives 0.1.
  input.PointerDown(-1, {75, 100});
  EXPECT_NEAR(slider.value(), 0.75f, 1e-4f);
  input.PointerMove(-1, {140, 100});
  EXPECT_NEAR(slider.value(), 0.1f, 1e-4f);
  // The drag is still followed off the track and even off the screen; (150 - 400) / 100 is -2.5,
  // which clamps to the minimum.
  input.PointerMove(-1, {400, 100});
  EXPECT_FLOAT_EQ(slider.value(), 0.0f);
  input.PointerUp(-1, {400, 100});
  slider.interactable = false;
  // The same press that gave 0.75 above must now leave the value at 0.
  input.PointerDown(-1, {75, 100});
  EXPECT_FLOAT_EQ(slider.value(), 0.0f);
}

TEST(Toggle, ClickFlipsAndShowsItsCheckmark) {
  EngineFixture f(200, 200);
  Canvas& canvas = f.MakeOverlayCanvas();
  Image& box = f.MakeRect(canvas.gameObject(), "notifications", {40, 40}).gameObject().AddComponent<Image>();
  Image& mark = f.MakeRect(box.gameObject(), "check", {30, 30}).gameObject().AddComponent<Image>();
  Toggle& toggle = box.gameObject().AddComponent<Toggle>();
  toggle.graphic = &mark;
  toggle.SetIsOnWithoutNotify(false);
  std::vector<bool> heard;
  toggle.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  PointerInput input(f.engine());
  // The screen's centre lies in the box (80..120) and also in the mark on top of it (85..115); the
  // toggle on the box still gets the click.
  input.PointerDown(-1, {100, 100});
  input.PointerUp(-1, {100, 100});
  EXPECT_TRUE(toggle.isOn());
  EXPECT_FLOAT_EQ(mark.tint.a, 1);
  toggle.SetIsOn(false);
  EXPECT_FLOAT_EQ(mark.tint.a, 0);
  toggle.SetIsOn(false);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(HorizontalLayoutGroup, PlacesChildrenInARowByAlignmentSkippingIgnoredOnes) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& row = f.MakeRect(canvas.gameObject(), "row", {300, 100});
  HorizontalLayoutGroup& group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
  group.padding = {10, 10, 5, 5};
  group.spacing = 20;
  RectTransform& a = f.MakeRect(row.gameObject(), "price", {50, 40});
  RectTransform& hidden = f.MakeRect(row.gameObject(), "hidden", {70, 40});
  hidden.gameObject().SetActive(false);
  RectTransform& free = f.MakeRect(row.gameObject(), "free", {70, 40});
  free.gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
  RectTransform& b = f.MakeRect(row.gameObject(), "button", {80, 40});
  // Only "price" and "button" count, so there is a single gap of 20. A gap counted for a skipped
  // child would show up here as a wider sum.
  EXPECT_FLOAT_EQ(group.preferredWidth(), 10 + 50 + 20 + 80 + 10);

  struct Case {
    TextAnchor alignment;
    float aLeft, aTop;  // a's left and top edges in the row's local space (row spans -150..150, -50..50)
  };
  // The space inside the padding is 280 by 90. Lower right: the 150-wide run ends at 150 - 10 =
  // 140 and so starts at -10, and children 40 high standing on -50 + 5 = -45 have their top at -5.
  const Case cases[] = {
      {TextAnchor::UpperLeft, -140, 45},
      {TextAnchor::MiddleCenter, -75, 20},  // the 150-wide row centred: (280 - 150) / 2 + 10 - 150
      {TextAnchor::LowerRight, -10, -5},
  };
  for (const Case& c : cases) {
    group.childAlignment = c.alignment;
    group.Rebuild();
    Rect ra = a.rect();
    // The local position is where the pivot sits and the rectangle is measured from that pivot, so
    // their sum is an edge in the row's space.
    Vector3 pa = a.transform().localPosition();
    EXPECT_NEAR(pa.x + ra.xMin(), c.aLeft, 1e-3f) << static_cast<int>(c.alignment);
    EXPECT_NEAR(pa.y + ra.yMax(), c.aTop, 1e-3f) << static_cast<int>(c.alignment);
    Vector3 pb = b.transform().localPosition();
    EXPECT_NEAR(pb.x + b.rect().xMin(), c.aLeft + 50 + 20, 1e-3f);  // the hidden and ignored children take no room
  }

  // The spare width is split equally rather than in proportion, so the 50 and the 80 wide child
  // both gain 65.
  group.childControlWidth = true;
  group.childForceExpandWidth = true;
  group.Rebuild();
  EXPECT_NEAR(a.rect().width, 50 + 65, 1e-3f);  // the spare 130 of the 280 inside the padding, shared
  EXPECT_NEAR(b.rect().width, 80 + 65, 1e-3f);
}

// Scene shared by the scroll tests: a 100 by 100 masked view over a strip 400 high, which leaves
// 400 - 100 = 300 units of vertical travel.
class ScrollFixture : public EngineFixture {
 public:
  // The base class is constructed before the members, so engine() is ready when input is
  // initialized with it.
  ScrollFixture() : EngineFixture(200, 200), input(engine()) {
    Canvas& canvas = MakeOverlayCanvas();
    RectTransform& view = MakeRect(canvas.gameObject(), "shop", {100, 100});  // screen 50..150
    view.gameObject().AddComponent<Image>();
    view.gameObject().AddComponent<RectMask2D>();
    // A tall strip whose top edge sits at the viewport's top.
    strip = &MakeRect(view.gameObject(), "items", {100, 400}, {0, 0}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    scroll = &view.gameObject().AddComponent<ScrollRect>();
    scroll->content = strip;
    scroll->horizontal = false;
  }
  RectTransform* strip = nullptr;
  ScrollRect* scroll = nullptr;
  PointerInput input;
};

TEST(ScrollRect, DraggingMovesTheContentWithinItsEdges) {
  ScrollFixture f;
  EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);  // at the top
  f.input.PointerDown(-1, {100, 60});
  f.input.PointerMove(-1, {110, 90});  // begins the drag
  f.input.PointerMove(-1, {120, 140});
  EXPECT_NEAR(f.strip->anchoredPosition().y, 50, 1e-3f);  // up by the 50 dragged after the drag began
  EXPECT_NEAR(f.strip->anchoredPosition().x, 0, 1e-3f);   // horizontal scrolling is off
  f.input.PointerUp(-1, {120, 140});
  // Three more long drags upwards would lift it by 390: it stops where its bottom meets the view's.
  for (int i = 0; i < 3; ++i) {
    // Each pass lifts the strip by 200 - 70 = 130, because the move to 70 only begins the drag.
    // From 50 the three would reach 440, beyond the 300 of travel. No Tick runs in this test, so
    // the drags alone move the strip.
    f.input.PointerDown(-1, {100, 55});
    f.input.PointerMove(-1, {100, 70});
    f.input.PointerMove(-1, {100, 200});
    f.input.PointerUp(-1, {100, 200});
  }
  EXPECT_NEAR(f.strip->anchoredPosition().y, 300, 1e-3f);  // clamped: the strip's bottom at the view's bottom
  EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
}

TEST(ScrollRect, NormalizedPositionMovesTheContentAndInertiaGlides) {
  ScrollFixture f;
  f.scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(f.strip->anchoredPosition().y, 150, 1e-3f);
  std::vector<Vector2> heard;
  // Added after the jump to the middle, so the list holds only what the drag and the glide report.
  f.scroll->onValueChanged.AddListener([&](Vector2 v) { heard.push_back(v); });
  f.input.PointerDown(-1, {100, 60});
  f.Tick(1.0f / 60);
  // A frame passes after each move so that the drag has a speed to carry on with: 15 units every
  // 1/60 second. Starting from 150, at most 75 units of drag stay well short of the limit at 300,
  // leaving room to glide.
  for (int i = 1; i <= 5; ++i) {
    f.input.PointerMove(-1, {100, 60.0f + 15.0f * static_cast<float>(i)});
    f.Tick(1.0f / 60);
  }
  f.input.PointerUp(-1, {100, 135});
  float released = f.strip->anchoredPosition().y;
  ASSERT_GT(f.scroll->velocity().y, 0);
  f.Tick(1.0f / 60);
  f.Tick(1.0f / 60);
  EXPECT_GT(f.strip->anchoredPosition().y, released);  // glides on after the release
  EXPECT_FALSE(heard.empty());
}

}  // namespace
}  // namespace desktop_test
