/*
 * Keeps one process-wide record of the primary pointer and its buttons. A press or release is
 * stored as the number of the frame it counts for, so the down and up queries compare that number
 * with the current frame and nothing has to be cleared between frames. The first finger down holds
 * the primary role until it lifts; meanwhile other fingers change just the touch count.
 */
#include "platform/input/input_state.h"

#include "platform/clock.h"

namespace Zorbel::Platform {

Input::PointerState& Input::State() {
  static PointerState state;
  return state;
}

namespace {
bool ValidButton(int button) { return button >= 0 && button < Input::kButtons; }
}  // namespace

bool Input::GetMouseButton(int button) { return ValidButton(button) && State().held[button]; }

bool Input::GetMouseButtonDown(int button) {
  return ValidButton(button) && State().downFrame[button] == Time::frameCount();
}

bool Input::GetMouseButtonUp(int button) {
  return ValidButton(button) && State().upFrame[button] == Time::frameCount();
}

bool Input::IsPrimary(int64_t pointerId, bool pressing) {
  PointerState& s = State();
  if (pointerId < 0) return true;  // the mouse
  if (pressing && s.primaryTouch < 0) s.primaryTouch = pointerId;
  return s.primaryTouch == pointerId;
}

void Input::RecordDown(int64_t pointerId, int button, Vector2 position, int64_t frame) {
  PointerState& s = State();
  if (pointerId >= 0) {
    ++s.touches;
    button = 0;
  }
  if (!ValidButton(button) || !IsPrimary(pointerId, true)) return;
  s.position = position;
  s.held[button] = true;
  s.downFrame[button] = frame;
}

void Input::RecordMove(int64_t pointerId, Vector2 position) {
  if (IsPrimary(pointerId, false)) State().position = position;
}

void Input::RecordUp(int64_t pointerId, int button, Vector2 position, int64_t frame) {
  PointerState& s = State();
  if (pointerId >= 0) {
    if (s.touches > 0) --s.touches;
    button = 0;
  }
  if (!ValidButton(button) || !IsPrimary(pointerId, false)) return;
  s.position = position;
  s.held[button] = false;
  s.upFrame[button] = frame;
  // Frees the role for the next finger that presses. A finger still down does not inherit it: with
  // 4 and 7 down, lifting 4 leaves the moves of 7 ignored.
  if (pointerId >= 0) s.primaryTouch = -1;
}

}  // namespace Zorbel::Platform
