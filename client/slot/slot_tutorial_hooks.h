#pragma once
// What the slot screen asks of the tutorial: whether it runs, the index of its current step, and
// offering it a game event by name ("SpinStartEvent", "SpinFinishedEvent", ...). The tutorial manager
// sets these when it exists; without it the tutorial never runs and events go nowhere.
#include <functional>
#include <string>

struct SlotTutorialHooks {
  std::function<bool()> IsInTutorial;
  std::function<int()> StepIndex;
  std::function<void(const std::string& eventName)> TryFireEvent;

  bool Running() const { return IsInTutorial && IsInTutorial(); }
  int Step() const { return StepIndex ? StepIndex() : -1; }
  void Fire(const std::string& eventName) const {
    if (TryFireEvent) TryFireEvent(eventName);
  }

  // The hooks of the run (one tutorial manager at most).
  static SlotTutorialHooks& Current() {
    static SlotTutorialHooks hooks;
    return hooks;
  }
};
