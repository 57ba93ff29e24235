// The renderer draws small scenes into a software picture; the tests read its pixels.
#include "desktop/sdl_renderer.h"
#include "desktop/software_target.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/world/camera.h"
#include "platform/world/sprite_renderer.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>

#include <climits>

namespace desktop_test {
namespace {

// With this size the centre of the screen is (100, 100), and the offsets in the cases below are
// added to that point.
constexpr int kWidth = 200;
constexpr int kHeight = 200;

// An engine whose frames are drawn into a 200 x 200 picture.
class RenderFixture : public EngineFixture {
 public:
  RenderFixture() : EngineFixture(kWidth, kHeight), target(kWidth, kHeight) {
    auto renderer = std::make_unique<SdlRenderer>(target.renderer());
    // The pointer is taken before the move; from then on the engine owns the renderer.
    sdl = renderer.get();
    engine().SetRenderer(std::move(renderer));
  }

  // The position is measured from the parent's centre to the image's centre: a 100 x 50 image at
  // (0, 0) on the overlay canvas covers x 50 to 150 and y 75 to 125.
  Image& MakeImage(GameObject& parent, const std::string& name, Vector2 size, Vector2 position, Color color) {
    Image& image = MakeRect(parent, name, size, position).gameObject().AddComponent<Image>();
    image.color = color;
    return image;
  }

  // The orthographic size is half of the visible height in world units. At 1, the 200 pixels show
  // 2 units, so one unit is 100 pixels. The camera stands at z -10, in front of the sprites placed
  // around z 0.
  Camera& MakeCamera(float orthographicSize = 1.0f) {
    GameObject& object = scene().CreateGameObject("camera");
    object.SetTag("MainCamera");
    object.transform().SetPosition({0, 0, -10});
    Camera& camera = object.AddComponent<Camera>();
    camera.orthographicSize = orthographicSize;
    camera.backgroundColor = Color(0, 0, 0, 1);
    return camera;
  }

  SpriteRenderer& MakeSprite(const std::string& name, const Sprite& sprite, Vector3 position, Color color) {
    GameObject& object = scene().CreateGameObject(name);
    object.transform().SetPosition(position);
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
    // Only the address is stored, so the caller's Sprite must outlive every frame drawn with it; a
    // temporary must not be passed in.
    renderer.sprite = &sprite;
    renderer.color = color;
    return renderer;
  }

  // Pixel at x from the left and y from the bottom (screen space).
  Color At(int x, int y) const { return target.PixelAt(x, kHeight - 1 - y); }

