#pragma once
// Visitors strolling on the park's paths: Count people (a shirt and a skeleton-animated head) stand at
// random points of the walking area; after a random 1 to 10 s each in turn, with a chance of one in
// four, walks to a new random point of the area (facing where it goes, the walk animation playing,
// at WalkSpeed), then stands idle; the round starts again after another 1 to 10 s. Only looks; it
// reads no park state. Uses the engine's seeded random numbers.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/frame_routine.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class SkeletonAnimation;
class Transform;
}  // namespace Zorbel::Platform

class ParkPeople : public Zorbel::Platform::Component {
 public:
  // The walking area in the parent's units: centre and size.
  Zorbel::Platform::Vector2 AreaCentre{0.0f, -2.95f};
  Zorbel::Platform::Vector2 AreaSize{4.6f, 0.4f};
  int Count = 3;
  float Scale = 0.42f;
  float WalkSpeed = 0.5f;  // units per second
  std::string Skeleton = "park_visitor";
  std::vector<std::string> Shirts{"park_visitor_shirt_1", "park_visitor_shirt_2", "park_visitor_shirt_3"};
  int SortingOrder = 4;

  int WalkingCount() const;

 protected:
  void Start() override;
  // The stroll runs while the park is shown; a walk cut short leaves its visitor standing there.
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Person {
    Zorbel::Platform::Transform* Body;
    Zorbel::Platform::SkeletonAnimation* Head;
    bool Walking = false;
  };
  Zorbel::Platform::Vector2 RandomPoint();
  void Place(int index);
  Zorbel::Platform::FrameRoutine Stroll();
  Zorbel::Platform::FrameRoutine WalkTo(Person& person, Zorbel::Platform::Vector2 to);
  static void StandIdle(Person& person);

  std::vector<Person> _people;
};
