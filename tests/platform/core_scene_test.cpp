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

// Gives each test a fresh engine over its own temporary folder. Members are destroyed in reverse
// order of declaration, so the engine shuts down while the folder and the journal still exist.
// Keep the engine declared after both.
class CoreScene : public ::testing::Test {
 protected:
  std::vector<std::string> journal;  // outlives the engine, whose shutdown still reports
  TempFolder folder;
  Engine engine{SettingsIn(folder)};
  // Stays valid across scene loads: LoadScene changes the name and contents seen through this same
  // reference.
  Scene& scene = engine.scene();
};

// Empty components that serve only as things to look for. SpecialMarker derives from Marker so
// that look-ups by base type can be checked.
struct Marker : Component {};
struct SpecialMarker : Marker {};

TEST_F(CoreScene, LifeCycleRunsInFrameOrderAndDestroyWaitsForTheEndOfTheFrame) {
  GameObject& a = scene.CreateGameObject("A");
  a.AddComponent<Recorder>(journal);
  // On an active object, AddComponent itself runs Awake and OnEnable; no tick is needed.
  EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable"));

  journal.clear();
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  // Start comes once, just before the first Update, so two ticks give 3 + 2 = 5 entries.
  EXPECT_THAT(journal, ElementsAre("A.Start", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"));

  journal.clear();
  WeakRef<GameObject> handle(a);
  scene.Destroy(a);
  // Destroy only records a request. The callbacks run later, inside the tick.
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(handle.Get(), &a) << "the object lives until the end of the frame";
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ElementsAre("A.OnDisable", "A.OnDestroy")) << "no Update once destroy was asked for";
  EXPECT_FALSE(handle);
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(CoreScene, WhileAliveRunsACallbackOnlyWhileItsOwnerExists) {
  GameObject& a = scene.CreateGameObject("A");
  Recorder& owner = a.AddComponent<Recorder>(journal);
  int calls = 0;
  // The wrapper checks the owner on each call and otherwise returns a default-made value, which is
  // false for bool. The lambda returns true so that a real call can be told from a skipped one.
  auto answer = WhileAlive(&owner, [&](int add) {
    calls += add;
    return true;
  });
  EXPECT_TRUE(answer(2));
  scene.Destroy(a);
  EXPECT_TRUE(answer(3)) << "the owner lives until the end of the frame";
  engine.Tick(0.1f);
  EXPECT_FALSE(answer(4)) << "a call after the owner's end does nothing and answers the default";
  // 2 + 3 = 5: the 4 passed after the owner's end was never added.
  EXPECT_EQ(calls, 5);
}

TEST_F(CoreScene, ActivationWakesParentsBeforeChildrenAndDisablesTheSubtree) {
  GameObject& parent = scene.CreateGameObject("P");
  // Must come before the components are added. On an active object they would wake inside
  // AddComponent, and the order under test would be that of the calls.
  parent.SetActive(false);
  GameObject& child = scene.CreateGameObject("C", &parent);
  parent.AddComponent<Recorder>(journal);
  child.AddComponent<Recorder>(journal);
  EXPECT_THAT(journal, IsEmpty()) << "nothing wakes while the object is inactive";
  // A child keeps its own flag under an inactive parent; only the combined state turns false.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);
  // Each object finishes both Awake and OnEnable before its child begins, so the child can rely on
  // a parent that is fully awake.
  EXPECT_THAT(journal, ElementsAre("P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"));

  journal.clear();
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("P.OnDisable", "C.OnDisable", "P.OnEnable", "C.OnEnable")) << "Awake runs only once";
}

TEST_F(CoreScene, DisabledComponentIsAwokenButNotStartedOrUpdated) {
  GameObject& a = scene.CreateGameObject("A");
  auto& recorder = a.AddComponent<Recorder>(journal);
  // Awake and OnEnable have already run inside AddComponent, so disabling adds only OnDisable.
  // Start is still due, because no tick has passed yet.
  recorder.SetEnabled(false);
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable"));
  EXPECT_FALSE(recorder.isActiveAndEnabled());

  journal.clear();
  recorder.SetEnabled(true);
  engine.Tick(0.1f);
  // Start was postponed, not lost: it runs in the first tick that finds the component enabled,
  // after a second OnEnable.
  EXPECT_THAT(journal, ElementsAre("A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"));
}

TEST_F(CoreScene, ComponentMadeOutsideAddComponentIsRefused) {
  // A component made directly has no object to belong to, so its constructor throws.
  EXPECT_THROW(Marker{}, EngineError);
  struct MakesAnother : Component {
    Marker* made = nullptr;
    // Runs inside the constructor, so the owner must be known before the component is complete.
    // The nested AddComponent must also leave the outer component's owner as it was, which the
    // checks on both owners below confirm.
    MakesAnother() { made = &gameObject().AddComponent<Marker>(); }
  };
  GameObject& a = scene.CreateGameObject("A");
  auto& maker = a.AddComponent<MakesAnother>();
  EXPECT_EQ(&maker.gameObject(), &a);
  EXPECT_EQ(&maker.made->gameObject(), &a) << "a component may add others while it is made";
  EXPECT_EQ(a.components().size(), 2u);
}

TEST_F(CoreScene, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    std::vector<std::string>* journal = nullptr;
    bool spawned = false;
    void Update() override {
      // Without this flag the second tick would spawn another "Late" and add its Awake and
      // OnEnable to the journal.
      if (spawned) return;
      spawned = true;
      scene().CreateGameObject("Late").AddComponent<Recorder>(*journal);
    }
  };
  // The pointer is set after AddComponent returns. That is early enough, as only Update reads it
  // and Update waits for a tick.
  scene.CreateGameObject("S").AddComponent<Spawner>().journal = &journal;
  engine.Tick(0.1f);
  // The new component wakes at once, but the frame that is already running neither starts nor
  // updates it.
  EXPECT_THAT(journal, ElementsAre("Late.Awake", "Late.OnEnable"));
  journal.clear();
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ElementsAre("Late.Start", "Late.Update", "Late.LateUpdate"));
}

