#pragma once
// The delayed unlock announcements of the slot screen: half a second after the screen starts (and
// after every collected level-up reward) the quest unlock is announced once the player's level reaches
// QuestUnlockAtLvl, then, half a second on, the bet button's once it reaches BetUnlockAtLvl. Each is
// announced once per screen (the marks are not stored, so a new screen announces again).
#include "foundation/hook_event.h"
#include "platform/component.h"
#include "platform/frame_routine.h"

class SlotMachineM;

class UnlockAnnouncements : public Zorbel::Platform::Component {
 public:
  SlotMachineM* Model = nullptr;
  Zorbel::Base::HookEvent<> _hookQuestUnlock;
  Zorbel::Base::HookEvent<> _hookBetButtonUnlock;

  void CheckUnlocks();
  bool QuestUnlocked() const { return _questUnlocked; }
  bool BetButtonUnlocked() const { return _betButtonUnlocked; }

 protected:
  void Start() override { CheckUnlocks(); }

 private:
  Zorbel::Platform::FrameRoutine DelayCheckUnlocks();

  bool _questUnlocked = false;
  bool _betButtonUnlocked = false;
  Zorbel::Platform::RoutineHandle _checks;
};
