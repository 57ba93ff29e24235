#pragma once
// An attention animation: while it runs (speed 1) its object swells and shrinks around its own size;
// stopped (speed 0) it is back at its start, the object's size. The coin-advert button runs it as a
// hint while the player is short of coins.
#include "platform/component.h"

class AttentionPulse : public Zorbel::Platform::Component {
 public:
  float Amplitude = 0.08f;  // share of the size gained at the swell's top
  float Rate = 6.0f;        // radians per second

  void Run();
  // Back to the start and speed 0.
  void Stop();
  bool IsRunning() const { return _speed > 0.0f; }

 protected:
  void Update() override;

 private:
  float _speed = 0.0f;
  float _time = 0.0f;
};
