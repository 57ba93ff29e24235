#pragma once
// What the common layer asks of the tutorial (set by the tutorial manager when it exists; without
// it no tutorial is running, the first view is the slot screen and nothing is told).
#include <functional>

class CommonM;

struct CommonTutorialHooks {
  // True while a tutorial runs (swipes are off and the daily bonus waits for it).
  std::function<bool()> IsRunning;
  // Lets a running tutorial pick the first view (it sets CurrentView).
  std::function<void(CommonM& model)> PickStartView;
  // Tutorial events of the common layer.
  std::function<void()> EnterSlotScreen;
  std::function<void()> EnterParkScreen;
  std::function<void()> DailyLoginClosed;

  bool Running() const { return IsRunning && IsRunning(); }
  static CommonTutorialHooks& Shared();
};
