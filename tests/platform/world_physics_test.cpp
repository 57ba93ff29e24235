// Trigger contacts between 2D box colliders and point queries.
#include "platform/world/box_collider_2d.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

// Checks 2D trigger contacts by letting colliders write what they hear into a shared log.
// ContactLog turns enter and exit calls into text, and PhysicsFixture installs the contact step in
// the engine and builds boxes that carry both a log and a collider. Tests place or move boxes,
// call Tick so the step compares them, then compare the log text and the number of contacts. Point
// queries and disabling a collider take effect without a Tick.
class ContactLog : public Component, public ITriggerHandler2D {
 public:
  // Keeps a reference, so the vector has to outlive the component.
  explicit ContactLog(std::vector<std::string>& log) : _log(log) {}
  void OnTriggerEnter2D(BoxCollider2D& other) override {
    _log.push_back(gameObject().name() + " enter " + other.gameObject().name() + " (" + other.gameObject().tag() + ")");
  }
  void OnTriggerExit2D(BoxCollider2D& other) override {
    _log.push_back(gameObject().name() + " exit " + other.gameObject().name());
  }

 private:
  std::vector<std::string>& _log;
};

class PhysicsFixture : public EngineFixture {
 public:
  PhysicsFixture() {
    auto step = std::make_unique<TriggerContacts>();
    // The raw pointer is taken before the move: the engine owns the step from then on, and the
    // fixture just reads it.
    contacts = step.get();
    engine().SetTriggerStep(std::move(step));
  }
  BoxCollider2D& MakeBox(const std::string& name, Vector3 position, bool trigger, const std::string& tag = "Untagged") {
    GameObject& object = scene().CreateGameObject(name);
    object.SetTag(tag);
    object.transform().SetPosition(position);
    object.AddComponent<ContactLog>(log);
    BoxCollider2D& box = object.AddComponent<BoxCollider2D>();
    box.isTrigger = trigger;
    return box;
  }
  TriggerContacts* contacts = nullptr;
  // Destroyed before the EngineFixture base, so it relies on the engine raising no exits while it
  // shuts down.
  std::vector<std::string> log;
};

TEST(TriggerContacts, EnterOnceWhileOverlappingAndExitWhenApart) {
  PhysicsFixture f;
  BoxCollider2D& building = f.MakeBox("building", {5, 0, 0}, true);
  f.MakeBox("block", {0, 0, 0}, false, "Blocks");
  // The walls are 0.5 apart and do overlap; what keeps them out of the log is that neither is a
  // trigger.
  f.MakeBox("wall", {0, 3, 0}, false);  // two solid colliders never raise trigger contacts
  f.MakeBox("wall2", {0, 3.5f, 0}, false);
  f.Tick();
  EXPECT_TRUE(f.log.empty());
  // Boxes are 1 wide by default: the building now spans 0.4 to 1.4 and the block -0.5 to 0.5.
  building.transform().SetPosition({0.9f, 0, 0});  // overlapping by 0.1
  f.Tick();
  // A second frame of the same overlap must not repeat the enter.
  f.Tick();
  EXPECT_EQ(f.log, (std::vector<std::string>{"building enter block (Blocks)", "block enter building (Untagged)"}));
  // Both sides are told, but the pair counts as one contact.
  EXPECT_EQ(f.contacts->contactCount(), 1u);
  f.log.clear();
  building.transform().SetPosition({2, 0, 0});
  f.Tick();
  EXPECT_EQ(f.log, (std::vector<std::string>{"building exit block", "block exit building"}));
}

TEST(TriggerContacts, ScaleAndOffsetShapeTheBox) {
  PhysicsFixture f;
  BoxCollider2D& box = f.MakeBox("box", {1, 1, 0}, true);
  box.offset = {0.5f, 0};
  box.transform().SetLocalScale({2, 4, 1});
  Rect b = box.bounds();
  // In y the centre is 1 and the half height 2, giving -1 to 3.
  EXPECT_FLOAT_EQ(b.xMin(), 1);  // centre (1 + 0.5 * 2, 1), half width 1
  EXPECT_FLOAT_EQ(b.xMax(), 3);
  EXPECT_FLOAT_EQ(b.yMin(), -1);
  EXPECT_FLOAT_EQ(b.yMax(), 3);
  // The corner itself counts as inside.
  EXPECT_TRUE(box.OverlapPoint({3, 3}));
  EXPECT_FALSE(box.OverlapPoint({0.9f, 0}));
  EXPECT_EQ(Physics2D::OverlapPoint(f.scene(), {2, 0}), &box);
  box.gameObject().SetLayer(3);
  // The mask has the bit of layer 3 cleared, so the query passes over the box.
  EXPECT_EQ(Physics2D::OverlapPoint(f.scene(), {2, 0}, ~(1u << 3)), nullptr);
}

