// Scene objects: activation order, templates and copies, deferred destruction and weak handles,
// hierarchy and transforms, look-ups, and scene loading.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/platform/core_test_support.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CoreScene : public ::testing::Test {
 protected:
  std::vector<std::string> journal;  // outlives the engine, whose shutdown still reports
  TempFolder folder;
  Engine engine{SettingsIn(folder)};
  Scene& scene = engine.scene();
};

struct Marker : Component {};
struct SpecialMarker : Marker {};

TEST_F(CoreScene, LifeCycleRunsInFrameOrderAndDestroyWaitsForTheEndOfTheFrame) {
  GameObject& a = scene.CreateGameObject("A");
  a.AddComponent<Recorder>(journal);
  EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable"));

  journal.clear();
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ElementsAre("A.Start", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"));

  journal.clear();
  WeakRef<GameObject> handle(a);
  scene.Destroy(a);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(handle.Get(), &a) << "the object lives until the end of the frame";
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ElementsAre("A.OnDisable", "A.OnDestroy")) << "no Update once destroy was asked for";
  EXPECT_FALSE(handle);
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(CoreScene, ActivationWakesParentsBeforeChildrenAndDisablesTheSubtree) {
  GameObject& parent = scene.CreateGameObject("P");
  parent.SetActive(false);
  GameObject& child = scene.CreateGameObject("C", &parent);
  parent.AddComponent<Recorder>(journal);
  child.AddComponent<Recorder>(journal);
  EXPECT_THAT(journal, IsEmpty()) << "nothing wakes while the object is inactive";
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"));

  journal.clear();
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("P.OnDisable", "C.OnDisable", "P.OnEnable", "C.OnEnable"))
      << "Awake runs only once";
}

TEST_F(CoreScene, DisabledComponentIsAwokenButNotStartedOrUpdated) {
  GameObject& a = scene.CreateGameObject("A");
  auto& recorder = a.AddComponent<Recorder>(journal);
  recorder.SetEnabled(false);
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable"));
  EXPECT_FALSE(recorder.isActiveAndEnabled());

  journal.clear();
  recorder.SetEnabled(true);
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ElementsAre("A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"));
}

TEST_F(CoreScene, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    std::vector<std::string>* journal = nullptr;
    bool spawned = false;
    void Update() override {
      if (spawned) return;
      spawned = true;
      scene().CreateGameObject("Late").AddComponent<Recorder>(*journal);
    }
  };
  scene.CreateGameObject("S").AddComponent<Spawner>().journal = &journal;
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ElementsAre("Late.Awake", "Late.OnEnable"));
  journal.clear();
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ElementsAre("Late.Start", "Late.Update", "Late.LateUpdate"));
}

}  // namespace
}  // namespace core_test
