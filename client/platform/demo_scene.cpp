/*
 * Registers a small demo made of two scenes and the templates they are built from. The first scene
 * starts a clock that reports each second and a loader that brings in the park scene after a wait;
 * the park scene fills a grid with copies of a building template. The builders are only handed
 * over here, and the scenes refer to templates by name, so the names must match.
 */
#include "platform/demo_scene.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/engine_log.h"
#include "platform/graphics/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "platform/world/camera.h"
#include "platform/world/sprite_renderer.h"

namespace Zorbel::Platform {
namespace {

// Reports the game time once per second; kept across scene loads.
class DemoClock : public Component {
 protected:
  void Awake() override { scene().DontDestroyOnLoad(gameObject()); }
  void Start() override { StartCoroutine(Report()); }

 private:
  FrameRoutine Report() {
    // The loop has no end of its own; the routine stops when the component is disabled or
    // destroyed. `seconds` counts finished waits and is not read from the clock.
    for (int seconds = 1;; ++seconds) {
      co_await WaitForSeconds{1.0f};
      Debug::Log(fmt::format("[demo] {} s of game time, frame {}, scene \"{}\" with {} objects", seconds,
                             Time::frameCount(), scene().name(), scene().objectCount()));
    }
  }
};

// Loads the park scene after a while and reports when it has arrived.
class DemoLoader : public Component {
 protected:
  void Start() override { StartCoroutine(LoadLater()); }

 private:
  FrameRoutine LoadLater() {
    // The caption of the first scene names this wait, so change both together.
    co_await WaitForSeconds{3.0f};
    // The callback captures nothing, so it does not depend on this component still existing when
    // the park arrives.
    engine().LoadSceneAsync(DemoParkSceneName)->OnCompleted([] {
      Debug::Log(fmt::format("[demo] scene \"{}\" loaded on frame {}", DemoParkSceneName, Time::frameCount()));
    });
  }
};

// Turns its object slowly.
class DemoSpinner : public Component {
 public:
  float degreesPerSecond = 45.0f;

 protected:
  void Update() override {
    // At 45 degrees per second a frame of 0.02 s turns the object by 0.9 degrees. The step is
    // scaled time, so a time scale of 0 halts the turning.
    transform().SetLocalRotation(transform().localRotation() + degreesPerSecond * Time::deltaTime());
  }
};

// What the scene shows: a camera clearing to `background` and a caption at the top.
void AddView(Scene& scene, const char* background, const std::string& caption) {
  GameObject& cameraObject = scene.CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.orthographicSize = 4.8f;
  // `background` must be a colour text that FromHex accepts, because the result is used directly.
  camera.backgroundColor = *Color::FromHex(background);
  GameObject& canvas = UiFactory::MakeCanvas(scene, "Canvas").gameObject();
  UiFactory::MakeText(scene, canvas, "Caption", caption, {1000, 120}, {0, -120}, 56, TextAnchor::MiddleCenter,
                      {0.5f, 1.0f})
      .fontStyle = TextStyle::Bold;
}

// A sprite of the art set on `object` (nothing is drawn when the art is not loaded).
void AddSprite(GameObject& object, std::string_view sprite) {
  object.AddComponent<SpriteRenderer>().sprite = object.scene().engine().assets().sprites().Find(sprite);
}

}  // namespace

void RegisterDemoContent(Engine& engine) {
  engine.templates().Register("DemoClock", [](GameObject& root) { root.AddComponent<DemoClock>(); });
  engine.templates().Register("DemoBuilding", [](GameObject& root) {
    root.AddComponent<DemoSpinner>();
    root.transform().SetLocalScale({0.7f, 0.7f, 1.0f});
    AddSprite(root, "building_1_1");
    // The roof is a child of the root, so it turns and scales with it and needs no spinner of its
    // own.
    GameObject& roof = root.scene().CreateGameObject("Roof", &root);
    roof.transform().SetLocalPosition({0.0f, 1.0f});
    AddSprite(roof, "icon_coin");
  });

  engine.scenes().Register(DemoSceneName, [](Scene& scene) {
    AddView(scene, "#3A7BC8", "Engine demo: the park loads in 3 s");
    // The clock keeps itself across scene loads, so the park scene does not create another.
    scene.Instantiate("DemoClock");
    GameObject& loader = scene.CreateGameObject("DemoLoader");
    loader.AddComponent<DemoLoader>();
    loader.AddComponent<DemoSpinner>();
    AddSprite(loader, "symbol_7");
  });
  engine.scenes().Register(DemoParkSceneName, [](Scene& scene) {
    AddView(scene, "#5BAF4A", "Engine demo: the park");
    GameObject& park = scene.CreateGameObject("Park");
    // With the scale of 0.7 the grid spacing of 2 becomes 1.4, so the columns stand at x -2.1,
    // -0.7 and 0.7, and the copy at 6 lands on 2.1. The row of four is thus centred on x 0.
    park.transform().SetLocalPosition({-2.1f, -1.4f});
    park.transform().SetLocalScale({0.7f, 0.7f, 1.0f});
    for (int i = 0; i < 9; ++i) {
      GameObject& building = scene.Instantiate("DemoBuilding", &park);
      building.SetName(fmt::format("Building{}", i));
      // Column is the remainder and row the quotient: building 5 gets column 2, row 1, and so the
      // place (4, 2).
      building.transform().SetLocalPosition({static_cast<float>(i % 3) * 2.0f, static_cast<float>(i / 3) * 2.0f});
    }
    // A copy takes the original's name and place: move it beside the grid.
    GameObject& copy = scene.Instantiate(park.GetChild(0), &park);
    // The grid's last column is at x 4, so 6 is the next place in the bottom row.
    copy.transform().SetLocalPosition({6.0f, 0.0f});
  });
}

}  // namespace Zorbel::Platform