  SoftwareTarget target;
  SdlRenderer* sdl = nullptr;
};

// Alpha is left out of the comparison. The default tolerance of 0.02 allows about five steps of
// 255 for rounding while blending.
void ExpectColor(Color actual, Color expected, float tolerance = 0.02f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kBlack{0, 0, 0, 1};

// The fill is left at its default, and the tests tell sprites apart by the colour set on each
// SpriteRenderer.
Sprite SquareSprite() {
  Sprite s;
  s.name = "test_square";
  s.shape = SpriteShape::Rect;
  s.width = s.height = 100;  // one world unit at 100 pixels per unit
  return s;
}

TEST(RenderScene, ImageFillsItsRectangleAndNothingElse) {
  RenderFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  f.MakeImage(canvas.gameObject(), "red", {100, 50}, {0, 0}, kRed);
  f.Tick();
  ExpectColor(f.At(100, 100), kRed);
  ExpectColor(f.At(51, 76), kRed);    // just inside the lower-left corner (50, 75)
  ExpectColor(f.At(148, 123), kRed);  // just inside the upper-right corner (150, 125)
  // Two pixels beyond the left edge at 50; the next check is two pixels beyond the top edge at
  // 125.
  ExpectColor(f.At(48, 100), kBlack);
  ExpectColor(f.At(100, 127), kBlack);
}

TEST(RenderScene, CanvasGroupAlphaAndActiveFlagsDecideWhatShows) {
  RenderFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  Image& white = f.MakeImage(canvas.gameObject(), "white", {60, 60}, {-50, 0}, Color::White());
  // Half of white over the black background gives 0.5 in each channel. The group sits on the
  // image's own object, so it must affect that object and not just its children.
  white.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
  Image& hidden = f.MakeImage(canvas.gameObject(), "hidden", {60, 60}, {50, 0}, kRed);
  // Two separate switches are covered: this one turns off the whole object, while SetEnabled below
  // turns off a single component.
  hidden.gameObject().SetActive(false);
  Image& disabled = f.MakeImage(canvas.gameObject(), "disabled", {20, 20}, {0, 60}, kRed);
  disabled.SetEnabled(false);
  f.Tick();
  ExpectColor(f.At(50, 100), {0.5f, 0.5f, 0.5f, 1}, 0.03f);
  ExpectColor(f.At(150, 100), kBlack);
  ExpectColor(f.At(100, 160), kBlack);
}

TEST(RenderScene, LaterSiblingsDrawOnTopAndOverlaysFollowSortingOrder) {
  RenderFixture f;
  Canvas& back = f.MakeOverlayCanvas("back");
  // The canvas called back is made first but has the higher order, and so is drawn last. Drawing
  // in order of creation would let the full-screen green image of the other canvas cover
  // everything.
  back.sortingOrder = 5;
  Canvas& front = f.MakeOverlayCanvas("front");
  front.sortingOrder = -1;
  f.MakeImage(back.gameObject(), "first", {100, 100}, {0, 0}, kRed);
  f.MakeImage(back.gameObject(), "second", {40, 40}, {0, 0}, kBlue);
  f.MakeImage(front.gameObject(), "under", {200, 200}, {0, 0}, Color(0, 1, 0, 1));
  f.Tick();
  // The second image covers 80 to 120 on both axes and the first covers 50 to 150, so (100, 100)
  // sees the later sibling and (60, 60) sees only the earlier one.
  ExpectColor(f.At(100, 100), kBlue);
  ExpectColor(f.At(60, 60), kRed);
  ExpectColor(f.At(10, 10), {0, 1, 0, 1});  // the canvas with the lower order lies below
}

TEST(RenderScene, SpritesSortByLayerThenOrderThenDepth) {
  RenderFixture f;
  f.MakeCamera(1.0f);  // 200 pixels show 2 world units
  Sprite square = SquareSprite();
  // Red is created before blue, so when all the keys are equal blue comes later in the hierarchy
  // and ends up on top.
  SpriteRenderer& red = f.MakeSprite("red", square, {0, 0, 0}, kRed);
  SpriteRenderer& blue = f.MakeSprite("blue", square, {0, 0, 0}, kBlue);
  struct Case {
    int redOrder, blueOrder;
    float redZ, blueZ;
    const char* redLayer;
    Color centre;
  };
  // The list runs from the bottom layer to the top one. In the row with red on "Back" and order 5,
  // blue still wins on "Default" with order 0, because the order is compared only within a layer.
  SortingLayers::SetLayers({"Back", "Default", "Front"});
  const Case cases[] = {
      {1, 0, 0, 0, "Default", kRed},  {0, 1, 0, 0, "Default", kBlue},
      {0, 0, -1, 0, "Default", kRed},  // nearer the camera draws later
      {0, 0, 0, 0, "Default", kBlue},  // equal keys: hierarchy order
      {5, 0, 0, 0, "Back", kBlue},     // the layer decides before the order
      {-5, 0, 0, 0, "Front", kRed},
  };
  for (const Case& c : cases) {
    // The same two sprites serve all the rows, so each row sets every key that varies; a key left
    // out would carry over from the row before.
    red.sortingOrder = c.redOrder;
    blue.sortingOrder = c.blueOrder;
    red.sortingLayerName = c.redLayer;
    red.transform().SetPosition({0, 0, c.redZ});
    blue.transform().SetPosition({0, 0, c.blueZ});
    f.Tick();
    ExpectColor(f.At(100, 100), c.centre);
    // The square covers one world unit: 100 pixels around the centre.
    ExpectColor(f.At(52, 100), c.centre);
    ExpectColor(f.At(45, 100), kBlack);
  }
  // The layer list is shared by the whole program and not held by the fixture, so it is put back
  // for the tests that follow.
  SortingLayers::SetLayers({"Default"});
}

TEST(RenderScene, SpritesFollowRotationScaleAndFlips) {
  RenderFixture f;
  f.MakeCamera(1.0f);
  Sprite triangle = SquareSprite();
  triangle.shape = SpriteShape::Triangle;  // apex at the top centre, base along the bottom
  SpriteRenderer& sprite = f.MakeSprite("arrow", triangle, {0, 0, 0}, kRed);
  struct Case {
    float rotation;
    Vector3 scale;
    bool flipY;
    Vector2 filled;  // pixel offsets from the centre (100 pixels = 1 unit)
    Vector2 empty;
  };
  // A turn counter-clockwise by 90 degrees takes (x, y) to (-y, x), so the base corner at (-40,
  // -45) lands on (45, -40). Turning the 45 degree row's (0, -60) back gives about (-42, -42),
  // inside the base corner, although the point lies outside the unturned square.
  const Case cases[] = {
      {0, {1, 1, 1}, false, {-40, -45}, {-40, 40}},    // base corner filled, upper corner clear
      {0, {1, 1, 1}, true, {-40, 40}, {-40, -45}},     // flipped upside down
      {0, {1, -1, 1}, false, {-40, 40}, {-40, -45}},   // a negative scale mirrors the same way
      {180, {1, 1, 1}, false, {-40, 40}, {-40, -45}},  // half a turn
      {90, {1, 1, 1}, false, {45, -40}, {-45, -40}},   // a quarter turn counter-clockwise: base on the right
      {0, {2, 1, 1}, false, {-90, -45}, {-90, 40}},    // stretched to two units wide
      {45, {1, 1, 1}, false, {0, -60}, {-40, -45}},    // an eighth of a turn: a corner of the base points down
  };
  for (const Case& c : cases) {
    sprite.transform().SetLocalRotation(c.rotation);
    sprite.transform().SetLocalScale(c.scale);
    sprite.flipY = c.flipY;
    f.Tick();
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " flipY " << c.flipY << " scale y " << c.scale.y);
    // The offsets count upwards in y, as At does, so negative values lie below the centre of the
    // screen.
    ExpectColor(f.At(100 + static_cast<int>(c.filled.x), 100 + static_cast<int>(c.filled.y)), kRed);
    ExpectColor(f.At(100 + static_cast<int>(c.empty.x), 100 + static_cast<int>(c.empty.y)), kBlack);
  }
}

TEST(RenderScene, CameraCullsLayersOutsideItsMaskAndHonoursItsViewport) {
  RenderFixture f;
  Camera& camera = f.MakeCamera(1.0f);
  Sprite square = SquareSprite();
  SpriteRenderer& tutorialOnly = f.MakeSprite("tile", square, {0, 0, 0}, kRed);
  tutorialOnly.gameObject().SetLayer(10);
  // Each layer is one bit of the mask. This value shows every layer but 10, which hides the
  // sprite; the mask set next shows layer 10 alone.
  camera.cullingMask = ~(1u << 10);
  f.Tick();
  ExpectColor(f.At(100, 100), kBlack);
  camera.cullingMask = 1u << 10;
  f.Tick();
  ExpectColor(f.At(100, 100), kRed);
  // A camera showing only the left half of the screen draws nothing on the right.
  camera.rect = Rect(0, 0, 0.5f, 1);
  camera.backgroundColor = kBlue;
  f.Tick();
  // The viewport now covers x 0 to 100. Its blue background must stop there, so (150, 100) keeps
  // the black of the empty frame while (10, 10) shows the clear colour.
  ExpectColor(f.At(150, 100), kBlack);
  ExpectColor(f.At(10, 10), kBlue);
}

TEST(RenderScene, CameraCanvasDrawsOverItsCamerasSprites) {
  RenderFixture f;
  Camera& camera = f.MakeCamera(1.0f);
  Sprite square = SquareSprite();
  // A high sorting order ranks the sprite among sprites; it must not lift it above a canvas
  // attached to the same camera.
  f.MakeSprite("world", square, {0, 0, 0}, kRed).sortingOrder = 100;
  GameObject& canvasObject = f.scene().CreateGameObject("hud");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  canvas.renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = &camera;
  f.MakeImage(canvasObject, "badge", {20, 20}, {0, 0}, kBlue);
  f.Tick();
  ExpectColor(f.At(100, 100), kBlue);
  // The badge covers x 90 to 110 and the sprite x 50 to 150, so this point shows that the sprite
  // was drawn and the canvas did not wipe it out.
  ExpectColor(f.At(80, 100), kRed);
}

TEST(RenderScene, FillAmountRevealsPartOfAnImage) {
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 filledPoint;  // offsets from the centre of a 100 x 100 image
    Vector2 emptyPoint;
  };
  // The image covers offsets -50 to 50 on both axes. Horizontal from origin 1 with amount 0.25
  // fills from the right, offsets 25 to 50, so 40 is filled and 0 is not. In the Radial90 row the
  // sweep turns about the lower-left corner: seen from there (10, 40) is 56 degrees up and (40,
  // 10) is 34, on either side of the half-way line at 45.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, true, 0.5f, {-25, 0}, {25, 0}},
      {Image::FillMethod::Horizontal, 1, true, 0.25f, {40, 0}, {0, 0}},
      {Image::FillMethod::Vertical, 0, true, 0.5f, {0, -25}, {0, 25}},
      {Image::FillMethod::Vertical, 1, true, 0.5f, {0, 25}, {0, -25}},
      {Image::FillMethod::Radial360, 0, true, 0.25f, {-25, -25}, {25, -25}},   // from the bottom towards the left
      {Image::FillMethod::Radial360, 0, false, 0.25f, {25, -25}, {-25, -25}},  // ... towards the right
      {Image::FillMethod::Radial360, 2, true, 0.5f, {40, 0}, {-40, 0}},        // from the top, clockwise: right half
      {Image::FillMethod::Radial90, 0, true, 0.5f, {10, 40}, {40, 10}},        // corner sweep from the top edge
      {Image::FillMethod::Radial180, 0, true, 0.5f, {-30, 10}, {30, 10}},
  };
  for (const Case& c : cases) {
    // Each row gets its own engine and picture, so no fill setting or pixel survives into the next
    // one.
    RenderFixture f;
    Canvas& canvas = f.MakeOverlayCanvas();
    Image& image = f.MakeImage(canvas.gameObject(), "meter", {100, 100}, {0, 0}, kRed);
    image.type = Image::Type::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.SetFillAmount(c.amount);
    f.Tick();
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin);
    ExpectColor(f.At(100 + static_cast<int>(c.filledPoint.x), 100 + static_cast<int>(c.filledPoint.y)), kRed);
    ExpectColor(f.At(100 + static_cast<int>(c.emptyPoint.x), 100 + static_cast<int>(c.emptyPoint.y)), kBlack);
  }
  RenderFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  Image& empty = f.MakeImage(canvas.gameObject(), "empty", {100, 100}, {0, 0}, kRed);
  empty.type = Image::Type::Filled;
  // An amount below zero is clamped to 0, and an image filled to 0 must draw nothing, not even a
  // thin sliver.
  empty.SetFillAmount(-3);
  EXPECT_FLOAT_EQ(empty.fillAmount(), 0);
  f.Tick();
  ExpectColor(f.At(100, 100), kBlack);
}

