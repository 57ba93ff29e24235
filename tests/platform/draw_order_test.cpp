// The frame's draw order, and hit tests that walk it backwards: what is drawn last is hit first.
#include "platform/draw_order.h"
#include "platform/graphics/sprite.h"
#include "tests/platform/pointer_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop_test {
namespace {

// Shared by every renderer that MakeSprite builds. They keep its address, so it lives at namespace
// scope and outlasts each test's engine.
const Sprite kTile{};

// Adds named cameras, overlapping sprites and a text form of the draw order to the pointer
// fixture. Sprites sit at world (0, 0), which the camera shows at pixel (100, 100), so one raycast
// there meets all of them.
class DrawOrderFixture : public PointerFixture {
 public:
  // MakeCamera names each camera "camera", so the rename is what lets Steps tell two cameras
  // apart.
  Camera& MakeCameraAt(const std::string& name, float depth) {
    Camera& camera = MakeCamera();
    camera.gameObject().SetName(name);
    camera.depth = depth;
    return camera;
  }
  // The collider makes the sprite hittable. As x and y stay 0, sprites differ only by
  // sortingOrder, z and the order they were made in.
  SpriteRenderer& MakeSprite(const std::string& name, int sortingOrder, float z = 0, GameObject* parent = nullptr) {
    GameObject& object = scene().CreateGameObject(name, parent);
    object.transform().SetPosition({0, 0, z});
    object.AddComponent<BoxCollider2D>();
    SpriteRenderer& sprite = object.AddComponent<SpriteRenderer>();
    sprite.sprite = &kTile;
    sprite.size = {1, 1};
    sprite.sortingOrder = sortingOrder;
    return sprite;
  }
  // "<kind>:<object>" for every step.
  std::vector<std::string> Steps() {
    std::vector<std::string> out;
    for (const DrawOrder::Step& step : engine().drawOrder().steps()) {
      // Indexed by the numeric value of step.kind, so these names must keep the order and the
      // count of that enum's values.
      static const char* kinds[] = {"begin", "sprite", "particles", "skeleton", "canvas", "end"};
      out.push_back(std::string(kinds[static_cast<int>(step.kind)]) + ":" + step.component->gameObject().name());
    }
    return out;
  }
};

TEST(DrawOrder, CamerasByDepthWithSortedWorldItemsThenTheirCanvasesThenOverlays) {
  DrawOrderFixture f;
  Camera& front = f.MakeCameraAt("front", 1);
  Camera& back = f.MakeCameraAt("back", 0);
  // Sorting order decides first, then distance from the camera at z -10: far (order 0, z 2), near
  // (order 0, z -1), then high (order 5), whatever order they were made in.
  f.MakeSprite("high", 5);
  f.MakeSprite("far", 0, 2);
  f.MakeSprite("near", 0, -1);
  // An inactive object gives no step, even with the highest sorting order here.
  f.MakeSprite("hidden", 9).gameObject().SetActive(false);
  Canvas& overlay = f.MakeOverlayCanvas("overlay");
  // Places overlay after underlay although it was made first: the sorting order outranks creation
  // order.
  overlay.sortingOrder = 1;
  f.MakeOverlayCanvas("underlay");
  Canvas& hud = f.MakeOverlayCanvas("hud");
  hud.renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  hud.worldCamera = &back;
  Canvas& orphan = f.MakeOverlayCanvas("orphan");  // its camera is off: drawn as an overlay
  orphan.renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  orphan.worldCamera = &front;
  orphan.sortingOrder = 2;
  // With front off, its begin and end steps vanish and orphan joins the overlays, where its order
  // 2 puts it behind overlay's 1.
  front.SetEnabled(false);

  EXPECT_EQ(f.Steps(), (std::vector<std::string>{"begin:back", "sprite:far", "sprite:near", "sprite:high", "canvas:hud",
                                                 "end:back", "canvas:underlay", "canvas:overlay", "canvas:orphan"}));
  // Now orphan is drawn between front's begin and end, so ahead of both overlays despite its
  // higher order: sorting orders only compete within one group. The world sprites appear once per
  // camera.
  front.SetEnabled(true);
  EXPECT_EQ(f.Steps(), (std::vector<std::string>{"begin:back", "sprite:far", "sprite:near", "sprite:high", "canvas:hud",
                                                 "end:back", "begin:front", "sprite:far", "sprite:near", "sprite:high",
                                                 "canvas:orphan", "end:front", "canvas:underlay", "canvas:overlay"}));
}

TEST(DrawOrder, WorldHitsFollowTheDrawOrderAndTiesGoToTheLaterSibling) {
  DrawOrderFixture f;
  f.MakeCameraAt("camera", 0);
  f.MakeSprite("first", 0);
  f.MakeSprite("second", 0);  // same sorting: drawn after the first, so on top
  EXPECT_EQ(f.input.Raycast({100, 100}).object->name(), "second");
  // Made last but sorted at -1, so it is drawn first and lies beneath the other two.
  SpriteRenderer& low = f.MakeSprite("raised", -1);
  EXPECT_EQ(f.input.Raycast({100, 100}).object->name(), "second");
  low.sortingOrder = 3;
  EXPECT_EQ(f.input.Raycast({100, 100}).object->name(), "raised");  // between ticks the order is built afresh
}

TEST(DrawOrder, AWorldCanvasSeenByTheFrontCameraIsHitBeforeTheBackCamerasCanvas) {
  DrawOrderFixture f;
  Camera& back = f.MakeCameraAt("back", 0);
  Camera& front = f.MakeCameraAt("front", 1);
  front.clearFlags = Camera::ClearFlags::Nothing;
  Canvas& hud = f.MakeOverlayCanvas("hud");
  hud.renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  hud.worldCamera = &back;
  // Covers the whole screen, so the tested pixel lies on both canvases and only the draw order can
  // pick the winner.
  f.MakeImage(hud.gameObject(), "behind", {200, 200}, {});
  Canvas& sign = f.MakeOverlayCanvas("sign");
  sign.renderMode = Canvas::RenderMode::WorldSpace;
  sign.transform().SetPosition({0, 0, 0});
  sign.transform().SetLocalScale({1, 1, 1});
  RectTransform& rect = *sign.GetComponent<RectTransform>();
  // At scale 1 a canvas unit is a world unit: 2 units at 100 pixels each span the 200 pixel
  // screen.
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 2);
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 2);
  f.MakeImage(sign.gameObject(), "front-sign", {2, 2}, {});
  EXPECT_EQ(f.input.Raycast({100, 100}).object->name(), "front-sign");
}