// --- Templates and copies ---------------------------------------------------------------------

// Looks for its parent's Marker in Awake: only found if the whole tree was built before waking.
struct NeedsParentMarker : Component {
  bool foundInAwake = false;
  void Awake() override { foundInAwake = GetComponentInParent<Marker>() != nullptr; }
};

// Adds a "Gem" template to the scene fixture. The counter shows how often the builder has run,
// which tells a rebuilt copy from one made in some other way.
class CoreTemplate : public CoreScene {
 protected:
  int builds = 0;
  void SetUp() override {
    // The builder is handed a root that already exists and only fills it in. It captures this
    // fixture, whose counter is declared in this derived class and so ends before the engine; the
    // builder must not run during shutdown.
    engine.templates().Register("Gem", [this](GameObject& root) {
      ++builds;
      GameObject& child = root.scene().CreateGameObject("Shine", &root);
      // Added before the root gets its Marker, on purpose. If components woke as they were added,
      // this one would look for the Marker too early and foundInAwake would stay false.
      child.AddComponent<NeedsParentMarker>();
      root.AddComponent<Marker>();
    });
  }
};

TEST_F(CoreTemplate, InstantiateBuildsTheWholeTreeBeforeWakingIt) {
  GameObject& gem = scene.Instantiate("Gem");
  EXPECT_EQ(gem.name(), "Gem");
  EXPECT_EQ(gem.templateName(), "Gem");
  // Stops the test on null, because the next line dereferences the same look-up.
  ASSERT_NE(gem.Find("Shine"), nullptr);
  EXPECT_TRUE(gem.Find("Shine")->GetComponent<NeedsParentMarker>()->foundInAwake);
}

