// Building UI in code.
#include "platform/asset_libraries.h"
#include "platform/input/pointer_input.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_factory.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

// Builds a canvas, a labelled button, a stretched panel and plain images through UiFactory, then
// clicks the button by screen position. Art is loaded first because the factory looks sprites up
// by name while it builds.
TEST(UiFactory, BuildsScaledCanvasesImagesAndLabelledButtons) {
  EngineFixture f(540, 960);
  ASSERT_EQ(f.engine().assets().LoadArt(ZORBEL_CONTENT_DIR), "");
  Canvas& canvas = UiFactory::MakeCanvas(f.scene(), "hud");
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
  Button& button =
      UiFactory::MakeButton(f.scene(), canvas.gameObject(), "buy", "ui_button", "BUY", {200, 80}, {0, 100}, {0.5f, 0});
  Image* image = button.GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite, f.engine().assets().sprites().Find("ui_button"));
  GameObject* label = button.gameObject().Find("Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<Text>()->text(), "BUY");
  // The label is inset by 4 units on each side of the 200 by 80 button.
  EXPECT_EQ(label->GetComponent<RectTransform>()->rect().size(), (Vector2{192, 72}));
  // At a scale of 0.5 the 540 by 960 screen is 1080 by 1920 canvas units, and a margin of 10 on
  // every side leaves 1060 by 1900.
  RectTransform& panel = UiFactory::MakeStretched(f.scene(), canvas.gameObject(), "panel", 10);
  EXPECT_EQ(panel.rect().size(), (Vector2{1060, 1900}));
  EXPECT_EQ(UiFactory::MakeImage(f.scene(), canvas.gameObject(), "plain", "", {10, 10}).sprite, nullptr);
  // The misspelling is deliberate: a sprite name that was not loaded throws instead of giving an
  // image without a picture.
  EXPECT_THROW(UiFactory::MakeImage(f.scene(), canvas.gameObject(), "typo", "ui_buton", {10, 10}), std::out_of_range);

  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  PointerInput input(f.engine());
  input.PointerDown(-1, {270, 50});  // 100 design units up is 50 pixels
  input.PointerUp(-1, {270, 50});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace desktop_test
