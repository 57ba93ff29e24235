/*
 * Feeds pointer events to the engine and lets the game run between them. Press, Move and Release
 * each pass on one event and then ask for one frame, so the game can react to each state before
 * the next; taps and drags are built from these three. Frames() is the one place that calls the
 * advance callback, and the waits go through it. Find() and PointOf() turn scene paths and objects
 * into the screen points to press.
 */
#include "autoplay/player_hand.h"

#include "platform/application.h"
#include "platform/game_object.h"
#include "platform/graphics/screen.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/world/camera.h"

namespace Autoplay {

using namespace Zorbel::Platform;

PlayerHand::PlayerHand(Engine& engine, Advance advance, double playSeconds)
    : _engine(engine),
      _pointer(engine),
      _advance(std::move(advance)),
      _start(engine.clock().timeAsDouble()),
      _playSeconds(playSeconds) {}

double PlayerHand::PlayedSeconds() const { return _engine.clock().timeAsDouble() - _start; }

bool PlayerHand::OutOfTime() const {
  return _stopped || PlayedSeconds() >= _playSeconds || _engine.application().quitRequested();
}

void PlayerHand::Frames(int frames) {
  // The first false from the callback sets _stopped for good: later calls run no frame, and
  // OutOfTime() stays true even after ExtendBy().
  for (int i = 0; i < frames && !_stopped; ++i) _stopped = !_advance();
}

void PlayerHand::Wait(float seconds) {
  // A condition that never holds leaves the time limit, or the end of play, to finish the wait.
  Until([] { return false; }, seconds);
}

bool PlayerHand::Until(const std::function<bool()>& done, float seconds) {
  const double end = PlayedSeconds() + seconds;
  // The condition is tested before the clock, so one that already holds succeeds even when play
  // time is over, and the last frame's result still counts.
  while (!done()) {
    if (PlayedSeconds() >= end || OutOfTime()) return false;
    Frames(1);
  }
  return true;
}

GameObject* PlayerHand::Find(const std::string& path) const {
  GameObject* object = _engine.scene().Find(path);
  return object != nullptr && object->activeInHierarchy() ? object : nullptr;
}

bool PlayerHand::Shown(const std::string& path) const { return Find(path) != nullptr; }

std::optional<Vector2> PlayerHand::PointOf(GameObject& object) const {
  Vector2 point;
  if (auto* rect = object.GetComponent<RectTransform>()) {
    // Corners 0 and 2 are diagonally opposite, so their average is the centre wherever the pivot
    // sits: (100, 40) and (300, 100) give (200, 70). The result is used as a screen point
    // directly, without the camera.
    const auto corners = rect->GetWorldCorners();
    point = {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
  } else {
    const Camera* camera = Camera::main();
    if (camera == nullptr) return std::nullopt;
    const Vector3 screen = camera->WorldToScreenPoint(object.transform().position());
    point = {screen.x, screen.y};
  }
  // The upper bounds are exclusive: on a screen 1080 wide, x = 1079 is on it and x = 1080 is not.
  const bool onScreen = point.x >= 0.0f && point.y >= 0.0f && point.x < static_cast<float>(_engine.screen().width()) &&
                        point.y < static_cast<float>(_engine.screen().height());
  if (!onScreen) return std::nullopt;
  return point;
}

bool PlayerHand::Reaches(Vector2 point, const GameObject& object) {
  // Climbs from the object hit towards the root, so a hit on a button's label counts for the
  // button. Something else drawn on top has other ancestors and ends in false.
  for (GameObject* hit = _pointer.Raycast(point).object; hit != nullptr;
       hit = hit->transform().parent() ? &hit->transform().parent()->gameObject() : nullptr) {
    if (hit == &object) return true;
  }
  return false;
}

void PlayerHand::Tap(Vector2 point, int64_t finger) {
  Press(point, finger);
  Release(point, finger);
}

bool PlayerHand::Tap(GameObject& object) {
  const auto point = PointOf(object);
  if (!point) return false;
  Tap(*point);
  return true;
}

bool PlayerHand::Tap(const std::string& path) {
  GameObject* object = Find(path);
  return object != nullptr && Tap(*object);
}

void PlayerHand::Press(Vector2 point, int64_t finger) {
  _pointer.PointerDown(finger, point);
  Frames(1);
}

void PlayerHand::Move(Vector2 point, int64_t finger) {
  _pointer.PointerMove(finger, point);
  Frames(1);
}

void PlayerHand::Release(Vector2 point, int64_t finger) {
  _pointer.PointerUp(finger, point);
  Frames(1);
}

void PlayerHand::Drag(Vector2 from, Vector2 to, int64_t finger) {
  Press(from, finger);
  // Eight even steps make the game see a movement and not a jump: from x = 100 to 180 the pointer
  // visits 110, 120 and so on, and the last step lands exactly on the target.
  constexpr int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    Move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, finger);
  }
  // Holds the finger still over the target for a frame, so the game can settle on what lies under
  // it before the release.
  Frames(1);
  Release(to, finger);
  Frames(2);
}

}  // namespace Autoplay