TEST_F(CoreTemplate, CopyRerunsTheTemplateAndTakesNameActiveFlagAndLocalTransform) {
  GameObject& parent = scene.CreateGameObject("Pool");
  GameObject& original = scene.Instantiate("Gem");
  // All these changes are made after the template has run, so the builder alone cannot reproduce
  // them. Whatever the copy shows of them was carried over from the original.
  original.SetName("Gem7");
  original.SetActive(false);
  original.SetTag("Symbol");
  original.SetLayer(5);
  original.transform().SetLocalPosition({1, 2, 3});
  original.transform().SetLocalRotation(30);
  original.transform().SetLocalScale({2, 2, 1});

  GameObject& copy = scene.Instantiate(original, &parent);
  // One build for the original and one for the copy.
  EXPECT_EQ(builds, 2);
  EXPECT_NE(&copy, &original);
  // The copy goes under the parent passed to Instantiate, not beside the original, which is a
  // root.
  EXPECT_EQ(copy.parent(), &parent);
  EXPECT_EQ(copy.name(), "Gem7");
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_EQ(copy.tag(), "Symbol");
  EXPECT_EQ(copy.layer(), 5);
  // Local values are taken over unchanged; the new parent does not cause them to be recalculated.
  EXPECT_EQ(copy.transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(copy.transform().localRotation(), 30);
  EXPECT_EQ(copy.transform().localScale(), Vector3(2, 2, 1));
  EXPECT_EQ(copy.templateName(), "Gem");
  EXPECT_FALSE(copy.Find("Shine")->GetComponent<NeedsParentMarker>()->foundInAwake) << "an inactive copy is not woken";
  // The postponed Awake runs now, and by this time the root's Marker is in place.
  copy.SetActive(true);
  EXPECT_TRUE(copy.Find("Shine")->GetComponent<NeedsParentMarker>()->foundInAwake);
}

TEST_F(CoreTemplate, WhatCannotBeBuiltOrCopiedRaisesAClearError) {
  GameObject& gem = scene.Instantiate("Gem");
  // Taken after the gem was built, so that the final count shows only what the failed calls left
  // behind.
  const std::size_t objects = scene.objectCount();
  // EXPECT_THROW checks only the type of the exception. The inner try checks the text first and
  // then rethrows, so that the macro still sees the error.
  EXPECT_THROW(
      {
        try {
          scene.Instantiate("Missing");
        } catch (const EngineError& error) {
          EXPECT_STREQ(error.what(), "No content template is named \"Missing\".");
          throw;
        }
      },
      EngineError);
  EXPECT_THROW(scene.Instantiate(*gem.Find("Shine")), EngineError) << "a child inside a template's tree";
  // The argument is evaluated first, so "Plain" exists before the copy is refused. This is the one
  // extra object in the count below.
  EXPECT_THROW(scene.Instantiate(scene.CreateGameObject("Plain")), EngineError);
  EXPECT_EQ(scene.objectCount(), objects + 1) << "only the plain object was added";
}

TEST_F(CoreTemplate, TemplateThatThrowsLeavesNothingBehind) {
  engine.templates().Register("Broken", [](GameObject& root) {
    // The child is made before the throw, so there is a half-built tree to clear away, not just a
    // bare root.
    root.scene().CreateGameObject("Half", &root);
    throw std::runtime_error("bad content");
  });
  // The builder's own exception type reaches the caller; it is not turned into an EngineError.
  EXPECT_THROW(scene.Instantiate("Broken"), std::runtime_error);
  // Lets any deferred destruction finish before the objects are counted.
  engine.Tick(0.1f);
  EXPECT_EQ(scene.objectCount(), 0u);
}

// --- Deferred destruction and weak handles ----------------------------------------------------

TEST_F(CoreScene, DestroyingAParentTakesItsChildrenAtTheEndOfTheFrame) {
  GameObject& parent = scene.CreateGameObject("P");
  GameObject& child = scene.CreateGameObject("C", &parent);
  GameObject& other = scene.CreateGameObject("O");
  parent.AddComponent<Recorder>(journal);
  child.AddComponent<Recorder>(journal);
  engine.Tick(0.1f);
  // Drops the waking and first-frame entries, so that only the destruction is left to compare.
  journal.clear();

  WeakRef<GameObject> childHandle(child);
  WeakRef<Recorder> childRecorder(child.GetComponent<Recorder>());
  scene.Destroy(parent);
  // The request covers the whole subtree at once, though only the parent was named.
  EXPECT_TRUE(child.destroyRequested());
  EXPECT_EQ(scene.Find("P"), nullptr) << "look-ups skip what is being destroyed";
  EXPECT_TRUE(childHandle);

  engine.Tick(0.1f);
  // The whole subtree is disabled before any of it gets OnDestroy, with the parent first in both
  // passes.
  EXPECT_THAT(journal, ElementsAre("P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"));
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(childRecorder);
  EXPECT_THAT(scene.roots(), ElementsAre(&other));
}

TEST_F(CoreScene, AChildMovedOutOfADestroyedParentBeforeTheEndOfTheFrameLives) {
  GameObject& parent = scene.CreateGameObject("P");
  GameObject& rescued = scene.CreateGameObject("R", &parent);
  GameObject& doomed = scene.CreateGameObject("D");
  GameObject& shelter = scene.CreateGameObject("S");
  rescued.AddComponent<Recorder>(journal);
  // Uses up Start, so the journal after the move holds only the regular per-frame calls.
  engine.Tick(0.1f);
  journal.clear();

  // The two objects differ in one point: "R" is condemned only through its parent, while "D" has a
  // request of its own. Both then move to the same shelter.
  scene.Destroy(parent);
  scene.Destroy(doomed);
  rescued.SetParent(&shelter, false);
  doomed.SetParent(&shelter, false);
  EXPECT_FALSE(rescued.destroyRequested()) << "it was only due to go with its old parent";
  EXPECT_TRUE(doomed.destroyRequested()) << "its own destroy request moves with it";
  // Look-ups skip objects that are being destroyed, so finding it by path shows that it counts as
  // alive again.
  EXPECT_EQ(scene.Find("S/R"), &rescued);

  WeakRef<GameObject> rescuedHandle(rescued);
  engine.Tick(0.1f);
  ASSERT_TRUE(rescuedHandle);
  EXPECT_THAT(journal, ElementsAre("R.Update", "R.LateUpdate")) << "it keeps being updated";
  EXPECT_THAT(scene.roots(), ElementsAre(&shelter));
  // "D" was destroyed at the end of the frame and has also left its new parent's list.
  EXPECT_THAT(shelter.children(), ElementsAre(&rescued));
}

TEST_F(CoreScene, DestroyingAComponentLeavesItsObject) {
  GameObject& a = scene.CreateGameObject("A");
  auto& marker = a.AddComponent<Marker>();
  a.AddComponent<Recorder>(journal);
  WeakRef<Marker> handle(marker);
  scene.Destroy(marker);
  scene.Destroy(marker);  // twice is harmless
  engine.Tick(0.1f);
  EXPECT_FALSE(handle);
  // The component is gone from the object as well as from the handle, so later look-ups cannot
  // return a dead pointer.
  EXPECT_EQ(a.GetComponent<Marker>(), nullptr);
  EXPECT_NE(a.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(a.components().size(), 1u);
}

TEST_F(CoreScene, DestroyCalledFromOnDestroyIsFinishedInTheSameFrame) {
  struct Chain : Component {
    GameObject* next = nullptr;
    void OnDestroy() override {
      // Runs while the engine is already carrying out destructions. The request must join the work
      // in progress; left for the next frame, "Second" would still exist after the single tick
      // below.
      if (next) scene().Destroy(*next);
    }
  };
  GameObject& first = scene.CreateGameObject("First");
  GameObject& second = scene.CreateGameObject("Second");
  first.AddComponent<Chain>().next = &second;
  WeakRef<GameObject> secondHandle(second);
  scene.Destroy(first);
  engine.Tick(0.1f);
  EXPECT_FALSE(secondHandle);
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(CoreScene, FailingCallbackIsLoggedAndTheFrameGoesOn) {
  struct Faulty : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  // Catches what is logged from here on, so it has to exist before the tick that fails.
  LogCapture log;
  scene.CreateGameObject("Bad").AddComponent<Faulty>();
  scene.CreateGameObject("Good").AddComponent<Recorder>(journal);
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ::testing::Contains("Good.Update"));
  // One tick gives one error. ASSERT guards the index on the next line, which needs at least one
  // message.
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  // Matches only the end of the message, leaving open what comes before the type's name.
  EXPECT_THAT(log.Messages(LogLevel::Error)[0], ::testing::EndsWith("Faulty.Update on \"Bad\" failed: boom"));
}

// --- Hierarchy and transforms -----------------------------------------------------------------

void ExpectNear(Vector3 actual, Vector3 expected) {
  // World and local values pass through rotation and scaling in floating point, so exact
  // comparison would be too strict.
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(CoreScene, WorldConversionFollowsParentPositionRotationAndScale) {
  GameObject& parent = scene.CreateGameObject("P");
  parent.transform().SetLocalPosition({10, 0, 1});
  parent.transform().SetLocalRotation(90);
  parent.transform().SetLocalScale({2, 2, 1});
  GameObject& child = scene.CreateGameObject("C", &parent);
  child.transform().SetLocalPosition({1, 0, 0});

  // Scale first, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns by 90 degrees
  // to (0, 2, 0), and moving by (10, 0, 1) gives (10, 2, 1).
  ExpectNear(child.transform().position(), {10, 2, 1});
  EXPECT_FLOAT_EQ(child.transform().rotation(), 90);
  ExpectNear(child.transform().lossyScale(), {2, 2, 1});
  // A transform's own world position is the origin of its own space.
  ExpectNear(child.transform().InverseTransformPoint({10, 2, 1}), {0, 0, 0});
  // The same steps undone in reverse: subtracting the parent's position leaves (0, 2, 0), turning
  // back gives (2, 0, 0), and halving gives (1, 0, 0).
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().position()), {1, 0, 0});

  child.transform().SetPosition({8, 0, 1});
  // Setting a world position stores a local one: (8, 0, 1) less (10, 0, 1) is (-2, 0, 0), turning
  // back by 90 degrees gives (0, 2, 0), and halving gives (0, 1, 0).
  ExpectNear(child.transform().localPosition(), {0, 1, 0});
}

TEST_F(CoreScene, ReparentingKeepsWorldPlacementOrLocalValues) {
  GameObject& a = scene.CreateGameObject("A");
  a.transform().SetLocalPosition({5, 5});
  a.transform().SetLocalScale({2, 2, 1});
  GameObject& b = scene.CreateGameObject("B");
  b.transform().SetLocalPosition({6, 5});

  // By default the world placement is kept and the local values are recalculated. The offset of 1
  // from "A" is divided by its scale of 2, giving 0.5, and the local scale is halved so that the
  // world scale stays 1.
  b.SetParent(&a);
  ExpectNear(b.transform().position(), {6, 5, 0});
  ExpectNear(b.transform().localPosition(), {0.5f, 0, 0});
  ExpectNear(b.transform().lossyScale(), {1, 1, 1});

  // With false the local values are kept instead, so the local 0.5 becomes the world position once
  // there is no parent.
  b.SetParent(nullptr, false);
  ExpectNear(b.transform().position(), {0.5f, 0, 0});
  EXPECT_THAT(scene.roots(), ElementsAre(&a, &b));
}

TEST_F(CoreScene, ParentingIntoItsOwnSubtreeIsRefused) {
  LogCapture log;
  GameObject& a = scene.CreateGameObject("A");
  GameObject& b = scene.CreateGameObject("B", &a);
  // "B" is already under "A", so this would close a loop, and walking up or down the tree would
  // never end. The refusal is logged, not thrown, and leaves both parents unchanged.
  a.SetParent(&b);
  a.SetParent(&a);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(CoreScene, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
  GameObject& p = scene.CreateGameObject("P");
  GameObject& a = scene.CreateGameObject("A", &p);
  GameObject& b = scene.CreateGameObject("B", &p);
  GameObject& c = scene.CreateGameObject("C", &p);
  c.transform().SetAsFirstSibling();
  EXPECT_THAT(p.children(), ElementsAre(&c, &a, &b));
  // Back to A, B, C. Moving A to index 1 then gives B, A, C: the index is the place the object
  // ends up at.
  c.transform().SetAsLastSibling();
  a.transform().SetSiblingIndex(1);
  EXPECT_THAT(p.children(), ElementsAre(&b, &a, &c));
  EXPECT_EQ(c.transform().GetSiblingIndex(), 2u);
}

// --- Look-ups ---------------------------------------------------------------------------------

TEST_F(CoreScene, LookupsFindDerivedTypesAndSkipInactiveObjectsUnlessAsked) {
  GameObject& root = scene.CreateGameObject("Root");
  GameObject& hidden = scene.CreateGameObject("Hidden", &root);
  GameObject& leaf = scene.CreateGameObject("Leaf", &hidden);
  // Added before the root's component, so that the results below can tell tree order from the
  // order of adding.
  auto& special = leaf.AddComponent<SpecialMarker>();
  auto& plain = root.AddComponent<Marker>();
  hidden.SetActive(false);
  leaf.SetTag("Goal");

  EXPECT_EQ(root.GetComponent<Marker>(), &plain);
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(), std::vector<Marker*>{&plain});
  // Tree order, parent before child, although the child's component was added first.
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{&plain, &special}));
  EXPECT_EQ(root.GetComponentInChildren<SpecialMarker>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<SpecialMarker>(true), &special);
  // The search upwards begins at the object itself, so the leaf's own component is found before
  // the root's. SpecialMarker counts as a Marker here.
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(true), &special);
  EXPECT_EQ(special.GetComponentsInParent<Marker>(true), (std::vector<Marker*>{&special, &plain}));

  EXPECT_EQ(scene.FindObjectOfType<SpecialMarker>(), nullptr);
  EXPECT_EQ(scene.FindObjectOfType<SpecialMarker>(true), &special);
  // The leaf is active itself, but its parent is not, and that is enough to hide it from look-ups
  // by name and tag.
  EXPECT_EQ(scene.Find("Leaf"), nullptr);
  EXPECT_EQ(scene.FindWithTag("Goal"), nullptr);
  hidden.SetActive(true);
  EXPECT_EQ(scene.Find("Leaf"), &leaf);
  EXPECT_EQ(scene.Find("Root/Hidden/Leaf"), &leaf);
  // A path may begin at any depth. After that each step must be a direct child, which is why
  // "Root/Leaf" fails.
  EXPECT_EQ(scene.Find("Hidden/Leaf"), &leaf);
  EXPECT_EQ(scene.Find("Root/Leaf"), nullptr);
  EXPECT_EQ(scene.FindWithTag("Goal"), &leaf);
  // Here the special one comes first, unlike the tree order above; it was added before the plain
  // one.
  EXPECT_EQ(scene.FindObjectsOfType<Marker>(), (std::vector<Marker*>{&special, &plain}));
}

