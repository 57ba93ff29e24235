#pragma once
// Polled pointer state for code that reads the pointer every frame rather than through events
// (swipe gestures): the primary pointer (the mouse, or the first finger down) and its buttons.
// "Down" and "up" hold for the one frame in which the press or release is read (a press that
// arrives between frames counts for the next frame).
#include "platform/math_types.h"

#include <cstdint>

namespace Zorbel::Platform {

class Input {
 public:
  static constexpr int kButtons = 3;  // 0 left (and touches), 1 right, 2 middle

  // Screen pixels of the primary pointer, (0, 0) at the lower-left corner.
  static Vector2 mousePosition() { return State().position; }
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Fingers on the screen.
  static int touchCount() { return State().touches; }

  // Fed by the pointer input; `frame` is the frame the event counts for.
  static void RecordDown(int64_t pointerId, int button, Vector2 position, int64_t frame);
  static void RecordMove(int64_t pointerId, Vector2 position);
  static void RecordUp(int64_t pointerId, int button, Vector2 position, int64_t frame);
  // Forgets everything (a new engine, tests).
  static void Reset() { State() = {}; }

 private:
  struct PointerState {
    Vector2 position;
    bool held[kButtons] = {false, false, false};
    int64_t downFrame[kButtons] = {-1, -1, -1};
    int64_t upFrame[kButtons] = {-1, -1, -1};
    int touches = 0;
    int64_t primaryTouch = -1;  // the finger that acts as the primary pointer (-1: none)
  };
  static PointerState& State();
  static bool IsPrimary(int64_t pointerId, bool pressing);
};

}  // namespace Zorbel::Platform
