#pragma once
// Life above the park: balloons that rise from a random point of the balloon area after a random
// 1 to 15 s wait and fade out at its top, and clouds drifting across the sky. Only looks; it reads no
// park state. Uses the engine's seeded random numbers.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/frame_routine.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class SpriteRenderer;
}

class ParkAmbience : public Zorbel::Platform::Component {
 public:
  // The balloon area in the parent's units: centre and size.
  Zorbel::Platform::Vector2 AreaCentre{0.0f, 3.6f};
  Zorbel::Platform::Vector2 AreaSize{5.4f, 2.6f};
  float MinInterval = 1.0f;
  float MaxInterval = 15.0f;
  float RiseSpeed = 0.45f;
  std::vector<std::string> BalloonSprites{"park_balloon_red", "park_balloon_blue", "park_balloon_gold"};
  int Clouds = 3;
  float CloudSpeed = 0.12f;

 protected:
  void Start() override;
  // Balloons rise while the park is shown (the routine stops when the screen is switched away).
  void OnEnable() override;
  void Update() override;

 private:
  struct Floating {
    Zorbel::Platform::SpriteRenderer* Renderer;
    float Speed;
  };
  Zorbel::Platform::FrameRoutine ReleaseBalloons();
  Zorbel::Platform::SpriteRenderer& Make(const std::string& sprite, Zorbel::Platform::Vector2 at, int order);

  std::vector<Floating> _balloons;
  std::vector<Zorbel::Platform::SpriteRenderer*> _clouds;
};
