#pragma once
// The autoplay player's hand: what a person does with a mouse or fingers, and nothing else. It finds
// the real buttons and buildings by their scene objects' screen rectangles (UI) or their positions
// seen through the main camera (world), and presses, moves and releases pointers on them through the
// engine's pointer input. Time passes only through `advance`, which runs one frame of the game (the
// caller's frame loop); every wait stops early once the play time is over or no frame runs any more
// (see OutOfTime).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/input/pointer_input.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class GameObject;
}

namespace Autoplay {

class PlayerHand {
 public:
  // Runs one frame; false when no frame ran (the game has quit or the front end's frame limit is
  // reached).
  using Advance = std::function<bool()>;
  PlayerHand(Zorbel::Platform::Engine& engine, Advance advance, double playSeconds);

  Zorbel::Platform::Engine& engine() { return _engine; }
  Zorbel::Platform::PointerInput& pointer() { return _pointer; }
  // Game seconds since the hand was made.
  double PlayedSeconds() const;
  // The play time is over, or no frame advances any more (the game has quit, a closed window).
  bool OutOfTime() const;
  // Play time may run past its end for the closing steps (waiting for the backend, the check).
  void ExtendBy(double seconds) { _playSeconds = PlayedSeconds() + seconds; }

  void Frames(int frames);
  void Wait(float seconds);
  // Runs frames until `done` holds or `seconds` of game time pass (or the play time is over);
  // whether `done` held.
  bool Until(const std::function<bool()>& done, float seconds);

  // The active object at a scene path, or null.
  Zorbel::Platform::GameObject* Find(const std::string& path) const;
  bool Shown(const std::string& path) const;
  // The screen point of an object's middle: a UI rectangle's centre, else its position through the
  // main camera; nothing when that point is off the screen.
  std::optional<Zorbel::Platform::Vector2> PointOf(Zorbel::Platform::GameObject& object) const;
  // Whether the press at `point` would reach `object` (or one of its children) rather than something
  // drawn over it.
  bool Reaches(Zorbel::Platform::Vector2 point, const Zorbel::Platform::GameObject& object);

  void Tap(Zorbel::Platform::Vector2 point, int64_t finger = 0);
  // Taps the middle of `object` (false when it has no point on the screen).
  bool Tap(Zorbel::Platform::GameObject& object);
  bool Tap(const std::string& path);
  void Press(Zorbel::Platform::Vector2 point, int64_t finger = 0);
  void Move(Zorbel::Platform::Vector2 point, int64_t finger = 0);
  void Release(Zorbel::Platform::Vector2 point, int64_t finger = 0);
  // Presses at `from`, moves to `to` over some frames and releases there.
  void Drag(Zorbel::Platform::Vector2 from, Zorbel::Platform::Vector2 to, int64_t finger = 0);

 private:
  Zorbel::Platform::Engine& _engine;
  Zorbel::Platform::PointerInput _pointer;
  Advance _advance;
  double _start = 0.0;
  double _playSeconds;
  bool _stopped = false;
};

}  // namespace Autoplay
