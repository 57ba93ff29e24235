// Rect transforms: anchors, pivots, sizes and anchored positions, the canvas root and its scaler, and
// screen <-> rectangle conversions.
#include "platform/ui/rect_transform_utility.h"
#include "platform/world/camera.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

// Checks how anchors, pivot, size delta and anchored position combine into a rectangle, first
// under a plain parent, then through resizing, reparenting, canvas scaling and screen mapping. Two
// rules give most of the expected numbers: the size is the anchors' share of the parent plus the
// size delta, and the local position is the anchor point in the parent's space plus the anchored
// position. Rectangles are measured from their own pivot, so a 200 by 100 panel with a centred
// pivot has its lower-left corner at (-100, -50). After a change to the screen or the scaler, a
// layout pass has to run before results are read.
void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(RectTransform, RectFollowsAnchorsPivotAndSizeDelta) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& panel = f.MakeRect(canvas.gameObject(), "panel", {200, 100});
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta;
    Rect expected;
  };
  // The origin is minus the pivot times the size. With the margin, the width is 200 - 20 = 180 and
  // the left edge -0.5 * 180 = -90. In the last case the anchors cover half the width, so 0.5 *
  // 200 + 10 = 110, and a pivot of (0, 0) puts the origin at (0, 0).
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {-20, -10, 40, 20}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {0, 0, 40, 20}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {40, 20}, {-40, -20, 40, 20}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -50, 200, 100}},    // stretched: parent's size
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {-90, -45, 180, 90}},  // stretched with a margin
      {{0, 0}, {0.5f, 1}, {0, 0}, {10, 0}, {0, 0, 110, 100}},
  };
  for (const Case& c : cases) {
    // The children pile up under one panel, but no layout group is there to arrange them, so each
    // rectangle depends only on its own case.
    RectTransform& child = f.MakeRect(panel.gameObject(), "child", c.sizeDelta, {}, c.anchorMin, c.anchorMax, c.pivot);
    EXPECT_EQ(child.rect(), c.expected);
  }
}

TEST(RectTransform, KeepsItsAnchoredPositionWhenTheParentResizes) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& panel = f.MakeRect(canvas.gameObject(), "panel", {200, 100});
  // A badge pinned 10 px inside the panel's top-right corner.
  RectTransform& badge = f.MakeRect(panel.gameObject(), "badge", {20, 20}, {-10, -10}, {1, 1}, {1, 1}, {1, 1});
  // The panel's top-right corner is (100, 50) from its centre, and the badge's own top-right pivot
  // sits 10 inside it on both axes.
  ExpectNear(badge.transform().localPosition().xy(), {90, 40});

  // The corner moves from (100, 50) to (200, 150). The anchored offset stays at -10 and the local
  // position follows the corner.
  panel.SetSizeDelta({400, 300});
  ExpectNear(badge.anchoredPosition(), {-10, -10});
  ExpectNear(badge.transform().localPosition().xy(), {190, 140});
  // Index 0 is the bottom-left corner and index 2 the top-right, 20 units apart on each axis. No
  // scaler is attached here, so canvas units and world units match and local offsets can be added
  // to the panel's world position.
  auto corners = badge.GetWorldCorners();
  Vector3 panelCentre = panel.transform().position();
  ExpectNear(corners[2].xy(), panelCentre.xy() + Vector2{190, 140});  // top-right corner
  ExpectNear(corners[0].xy(), panelCentre.xy() + Vector2{170, 120});  // bottom-left corner
}

TEST(RectTransform, SettingTheLocalPositionMovesTheAnchoredPosition) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& panel = f.MakeRect(canvas.gameObject(), "panel", {200, 100});
  RectTransform& item = f.MakeRect(panel.gameObject(), "item", {20, 20}, {5, 5}, {0, 0}, {0, 0});
  item.transform().SetLocalPosition({-50, -20, 0});
  ExpectNear(item.anchoredPosition(), {50, 30});  // the anchor reference is the parent's corner (-100, -50)
  // Changing anchors or pivot keeps the anchored position.
  item.SetAnchors({1, 1}, {1, 1});
  ExpectNear(item.anchoredPosition(), {50, 30});
  // The reference is now the parent's top-right corner, so (100, 50) + (50, 30) gives (150, 80):
  // the element moves while its anchored position stays.
  ExpectNear(item.transform().localPosition().xy(), {150, 80});
}

TEST(RectTransform, ReparentedElementKeepsTheLocalPositionItIsGiven) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& left = f.MakeRect(canvas.gameObject(), "left", {100, 100}, {-100, 0});
  RectTransform& right = f.MakeRect(canvas.gameObject(), "right", {300, 300}, {100, 0});
  RectTransform& item = f.MakeRect(left.gameObject(), "item", {10, 10}, {0, 0}, {0, 0}, {0, 0});
  item.gameObject().SetParent(&right.gameObject(), false);
  // Set after the reparenting, because a local position is relative to the current parent.
  item.transform().SetLocalPosition({7, 8, 0});
  // The layout pass must not push the item back to where its old anchored position would put it.
  // The anchored position follows the local one instead: 7 + 150 = 157 and 8 + 150 = 158.
  canvas.UpdateLayout();
  ExpectNear(item.transform().localPosition().xy(), {7, 8});
  ExpectNear(item.anchoredPosition(), {157, 158});  // right's lower-left corner is (-150, -150)
}