TEST(RenderScene, RectMaskClipsItsChildren) {
  RenderFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& viewport = f.MakeRect(canvas.gameObject(), "viewport", {100, 100});
  viewport.gameObject().AddComponent<RectMask2D>();
  // The content would reach from 10 to 190 on both axes, while the mask lets through 50 to 150.
  // The points (30, 30) and (170, 100) are inside the content but outside the mask, so only
  // clipping can leave them black.
  f.MakeImage(viewport.gameObject(), "content", {180, 180}, {0, 0}, kRed);
  f.Tick();
  ExpectColor(f.At(100, 100), kRed);
  ExpectColor(f.At(55, 55), kRed);
  ExpectColor(f.At(30, 30), kBlack);
  ExpectColor(f.At(170, 100), kBlack);
}

// The bounding box of pixels brighter than black (x from the left, y from the bottom).
struct Box {
  // The limits start inside out, so the first lit pixel sets all four of them. If no pixel is lit,
  // xMin stays above xMax, which is what empty() tests.
  int xMin = INT_MAX, yMin = INT_MAX, xMax = INT_MIN, yMax = INT_MIN;
  bool empty() const { return xMin > xMax; }
};

Box LitBox(const RenderFixture& f) {
  Box box;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Color c = f.At(x, y);
      // The three channels are added up, so a faint grey of 0.1 in each does not clearly count as
      // lit; this keeps the weakest edge pixels of the glyphs from widening the box.
      if (c.r + c.g + c.b > 0.3f) {
        box.xMin = std::min(box.xMin, x);
        box.xMax = std::max(box.xMax, x);
        box.yMin = std::min(box.yMin, y);
        box.yMax = std::max(box.yMax, y);
      }
    }
  }
  return box;
}