// Hits the pointer at the middle of the screen in the input step of every frame.
class TapEveryFrame : public IInputSource {
 public:
  explicit TapEveryFrame(std::vector<std::string>& hits) : _hits(hits) {}
  // Each poll uses a new PointerInput, so no pointer state carries over, and a miss is logged as
  // "-" to keep one entry per poll.
  void PollInput(Engine& engine) override {
    PointerInput input(engine);
    PointerHit hit = input.Raycast({100, 100});
    _hits.push_back(hit.object ? hit.object->name() : "-");
  }

 private:
  std::vector<std::string>& _hits;
};

// Asks for the draw order at the point in the frame where a real renderer would, and keeps only
// the number of steps.
class CountingRenderer : public IRenderer {
 public:
  void Render(Engine& engine) override { steps = engine.drawOrder().steps().size(); }
  size_t steps = 0;
};

// Input is polled before the frame is drawn, so a tick's hit relies on the order left by the frame
// before. The four entries in hits belong to the four ticks in turn.
TEST(DrawOrder, InsideATickHitsUseTheOrderLastDrawnUntilObjectsAreFreed) {
  DrawOrderFixture f;
  f.MakeCameraAt("camera", 0);
  SpriteRenderer& top = f.MakeSprite("top", 5);
  f.MakeSprite("bottom", 0);
  std::vector<std::string> hits;
  f.engine().SetInputSource(std::make_unique<TapEveryFrame>(hits));
  auto renderer = std::make_unique<CountingRenderer>();
  // The engine takes ownership below, so the count is read through this reference, and only while
  // the renderer is still set.
  CountingRenderer& counting = *renderer;
  f.engine().SetRenderer(std::move(renderer));
  f.Tick();
  EXPECT_EQ(counting.steps, 4u);  // begin, bottom, top, end
  top.sortingOrder = -5;          // changed after the frame was drawn: the next input still sees it on top
  f.Tick();
  f.scene().Destroy(top.gameObject());
  f.Tick();  // going: not hit, freed at the end of this frame
  f.Tick();  // the next input builds the order afresh
  EXPECT_EQ(hits, (std::vector<std::string>{"top", "top", "bottom", "bottom"}));
  // hits is declared after the fixture and dies before it, so the source that refers to it is
  // taken out while hits still exists.
  f.engine().SetInputSource(nullptr);
  f.engine().SetRenderer(nullptr);
}

}  // namespace
}  // namespace desktop_test