// --- Scene loading ----------------------------------------------------------------------------

class CoreSceneLoad : public CoreScene {
 protected:
  // Leaves "First" loaded and already run for one frame, with an empty journal. Tests below rely
  // on the frame count being 1 at this point.
  void SetUp() override {
    engine.scenes().Register("First",
                             [this](Scene& s) { s.CreateGameObject("InFirst").AddComponent<Recorder>(journal); });
    engine.scenes().Register("MainThemePark",
                             [this](Scene& s) { s.CreateGameObject("InMain").AddComponent<Recorder>(journal); });
    engine.LoadScene("First");
    engine.Tick(0.1f);
    journal.clear();
  }
};

TEST_F(CoreSceneLoad, SceneWakesParentsFirstWhateverOrderItsBuilderUsed) {
  engine.scenes().Register("Ordered", [this](Scene& s) {
    // Objects and components are made in the wrong order on purpose: "Second" before "First", and
    // the child's recorder before its parent's.
    GameObject& second = s.CreateGameObject("Second");
    GameObject& first = s.CreateGameObject("First");
    GameObject& child = s.CreateGameObject("Child", &first);
    child.AddComponent<Recorder>(journal);
    second.AddComponent<Recorder>(journal);
    first.AddComponent<Recorder>(journal);
    // Root objects have a sibling order too, and waking follows it. Without this line "Second"
    // would wake first, as it was created first.
    first.transform().SetAsFirstSibling();
  });
  engine.LoadScene("Ordered");
  // All of this happens inside LoadScene, once the builder has finished. Nothing from "InFirst"
  // appears, because the old scene's objects are not removed until the next tick.
  EXPECT_THAT(journal, ElementsAre("First.Awake", "First.OnEnable", "Child.Awake", "Child.OnEnable", "Second.Awake",
                                   "Second.OnEnable"));
}