TEST(RenderScene, TextDrawsInsideItsRectangleAtItsAlignment) {
  RenderFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  // A 160 x 100 rectangle centred on the screen: x 20..180, y 50..150.
  Text& text = f.MakeRect(canvas.gameObject(), "label", {160, 100}).gameObject().AddComponent<Text>();
  text.SetText("Zorbel");
  text.fontSize = 30;
  text.color = Color::White();
  text.alignment = TextAnchor::UpperLeft;
  f.Tick();
  Box upperLeft = LitBox(f);
  // Stops here when nothing was drawn, because the starting values of an empty box would make the
  // measurements below meaningless.
  ASSERT_FALSE(upperLeft.empty());
  EXPECT_GE(upperLeft.xMin, 20);
  EXPECT_LE(upperLeft.xMin, 26);
  EXPECT_LE(upperLeft.yMax, 150);
  // y counts upwards, so upper alignment means the top of the letters lies within 15 pixels of the
  // rectangle's top edge at 150.
  EXPECT_GE(upperLeft.yMax, 135);
  int width = upperLeft.xMax - upperLeft.xMin;
  EXPECT_GT(width, 60);
  EXPECT_LT(width, 110);

  // Writing the field is enough: the next tick has to lay the same text out again, without any
  // call that marks it as changed.
  text.alignment = TextAnchor::LowerRight;
  f.Tick();
  Box lowerRight = LitBox(f);
  EXPECT_LE(lowerRight.xMax, 180);
  EXPECT_GE(lowerRight.xMax, 172);
  EXPECT_GE(lowerRight.yMin, 50);
  EXPECT_LE(lowerRight.yMin, 62);

  text.alignment = TextAnchor::MiddleCenter;
  text.color = Color(1, 1, 1, 0);  // invisible text draws nothing
  f.Tick();
  EXPECT_TRUE(LitBox(f).empty());
}

