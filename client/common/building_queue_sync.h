#pragma once
// Sends the park's queued building actions at once and tells when the backend has answered them.
// Requests whose answers carry coin or spin totals (advert rewards, the daily bonus) and the
// experience presentation wait for it first, so that a total the backend sends never overwrites a
// charge it has not seen yet.
//
// The wait ends when the batch that was sent is confirmed, when the backend refuses it (MERGE_ERROR
// on the shared error tracker) and at once when nothing was queued or in flight: a failed send never
// leaves a waiter hanging.
#include <memory>

#include "online/game_error.h"
#include "platform/frame_routine.h"

namespace Zorbel::Online {
class IMerge;
}

class BuildingQueueSync {
 public:
  // `merge` sends the queue; `errors` (may be null) reports refused batches.
  BuildingQueueSync(Zorbel::Online::IMerge* merge, std::shared_ptr<Zorbel::Online::GameError> errors);
  ~BuildingQueueSync();
  BuildingQueueSync(const BuildingQueueSync&) = delete;
  BuildingQueueSync& operator=(const BuildingQueueSync&) = delete;

  // Sends what is queued or held (SendHeldActionsThen) without waiting.
  void SendNow();
  // Sends what is queued or held; the routine ends once the held actions are answered and no batch is
  // in flight any more.
  Zorbel::Platform::FrameRoutine SendAndWait();
  bool IsInFlight() const { return _inFlight; }

 private:
  void OnSent() { _inFlight = true; }
  void OnReceived() { _inFlight = false; }
  void OnError(const Zorbel::Online::ErrorType& type);

  Zorbel::Online::IMerge* _merge;
  std::shared_ptr<Zorbel::Online::GameError> _errors;
  bool _inFlight = false;
  int _refusals = 0;
};
