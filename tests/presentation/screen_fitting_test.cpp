// Screen fitting and anchoring: the camera size rule, camera and canvas fitters on window resizes,
// the safe area, world <-> UI anchors and canvas size notices.
#include <gtest/gtest.h>

#include "platform/graphics/screen.h"
#include "platform/ui/canvas.h"
#include "platform/world/camera.h"
#include "presentation/dynamic_canvas.h"
#include "presentation/screen_anchors.h"
#include "presentation/screen_fitters.h"
#include "tests/presentation/presentation_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Zorbel::Screen;
using presentation_test::TestEngine;
using Zorbel::Platform::Camera;
using Zorbel::Platform::Rect;
using Zorbel::Platform::Screen;
using Zorbel::Platform::Vector3;

// Wires fitters and anchors by hand, steps the engine and reads back camera sizes, canvas scaling
// and positions. The camera and canvas fitters take their rule from the one ScreenSetUp here, so a
// resize is judged the same way for both. The usual order is to build the objects, run a frame,
// change the screen or a world object, and run another frame before checking. The log capture is
// declared ahead of the engine, so it is constructed first, destroyed last and spans the engine's
// whole life.
class ScreenFittingTest : public ::testing::Test {
 protected:
  // Runs no frame itself: the fitter gets its fields after AddComponent, so callers step the
  // engine once before they read the size.
  Camera& MakeCamera(const char* name, CameraAlignment alignment, Vector3 at) {
    auto& object = test.scene().CreateGameObject(name);
    object.transform().SetPosition(at);
    auto& camera = object.AddComponent<Camera>();
    auto& fitter = object.AddComponent<CamScreenFitter>();
    fitter._screenSetUp = &setUp;
    fitter._cameraAlignment = alignment;
    return camera;
  }
  test_support::LogCapture log;
  TestEngine test;
  ScreenSetUp setUp;
};

// The design is 9:16 at size 6. On 1080 x 2400, height over width is 2.222, 1.25 times the
// design's 1.778, so the size becomes 6 * 1.25 = 7.5 and the visible width is kept. Wider screens
// stay at 6 unless LockWidth is set: 1200 x 1600 then gives 1.333 / 1.778 = 0.75, and 6 * 0.75 =
// 4.5.
TEST_F(ScreenFittingTest, TheCameraSizeKeepsTheDesignedWidthOnTallerScreens) {
  const struct {
    int width, height;
    bool lockWidth, wider;
    float size;
  } cases[] = {
      {1080, 2400, false, false, 7.5f}, {1080, 1920, false, false, 6.0f}, {540, 960, false, false, 6.0f},
      {1200, 1600, false, true, 6.0f},  {1200, 1600, true, true, 4.5f},   {960, 540, false, true, 6.0f},
      {720, 1600, false, false, 7.5f},
  };
  for (const auto& c : cases) {
    setUp.LockWidth = c.lockWidth;
    // LockWidth affects the size alone: 1200 x 1600 counts as wider with and without it, while an
    // exact 9:16 screen does not.
    EXPECT_EQ(setUp.IsScreenWider(c.width, c.height), c.wider) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(setUp.AdjustedCamSize(c.width, c.height), c.size) << c.width << "x" << c.height;
  }
  EXPECT_FLOAT_EQ(setUp.AspectRatio(), 16.0f / 9.0f);
}

TEST_F(ScreenFittingTest, EveryCameraSharingTheSetUpRefitsAndHoldsItsAlignedEdge) {
  Camera& top = MakeCamera("Top", CameraAlignment::TOP, {0, 0, -10});
  Camera& bottom = MakeCamera("Bottom", CameraAlignment::BOTTOM, {20, 0, -10});
  Camera& centred = MakeCamera("Centred", CameraAlignment::NONE, {40, 0, -10});
  test.Run(1);
  for (Camera* camera : {&top, &bottom, &centred}) EXPECT_FLOAT_EQ(camera->orthographicSize, 6.0f);
  test.engine().screen().SetSize(720, 1600);  // taller than 9:16
  test.Run(1);
  for (Camera* camera : {&top, &bottom, &centred}) EXPECT_FLOAT_EQ(camera->orthographicSize, 7.5f) << camera->name();
  // At size 7.5 the top camera has to sit at y = -1.5 for its upper edge to stay at 6, and the
  // bottom one at y = 1.5.
  EXPECT_FLOAT_EQ(top.WorldBounds().yMax(), 6.0f);  // top edge where the design put it
  EXPECT_FLOAT_EQ(bottom.WorldBounds().yMin(), -6.0f);
  EXPECT_FLOAT_EQ(centred.transform().position().y, 0.0f);
  test.engine().screen().SetSize(960, 540);  // wider: the whole design height shows, centred
  test.Run(1);
  // A camera that kept its shift of 1.5 from the tall screen would fail here.
  for (Camera* camera : {&top, &bottom, &centred}) {
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6.0f);
    EXPECT_FLOAT_EQ(camera->transform().position().y, 0.0f);
  }
}

TEST_F(ScreenFittingTest, TheCanvasMatchesHeightOnWiderScreensAndWidthOtherwise) {
  auto& object = test.scene().CreateGameObject("Canvas");
  object.AddComponent<Zorbel::Platform::RectTransform>();
  object.AddComponent<Zorbel::Platform::Canvas>();
  auto& scaler = object.AddComponent<Zorbel::Platform::CanvasScaler>();
  auto& fitter = object.AddComponent<UIScreenFitter>();
  fitter._screenSetUp = &setUp;
  // 0.5 is neither of the fitter's two answers, so the 0 read after the frame shows that the
  // fitter wrote it.
  scaler.matchWidthOrHeight = 0.5f;
  test.Run(1);
  EXPECT_EQ(scaler.matchWidthOrHeight, 0.0f);
  // 1200 x 1600 is portrait but still wider than the design (1.33 against 1.78), so it matches
  // height.
  for (auto [width, height, match] : {std::tuple{960, 540, 1.0f}, {1080, 1920, 0.0f}, {1200, 1600, 1.0f}}) {
    test.engine().screen().SetSize(width, height);
    test.Run(1);
    EXPECT_EQ(scaler.matchWidthOrHeight, match) << width << "x" << height;
  }
}

