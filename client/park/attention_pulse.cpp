/*
 * Scales the object along a sine wave while the speed is above 0; Stop also rewinds the time, so
 * the next Run begins at normal size.
 */
#include "park/attention_pulse.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/transform.h"

void AttentionPulse::Run() { _speed = 1.0f; }

void AttentionPulse::Stop() {
  _speed = 0.0f;
  _time = 0.0f;
  transform().SetLocalScale(Zorbel::Platform::Vector3::one());
}

void AttentionPulse::Update() {
  if (_speed <= 0.0f) return;
  _time += Zorbel::Platform::Time::deltaTime() * _speed;
  // With an amplitude of 0.08 the scale moves between 0.92 and 1.08.
  const float scale = 1.0f + Amplitude * std::sin(_time * Rate);
  transform().SetLocalScale({scale, scale, 1.0f});
}
