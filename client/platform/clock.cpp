/*
 * Advances game time and real time side by side by the step passed to BeginFrame. The Time
 * functions look up the current engine on each call and read its clock, or answer fixed values
 * when there is none.
 */
#include "platform/clock.h"

#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/engine_log.h"

namespace Zorbel::Platform {

void Clock::BeginFrame(float unscaledDeltaTime) {
  // The negated comparison also catches not-a-number, for which every ordering test is false.
  // Either that or infinity would spoil the running totals for good.
  if (!(unscaledDeltaTime > 0.0f) || std::isinf(unscaledDeltaTime)) unscaledDeltaTime = 0.0f;
  ++_frameCount;
  _unscaledDeltaTime = unscaledDeltaTime;
  // At scale 0.5 a step of 0.02 s adds 0.01 s of game time.
  _deltaTime = unscaledDeltaTime * _timeScale;
  _unscaledTime += unscaledDeltaTime;
  _time += _deltaTime;
}

void Clock::SetTimeScale(float value) {
  if (!(value >= 0.0f) || std::isinf(value)) {
    Debug::LogWarning("Time scale " + std::to_string(value) + " refused: it must be a finite number of at least 0.");
    return;
  }
  _timeScale = value;
}

namespace {
const Clock* RunningClock() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->clock() : nullptr;
}
}  // namespace

float Time::deltaTime() { return RunningClock() ? RunningClock()->deltaTime() : 0.0f; }
float Time::unscaledDeltaTime() { return RunningClock() ? RunningClock()->unscaledDeltaTime() : 0.0f; }
float Time::time() { return RunningClock() ? RunningClock()->time() : 0.0f; }
float Time::unscaledTime() { return RunningClock() ? RunningClock()->unscaledTime() : 0.0f; }
int64_t Time::frameCount() { return RunningClock() ? RunningClock()->frameCount() : 0; }
// Without an engine the scale reads as 1, the neutral factor.
float Time::timeScale() { return RunningClock() ? RunningClock()->timeScale() : 1.0f; }
void Time::SetTimeScale(float value) {
  if (Engine* engine = Engine::Current()) engine->clock().SetTimeScale(value);
}

}  // namespace Zorbel::Platform