TEST_F(CoreSceneLoad, LoadReplacesTheSceneButKeepsObjectsMarkedToSurvive) {
  GameObject& keeper = scene.CreateGameObject("Connector");
  GameObject& keeperChild = scene.CreateGameObject("Part", &keeper);
  // Called on the child to show that the whole tree is kept: a surviving child is of no use if its
  // parent goes.
  scene.DontDestroyOnLoad(keeperChild);  // marks its root
  WeakRef<GameObject> first(scene.Find("InFirst"));

  engine.LoadScene("MainThemePark");
  EXPECT_EQ(scene.name(), "MainThemePark");
  EXPECT_THAT(journal, ElementsAre("InMain.Awake", "InMain.OnEnable"));
  // The old object is already hidden from look-ups, although it still exists until the tick ends.
  EXPECT_EQ(scene.Find("InFirst"), nullptr);
  engine.Tick(0.1f);
  EXPECT_FALSE(first);
  // In the changeover frame the new scene starts and updates first, and the old object is then
  // removed without another Update.
  EXPECT_THAT(journal, ElementsAre("InMain.Awake", "InMain.OnEnable", "InMain.Start", "InMain.Update",
                                   "InMain.LateUpdate", "InFirst.OnDisable", "InFirst.OnDestroy"));
  EXPECT_EQ(scene.Find("Connector/Part"), &keeperChild);
  EXPECT_TRUE(keeperChild.survivesSceneLoad());
}