TEST(RenderScene, TruncatedTextStaysInsideItsRectangle) {
  RenderFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  // The rectangle is 120 x 30 around the centre, x 40 to 160 and y 85 to 115. At size 20 the text
  // needs several lines, which do not fit in that height.
  Text& text = f.MakeRect(canvas.gameObject(), "label", {120, 30}).gameObject().AddComponent<Text>();
  text.SetText("a long text that wraps onto several lines of the label");
  text.fontSize = 20;
  f.Tick();
  Box box = LitBox(f);
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.yMin, 85);
  EXPECT_LE(box.yMax, 115);
  text.verticalOverflow = Text::VerticalOverflow::Overflow;
  f.Tick();
  // With overflow allowed the later lines run on below the rectangle, so the lowest lit pixel
  // falls under its bottom edge at 85. This shows that the text above was really cut.
  EXPECT_LT(LitBox(f).yMin, 80);
}

TEST(RenderScene, BestFitShrinksTheTextUntilItFits) {
  RenderFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  Text& text = f.MakeRect(canvas.gameObject(), "label", {120, 24}).gameObject().AddComponent<Text>();
  text.SetText("1,234,567,890 coins");
  text.fontSize = 40;
  // Horizontal overflow keeps the text on one line, so it cannot be made to fit by wrapping and
  // the size itself has to shrink.
  text.horizontalOverflow = Text::HorizontalOverflow::Overflow;
  text.resizeTextForBestFit = true;
  text.resizeTextMinSize = 6;
  text.alignment = TextAnchor::MiddleCenter;
  f.Tick();
  Box first = LitBox(f);
  ASSERT_FALSE(first.empty());
  EXPECT_GE(first.xMin, 40);  // inside x 40..160, y 88..112
  EXPECT_LE(first.xMax, 160);
  EXPECT_GE(first.yMin, 88);
  EXPECT_LE(first.yMax, 112);
  EXPECT_GT(first.xMax - first.xMin, 80);  // shrunk only as far as needed
  // A second frame with nothing changed must give the same width. If the fitted size were taken as
  // the starting point for the next fit, the text could shrink a little each frame.
  f.Tick();
  Box second = LitBox(f);
  EXPECT_EQ(second.xMin, first.xMin);
  EXPECT_EQ(second.xMax, first.xMax);
}

}  // namespace
}  // namespace desktop_test