TEST_F(ScreenFittingTest, TheSafeAreaPanelIsAnchoredToTheSafeFractionOfTheScreen) {
  test.engine().screen().SetSize(1000, 2000);
  test.engine().screen().SetSafeArea(Rect(0, 100, 1000, 1800));
  auto& panel = test.MakeUi("Safe");
  // The anchors are read with no frame in between, so adding the component must be enough to apply
  // them: 100 / 2000 = 0.05 and (100 + 1800) / 2000 = 0.95.
  panel.AddComponent<UISafeArea>();
  auto* rect = panel.GetComponent<Zorbel::Platform::RectTransform>();
  EXPECT_FLOAT_EQ(rect->anchorMin().y, 0.05f);
  EXPECT_FLOAT_EQ(rect->anchorMax().y, 0.95f);
  EXPECT_FLOAT_EQ(rect->anchorMax().x, 1.0f);
}

TEST_F(ScreenFittingTest, AHeldUIAnchorFollowsItsWorldObjectWithOneRoutineUntilReleased) {
  auto& cameraObject = test.scene().CreateGameObject("Main");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.orthographicSize = 4.8f;  // 100 pixels per unit on 540 x 960
  auto& building = test.scene().CreateGameObject("Building");
  auto& label = test.MakeUi("Label");
  auto& anchor = label.AddComponent<UIAnchorToWorld>();
  anchor._worldAnchor = &building;
  anchor._anchorOffSet = {0, 1, 0};
  test.Run(1);
  // Holding twice must add one routine to this baseline, not two.
  const std::size_t routines = test.engine().routines().Count();
  anchor.HoldAnchor();
  anchor.HoldAnchor();
  EXPECT_EQ(test.engine().routines().Count(), routines + 1);
  // The building at (1, 0) plus the offset (0, 1) is world (1, 1); from the screen centre (270,
  // 480) at 100 pixels per unit that is (370, 580).
  building.transform().SetPosition({1, 0, 0});
  test.Run(1);
  EXPECT_NEAR(label.transform().position().x, 370.0f, 0.01f);
  EXPECT_NEAR(label.transform().position().y, 580.0f, 0.01f);
  anchor.ReleaseAnchor();
  EXPECT_FALSE(anchor.IsHolding());
  building.transform().SetPosition({-1, 0, 0});
  // A label still following would move to x = 170.
  test.Run(1);
  EXPECT_NEAR(label.transform().position().x, 370.0f, 0.01f);

  auto& marker = test.scene().CreateGameObject("Marker");
  marker.transform().SetPosition({0, 0, 3});
  auto& follower = marker.AddComponent<WorldAnchorToUI>();
  follower._uiAnchor = label.GetComponent<Zorbel::Platform::RectTransform>();
  test.Run(1);
  // The way back: pixel (370, 580) becomes world (1, 1), while the marker keeps its own depth of
  // 3.
  follower.RepositionWorldObject();
  EXPECT_NEAR(marker.transform().position().x, 1.0f, 0.01f);
  EXPECT_NEAR(marker.transform().position().y, 1.0f, 0.01f);
  EXPECT_EQ(marker.transform().position().z, 3.0f);
  follower._anchorOffSet = {0, 0, 1};
  follower.HoldAnchor();
  test.Run(3);
  EXPECT_EQ(marker.transform().position().z, 4.0f);  // held: one depth, not one more each frame
  follower.ReleaseAnchor();

  auto& lost = test.MakeUi("Lost").AddComponent<UIAnchorToWorld>();
  test.Run(1);
  (void)lost;
  EXPECT_EQ(log.Warnings().back(), "Lost's world anchor not found.");
}

TEST_F(ScreenFittingTest, ASizeNoticeReachesEveryDynamicCanvasBelowHiddenOnesIncluded) {
  auto& root = test.MakeUi("Panel");
  auto& update = root.AddComponent<CanvasSizeUpdate>();
  // Full-stretch anchors with no size delta tie the panel's size to the canvas, so the later
  // window resize changes the panel too.
  root.GetComponent<Zorbel::Platform::RectTransform>()->SetAnchors({0, 0}, {1, 1});
  root.GetComponent<Zorbel::Platform::RectTransform>()->SetSizeDelta({0, 0});
  auto& hidden = test.MakeUi("Hidden");
  hidden.transform().SetParent(&root.transform(), false);
  hidden.SetActive(false);
  int heard = 0;
  for (auto* object : {&root, &hidden}) {
    object->AddComponent<CanvasOnResize>()._hookOnCanvasResize.AddListener([&] { ++heard; });
  }
  Zorbel::Platform::Canvas::ForceUpdateCanvases(test.scene());  // the layout pass of a drawn frame
  update.ForceUpdate();
  EXPECT_EQ(heard, 2);
  test.engine().screen().SetSize(600, 1000);  // the canvas follows the window, and the stretched panel with it
  // No ForceUpdate this time: the layout pass itself must notice the new size and reach both
  // listeners again.
  Zorbel::Platform::Canvas::ForceUpdateCanvases(test.scene());
  EXPECT_EQ(heard, 4);
}

}  // namespace
