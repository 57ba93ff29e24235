/*
 * Places visitors in the scene and moves them about with coroutines. Start fills _people through
 * Place, and Stroll, started by OnEnable, loops over that list and awaits each WalkTo before it
 * looks at the next person. Walking and the skeleton's animation change together, in WalkTo and
 * StandIdle.
 */
#include "park/park_people.h"

#include <cmath>

#include "platform/asset_libraries.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/world/skeleton_animation.h"
#include "platform/world/sprite_renderer.h"

using namespace Zorbel::Platform;

namespace {
constexpr const char* WALK = "walk";
constexpr const char* IDLE = "idle";
}  // namespace

void ParkPeople::Start() {
  // WalkTo keeps a reference to an element of _people across frames, so the list must not grow
  // while someone walks; it is filled here and nowhere else.
  _people.reserve(static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) Place(i);
}

void ParkPeople::OnEnable() { StartCoroutine(Stroll()); }

void ParkPeople::OnDisable() {
  for (Person& person : _people) StandIdle(person);
}

void ParkPeople::StandIdle(Person& person) {
  // Without an animation state only the flag changes, so WalkingCount stays right either way.
  if (auto* state = person.Head->AnimationState()) state->SetAnimation(0, IDLE, true);
  person.Walking = false;
}

int ParkPeople::WalkingCount() const {
  int walking = 0;
  for (const Person& person : _people) walking += person.Walking ? 1 : 0;
  return walking;
}

Vector2 ParkPeople::RandomPoint() {
  Random& random = engine().random();
  // With the default area x runs from -2.3 to 2.3 and y from -3.15 to -2.75.
  return {random.Range(AreaCentre.x - AreaSize.x / 2, AreaCentre.x + AreaSize.x / 2),
          random.Range(AreaCentre.y - AreaSize.y / 2, AreaCentre.y + AreaSize.y / 2)};
}

// One visitor: the shirt below, the head (the animated skeleton) on top.
void ParkPeople::Place(int index) {
  const Vector2 at = RandomPoint();
  GameObject& body = scene().CreateGameObject("Visitor " + std::to_string(index + 1), &gameObject());
  body.transform().SetLocalPosition({at.x, at.y, 0.2f});
  body.transform().SetLocalScale({Scale, Scale, 1});
  auto& shirt = body.AddComponent<SpriteRenderer>();
  // The upper bound is exclusive, as in the one-in-four draw of Stroll, so three shirts give 0, 1
  // or 2.
  const auto pick = static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(Shirts.size())));
  shirt.sprite = engine().assets().sprites().Find(Shirts[pick]);
  shirt.sortingOrder = SortingOrder;
  GameObject& head = scene().CreateGameObject("Head", &body);
  // The head is a child of the body, so this offset shrinks with Scale: the fallback 0.4 becomes
  // 0.168 in the parent's units at 0.42.
  head.transform().SetLocalPosition({0, shirt.sprite ? shirt.sprite->WorldHeight() * 0.75f : 0.4f, 0});
  head.transform().SetLocalScale({0.8f, 0.8f, 1});
  auto& skeleton = head.AddComponent<SkeletonAnimation>();
  skeleton.skeletonDataAsset = engine().assets().skeletons().Find(Skeleton);
  skeleton.initialAnimation = IDLE;
  skeleton.sortingOrder = SortingOrder + 1;
  skeleton.Initialize(true);
  _people.push_back({&body.transform(), &skeleton});
}

FrameRoutine ParkPeople::Stroll() {
  Random& random = engine().random();
  while (true) {
    co_await WaitForSeconds{random.Range(1.0f, 10.0f)};
    for (Person& person : _people) {
      // Each person draws separately, so a round may move nobody or several, one after another.
      if (random.Range(0, 4) != 0) continue;
      FrameRoutine walk = WalkTo(person, RandomPoint());
      co_await walk;
    }
  }
}

FrameRoutine ParkPeople::WalkTo(Person& person, Vector2 to) {
  const Vector3 from = person.Body->localPosition();
  const float distance = std::hypot(to.x - from.x, to.y - from.y);
  // Facing where it goes: mirrored when walking to the left.
  person.Body->SetLocalScale({to.x < from.x ? -Scale : Scale, Scale, 1});
  if (auto* state = person.Head->AnimationState()) state->SetAnimation(0, WALK, true);
  person.Walking = true;
  // A distance of 2 at speed 0.5 takes 4 s. A distance of 0 gives time 0, which skips the loop and
  // with it the division by time.
  const float time = distance / WalkSpeed;
  for (float t = 0.0f; t < time; t += Time::deltaTime()) {
    const float k = t / time;
    person.Body->SetLocalPosition({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z});
    co_await NextFrame{};
  }
  // The loop ends before k reaches 1, so the exact target is set here; z stays as Place chose it.
  person.Body->SetLocalPosition({to.x, to.y, from.z});
  StandIdle(person);
}