TEST_F(CoreSceneLoad, AsyncLoadCompletesOnTheNextFrameAndReportsIt) {
  std::vector<std::string> loaded;
  engine.sceneLoaded.AddListener([&loaded](const std::string& name) { loaded.push_back(name); });
  auto load = engine.LoadSceneAsync("MainThemePark");
  int completions = 0;
  int64_t completedFrame = 0;
  load->OnCompleted([&] {
    ++completions;
    completedFrame = Time::frameCount();
  });
  // The call only queues the load. Until the next tick the old scene stays current and nothing new
  // wakes.
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(scene.name(), "First");
  EXPECT_THAT(journal, IsEmpty());

  engine.Tick(0.1f);
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(completions, 1);
  // The tick in SetUp was frame 1, so the load completes during frame 2.
  EXPECT_EQ(completedFrame, 2);
  EXPECT_EQ(scene.name(), "MainThemePark");
  // Checks only that these entries are present; their order and OnEnable are left out of the
  // comparison.
  EXPECT_THAT(journal, ::testing::IsSupersetOf({"InMain.Awake", "InMain.Start", "InMain.Update"}))
      << "the new scene runs in the frame it arrived";
  load->OnCompleted([&] { ++completions; });
  EXPECT_EQ(completions, 2) << "a late listener hears at once";
  // The event is raised once. It did not report "First", which was loaded before this listener was
  // added.
  EXPECT_THAT(loaded, ElementsAre("MainThemePark"));
}

