#include "platform/demo_scene.h"

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/engine_log.h"

namespace Zorbel::Platform {
namespace {

// Reports the game time once per second; kept across scene loads.
class DemoClock : public Component {
 protected:
  void Awake() override { scene().DontDestroyOnLoad(gameObject()); }
  void Start() override { StartCoroutine(Report()); }

 private:
  FrameRoutine Report() {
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
    co_await WaitForSeconds{3.0f};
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
    transform().SetLocalRotation(transform().localRotation() + degreesPerSecond * Time::deltaTime());
  }
};

}  // namespace

void RegisterDemoContent(Engine& engine) {
  engine.templates().Register("DemoClock", [](GameObject& root) { root.AddComponent<DemoClock>(); });
  engine.templates().Register("DemoBuilding", [](GameObject& root) {
    root.AddComponent<DemoSpinner>();
    GameObject& roof = root.scene().CreateGameObject("Roof", &root);
    roof.transform().SetLocalPosition({0.0f, 1.0f});
  });

  engine.scenes().Register(DemoSceneName, [](Scene& scene) {
    scene.Instantiate("DemoClock");
    scene.CreateGameObject("DemoLoader").AddComponent<DemoLoader>();
  });
  engine.scenes().Register(DemoParkSceneName, [](Scene& scene) {
    GameObject& park = scene.CreateGameObject("Park");
    for (int i = 0; i < 9; ++i) {
      GameObject& building = scene.Instantiate("DemoBuilding", &park);
      building.SetName(fmt::format("Building{}", i));
      building.transform().SetLocalPosition({static_cast<float>(i % 3) * 2.0f, static_cast<float>(i / 3) * 2.0f});
    }
    // A copy takes the original's name and place: move it beside the grid.
    GameObject& copy = scene.Instantiate(park.GetChild(0), &park);
    copy.transform().SetLocalPosition({6.0f, 0.0f});
  });
}

}  // namespace Zorbel::Platform