TEST(TriggerContacts, DisablingOrDestroyingAColliderEndsItsContactsAtOnce) {
  PhysicsFixture f;
  BoxCollider2D& building = f.MakeBox("building", {0, 0, 0}, true);
  BoxCollider2D& block = f.MakeBox("block", {0.5f, 0, 0}, false, "Blocks");
  // Overlaps the building but only touches the block's edge at x = 0, and both of those are solid,
  // so there are two contacts.
  f.MakeBox("delete", {-0.5f, 0, 0}, false, "Delete");
  f.Tick();
  ASSERT_EQ(f.contacts->contactCount(), 2u);
  f.log.clear();
  block.SetEnabled(false);
  // The exit comes from inside SetEnabled, and the disabled block itself logs nothing.
  EXPECT_EQ(f.log, (std::vector<std::string>{"building exit block"}));
  f.log.clear();
  f.scene().Destroy(building.gameObject());
  f.Tick();  // destroyed at the end of this frame: the delete area hears the exit first
  EXPECT_EQ(f.log, (std::vector<std::string>{"delete exit building"}));
  f.Tick();
  EXPECT_EQ(f.contacts->contactCount(), 0u);
}

TEST(TriggerContacts, TwoEnginesPairAndQueryOnlyTheirOwnColliders) {
  PhysicsFixture first;
  PhysicsFixture second;
  BoxCollider2D& firstBuilding = first.MakeBox("building", {0, 0, 0}, true);
  first.MakeBox("block", {0.5f, 0, 0}, false);
  BoxCollider2D& secondBuilding = second.MakeBox("other building", {0, 0, 0}, true);
  BoxCollider2D& secondBlock = second.MakeBox("other block", {0.5f, 0, 0}, false);
  first.Tick();
  second.Tick();
  EXPECT_EQ(first.log,
            (std::vector<std::string>{"building enter block (Untagged)", "block enter building (Untagged)"}));
  EXPECT_EQ(first.contacts->contactCount(), 1u);
  // x = -0.4 lies in the building (-0.5 to 0.5) but not in the block (0 to 1), so the expected hit
  // is unambiguous.
  EXPECT_EQ(Physics2D::OverlapPoint(first.scene(), {-0.4f, 0}), &firstBuilding);
  EXPECT_EQ(Physics2D::OverlapPoint(second.scene(), {-0.4f, 0}), &secondBuilding);
  first.log.clear();
  second.log.clear();
  secondBlock.SetEnabled(false);  // ends the second engine's contact only
  EXPECT_TRUE(first.log.empty());
  EXPECT_EQ(second.log, (std::vector<std::string>{"other building exit other block"}));
  EXPECT_EQ(first.contacts->contactCount(), 1u);
  EXPECT_EQ(second.contacts->contactCount(), 0u);
}

TEST(TriggerContacts, ShuttingTheEngineDownTellsNobody) {
  std::vector<std::string> outlived;  // outlives the engine
  {
    PhysicsFixture f;
    for (const char* name : {"building", "block"}) {
      GameObject& object = f.scene().CreateGameObject(name);
      // Tells the names apart by their second letter: "building" goes to 0 and "block" to 0.5, an
      // overlap of 0.5.
      object.transform().SetPosition({name[0] == 'b' && name[1] == 'u' ? 0.0f : 0.5f, 0, 0});
      object.AddComponent<ContactLog>(outlived);
      object.AddComponent<BoxCollider2D>().isTrigger = true;
    }
    f.Tick();
    ASSERT_EQ(f.contacts->contactCount(), 1u);
    // Drops the enter messages, so whatever is found after the block was written during shutdown.
    outlived.clear();
  }
  EXPECT_TRUE(outlived.empty());
}

}  // namespace
}  // namespace desktop_test