TEST(RectTransform, ReparentingKeepsTheAnchoredPositionOrTheWorldPosition) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& small = f.MakeRect(canvas.gameObject(), "small", {100, 100}, {-100, 0});
  RectTransform& large = f.MakeRect(canvas.gameObject(), "large", {300, 300}, {100, 0});
  // Pinned 10 units inside the lower-left corner of its parent.
  RectTransform& item = f.MakeRect(small.gameObject(), "item", {10, 10}, {10, 10}, {0, 0}, {0, 0});
  item.gameObject().SetParent(&large.gameObject(), false);  // local values kept: the same anchored offset
  ExpectNear(item.anchoredPosition(), {10, 10});
  // The lower-left corner of "large" is (-150, -150) from its centre, and 10 inside that is -140.
  ExpectNear(item.transform().localPosition().xy(), {-140, -140});

  Vector3 world = item.transform().position();
  item.gameObject().SetParent(&small.gameObject(), true);  // world position kept
  ExpectNear(item.transform().position().xy(), world.xy());
  // On the canvas the item stays at (100, 0) + (-140, -140) = (-40, -140). Measured from (-150,
  // -50) that is (110, -90), so keeping the world position means rewriting the anchored one.
  ExpectNear(item.anchoredPosition(), {110, -90});  // from small's lower-left corner (-150, -50) on the canvas
}

TEST(RectTransform, SetSizeWithCurrentAnchorsAdjustsSizeDelta) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& panel = f.MakeRect(canvas.gameObject(), "panel", {200, 100});
  RectTransform& bar = f.MakeRect(panel.gameObject(), "bar", {0, 0}, {}, {0, 0}, {1, 1});
  // The anchors already supply the parent's 200, so a width of 150 needs a size delta of 150 - 200
  // = -50. The other axis is left alone.
  bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
  EXPECT_FLOAT_EQ(bar.rect().width, 150);
  EXPECT_FLOAT_EQ(bar.sizeDelta().x, -50);
  EXPECT_FLOAT_EQ(bar.rect().height, 100);
}

TEST(CanvasLayout, OverlayRootCoversTheScreenScaledByTheScaler) {
  EngineFixture f(540, 960);
  Canvas& canvas = f.MakeOverlayCanvas();
  CanvasScaler& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
  scaler.referenceResolution = {1080, 1920};
  // A match of 0 takes the factor from the width alone: 540 / 1080 = 0.5.
  scaler.matchWidthOrHeight = 0;
  canvas.UpdateLayout();
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
  RectTransform& root = *canvas.GetComponent<RectTransform>();
  EXPECT_EQ(root.rect().size(), (Vector2{1080, 1920}));
  // A button anchored to the bottom centre, 100 canvas units up, sits 50 screen pixels up.
  RectTransform& button = f.MakeRect(canvas.gameObject(), "button", {200, 80}, {0, 100}, {0.5f, 0}, {0.5f, 0});
  // World positions on an overlay canvas are screen pixels: half of 540 across, and 100 units *
  // 0.5 up.
  ExpectNear(button.transform().position().xy(), {270, 50});

  // A wider screen with the match on height: the factor follows the height.
  f.engine().screen().SetSize(1200, 960);
  scaler.matchWidthOrHeight = 1;
  // The height gives 960 / 1920 = 0.5, where the width would have given about 1.11. The root then
  // spans 1200 / 0.5 = 2400 units, and the button's bottom-centre anchor moves to pixel 600.
  canvas.UpdateLayout();
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
  EXPECT_EQ(root.rect().size(), (Vector2{2400, 1920}));
  ExpectNear(button.transform().position().xy(), {600, 50});
}

TEST(CanvasLayout, EachEngineLaysItsCanvasesOutOnItsOwnScreen) {
  EngineFixture phone(540, 960);
  EngineFixture tablet(1536, 2048);
  Canvas& small = phone.MakeOverlayCanvas();
  Canvas& large = tablet.MakeOverlayCanvas();
  // Both engines are alive before either layout runs, so a screen size shared between them would
  // make the two roots come out the same.
  small.UpdateLayout();
  large.UpdateLayout();
  EXPECT_EQ(small.GetComponent<RectTransform>()->rect().size(), (Vector2{540, 960}));
  EXPECT_EQ(large.GetComponent<RectTransform>()->rect().size(), (Vector2{1536, 2048}));
  Camera& camera = tablet.scene().CreateGameObject("camera").AddComponent<Camera>();
  EXPECT_EQ(camera.pixelRect(), Rect(0, 0, 1536, 2048));
}