TEST(CoreSceneLoadShutdown, LoadThatNeverCompletedLetsItsListenersGo) {
  TempFolder folder;
  // Held by pointer so that the test can end the engine early and look at the load afterwards.
  auto engine = std::make_unique<Engine>(SettingsIn(folder));
  engine->scenes().Register("Later", [](Scene&) {});
  auto load = engine->LoadSceneAsync("Later");
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> watch = held;
  // The load holds the listener and the listener holds the load, a circle that reference counting
  // cannot free. The engine has to drop the listeners when it shuts down.
  load->OnCompleted([held, load] { ++*held; });  // holds the load itself, as listeners may
  // Leaves the listener's copy as the only owner, so the weak pointer expires exactly when the
  // listener is freed.
  held.reset();
  engine.reset();
  EXPECT_FALSE(load->isDone());
  EXPECT_TRUE(watch.expired()) << "the listener (and what it holds) is freed with the engine";
}

TEST_F(CoreSceneLoad, UnknownSceneIsAClearError) {
  EXPECT_THROW(engine.LoadScene("Nowhere"), EngineError);
  // The name is checked at the call, not when the queued load would run, so the caller gets the
  // error directly.
  EXPECT_THROW(engine.LoadSceneAsync("Nowhere"), EngineError);
  EXPECT_EQ(scene.name(), "First");
  // A refused load must not have begun to clear the current scene.
  EXPECT_NE(scene.Find("InFirst"), nullptr);
}

}  // namespace
}  // namespace core_test
