#pragma once
// Frame time. The engine advances the clock once per tick by the step it is given, so tests drive
// time by hand; `Time` reads the clock of the running engine.
#include <cstdint>

namespace Zorbel::Platform {

class Clock {
 public:
  // Starts a new frame that lasted `unscaledDeltaTime` seconds (negative or not-a-number: 0).
  void BeginFrame(float unscaledDeltaTime);

  // Scaled (game) time of the last frame, and the time it has summed up to.
  float deltaTime() const { return _deltaTime; }
  float time() const { return static_cast<float>(_time); }
  double timeAsDouble() const { return _time; }
  // The same without the time scale.
  float unscaledDeltaTime() const { return _unscaledDeltaTime; }
  float unscaledTime() const { return static_cast<float>(_unscaledTime); }
  // Frames begun so far: 0 before the first tick, 1 during the first.
  int64_t frameCount() const { return _frameCount; }

  // Factor from unscaled to scaled time; 0 pauses game time. Negative or not-a-number values are
  // refused with a warning.
  float timeScale() const { return _timeScale; }
  void SetTimeScale(float value);

 private:
  float _deltaTime = 0.0f;
  float _unscaledDeltaTime = 0.0f;
  double _time = 0.0;
  double _unscaledTime = 0.0;
  int64_t _frameCount = 0;
  float _timeScale = 1.0f;
};

// The running engine's clock (all zeros when no engine exists).
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static int64_t frameCount();
  static float timeScale();
  static void SetTimeScale(float value);
};

}  // namespace Zorbel::Platform
