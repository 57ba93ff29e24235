/*
 * Tracks whether a batch of building actions is on its way, from the connector's sent and received
 * events and from the shared error tracker. SendAndWait() checks that state once per frame, so the
 * object must outlive any routine still waiting.
 */
#include "common/building_queue_sync.h"

#include "online/backend_connector.h"

using Zorbel::Online::BackendConnector;
using Zorbel::Online::ErrorType;

BuildingQueueSync::BuildingQueueSync(Zorbel::Online::IMerge* merge, std::shared_ptr<Zorbel::Online::GameError> errors)
    : _merge(merge), _errors(std::move(errors)) {
  BackendConnector::MergeRequestSent.AddListener({this, &BuildingQueueSync::OnSent});
  BackendConnector::MergeRequestReceived.AddListener({this, &BuildingQueueSync::OnReceived});
  if (_errors) _errors->Type.RegisterOnChange({this, &BuildingQueueSync::OnError});
}

BuildingQueueSync::~BuildingQueueSync() {
  // The connector's events are static and the listeners point to this object, so they must be
  // removed before it goes.
  BackendConnector::MergeRequestSent.RemoveListener({this, &BuildingQueueSync::OnSent});
  BackendConnector::MergeRequestReceived.RemoveListener({this, &BuildingQueueSync::OnReceived});
  if (_errors) _errors->Type.UnRegisterOnChange({this, &BuildingQueueSync::OnError});
}

void BuildingQueueSync::OnError(const ErrorType& type) {
  if (type != ErrorType::MERGE_ERROR) return;
  _inFlight = false;
  // A count, unlike a flag, lets each waiter compare with the value it started from, so an old
  // refusal doesn't end a new wait.
  ++_refusals;
}

void BuildingQueueSync::SendNow() {
  if (_merge) _merge->SendHeldActionsThen([] {});
}

Zorbel::Platform::FrameRoutine BuildingQueueSync::SendAndWait() {
  if (_merge == nullptr) co_return;
  // Also the actions the park still holds in its own batch; a refusal ends the wait.
  const int refusals = _refusals;
  // Shared with the callback, because a refusal can end the routine before the callback runs.
  auto answered = std::make_shared<bool>(false);
  _merge->SendHeldActionsThen([answered] { *answered = true; });
  while (!*answered && _refusals == refusals) co_await Zorbel::Platform::NextFrame{};
  while (_inFlight) co_await Zorbel::Platform::NextFrame{};
}
