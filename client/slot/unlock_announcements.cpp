/*
 * Runs one timed sequence of level checks; a new request replaces the running one, while the marks
 * carry over.
 */
#include "slot/unlock_announcements.h"

#include "slot/slot_machine_m.h"

using Zorbel::Platform::WaitForSeconds;

void UnlockAnnouncements::CheckUnlocks() {
  StopCoroutine(_checks);
  _checks = StartCoroutine(DelayCheckUnlocks());
}

Zorbel::Platform::FrameRoutine UnlockAnnouncements::DelayCheckUnlocks() {
  co_await WaitForSeconds{0.5f};
  if (!_questUnlocked && Model->PlayerLevel->Value() >= Model->QuestUnlockAtLvl->Value()) {
    _questUnlocked = true;
    _hookQuestUnlock.Invoke();
    co_await WaitForSeconds{0.5f};
  }
  // The bet check comes 1 second after the start, or 1.5 seconds when the quest was just
  // announced.
  co_await WaitForSeconds{0.5f};
  if (!_betButtonUnlocked && Model->BetUnlockAtLvl && Model->PlayerLevel->Value() >= Model->BetUnlockAtLvl->Value()) {
    _betButtonUnlocked = true;
    _hookBetButtonUnlock.Invoke();
    co_await WaitForSeconds{0.5f};
  }
}