// Records the size as seen from inside the callback, which shows not only that a change was
// reported but that the new rectangle was already in place by then.
class ResizeLog : public Component, public IRectTransformDimensionsChange {
 public:
  void OnRectTransformDimensionsChange() override { sizes.push_back(GetComponent<RectTransform>()->rect().size()); }
  std::vector<Vector2> sizes;
};

TEST(CanvasLayout, ElementsHearWhenTheirRectangleChangesSize) {
  EngineFixture f(540, 960);
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& safeArea = f.MakeRect(canvas.gameObject(), "safe area", {0, 0}, {}, {0, 0}, {1, 1});
  ResizeLog& stretched = safeArea.gameObject().AddComponent<ResizeLog>();
  // The badge has point anchors inside the stretched parent, so a parent resize may move it but
  // cannot change its 50 by 50 size.
  ResizeLog& fixed = f.MakeRect(safeArea.gameObject(), "badge", {50, 50}).gameObject().AddComponent<ResizeLog>();
  Canvas::ForceUpdateCanvases(f.scene());  // the first pass records the sizes
  Canvas::ForceUpdateCanvases(f.scene());
  // Neither the first measurement nor a pass over unchanged sizes counts as a change.
  EXPECT_TRUE(stretched.sizes.empty());
  f.engine().screen().SetSize(600, 800);  // the window was resized
  // The first pass reports 600 by 800 and the second finds nothing new, which is why exactly one
  // entry is expected.
  Canvas::ForceUpdateCanvases(f.scene());
  Canvas::ForceUpdateCanvases(f.scene());
  EXPECT_EQ(stretched.sizes, (std::vector<Vector2>{{600, 800}}));
  EXPECT_TRUE(fixed.sizes.empty());
}

TEST(CanvasLayout, ScalerBlendsWidthAndHeightLogarithmically) {
  EngineFixture f;
  // No Canvas is needed here: the screen size is passed to ComputeScaleFactor as an argument.
  CanvasScaler& scaler = f.scene().CreateGameObject("canvas").AddComponent<CanvasScaler>();
  scaler.referenceResolution = {100, 100};
  scaler.matchWidthOrHeight = 0.5f;
  // The two ratios are 4 and 1. A plain average would give 2.5; blending their logarithms gives
  // the geometric mean, 2.
  EXPECT_NEAR(scaler.ComputeScaleFactor({400, 100}), 2.0f, 1e-5f);  // sqrt(4 * 1)
  // In this mode the fixed factor is returned and the reference resolution and match have no say.
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({400, 100}), 1.5f);
}

TEST(RectTransformUtility, ScreenPointsMapIntoOverlayAndCameraCanvases) {
  EngineFixture f(540, 960);
  Canvas& overlay = f.MakeOverlayCanvas();
  RectTransform& box = f.MakeRect(overlay.gameObject(), "box", {100, 50}, {100, 0});
  Vector2 local;
  // The box's centre is 100 right of the screen's centre, at (370, 480), so this point lies 10
  // right of it and 5 below. The null camera goes with an overlay canvas, where world units are
  // pixels.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {370 + 10, 480 - 5}, nullptr, local));
  ExpectNear(local, {10, -5});
  // The box covers 320..420 by 455..505. This point is one pixel inside the lower-left corner,
  // while x = 420 below is already outside: the right edge is excluded.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {321, 456}, nullptr));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {420, 480}, nullptr));  // right edge

  // A camera canvas: 960 screen pixels show 2 * 4 world units.
  GameObject& cameraObject = f.scene().CreateGameObject("camera");
  // The camera stands away from the origin, so a conversion that left out its position would miss
  // the expected points.
  cameraObject.transform().SetPosition({3, 1, -10});
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.orthographicSize = 4;
  GameObject& canvasObject = f.scene().CreateGameObject("camera canvas");
  Canvas& cameraCanvas = canvasObject.AddComponent<Canvas>();
  cameraCanvas.renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  cameraCanvas.worldCamera = &camera;
  cameraCanvas.planeDistance = 5;
  cameraCanvas.UpdateLayout();
  RectTransform& panel = f.MakeRect(canvasObject, "panel", {100, 100}, {-50, 0});
  // Without a scaler one canvas unit is one screen pixel, which puts the panel's centre at (220,
  // 480) and this point 20 above it.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {270 - 50, 480 + 20}, &camera, local));
  ExpectNear(local, {0, 20});
  Vector2 screen = RectTransformUtility::WorldToScreenPoint(&camera, panel.transform().position());
  ExpectNear(screen, {220, 480});
  // The camera's z of -10 plus the plane distance of 5.
  EXPECT_NEAR(panel.transform().position().z, -5, 1e-4f);
}

}  // namespace
}  // namespace desktop_test
