#include "park/park_request_channel.h"

#include "online/backend_connector.h"

using Zorbel::Online::BackendConnector;
using Zorbel::Online::ErrorType;

ParkRequestChannel::ParkRequestChannel(Zorbel::Online::IMerge& merge, Zorbel::Online::GameError& errors, Clock clock)
    : _merge(merge), _errors(errors), _clock(std::move(clock)), _self(std::make_shared<ParkRequestChannel*>(this)) {
  _errorListener = Zorbel::Data::OnNotify<ErrorType>(this, &ParkRequestChannel::OnError);
  _answerListener = Zorbel::Base::ZbAction<>(this, &ParkRequestChannel::Answered);
  _sentListener = Zorbel::Base::ZbAction<>(this, &ParkRequestChannel::OnSent);
  _errors.Type.RegisterOnChange(_errorListener);
  BackendConnector::MergeRequestReceived.AddListener(_answerListener);
  BackendConnector::MergeRequestSent.AddListener(_sentListener);
  // Requests whose answers carry coin or spin totals (a spin, an advert, the daily bonus) go out only
  // once what waits here is answered; a channel that is gone holds nothing.
  _merge.HoldActionsIn([self = std::weak_ptr<ParkRequestChannel*>(_self)](std::function<void()> answered) {
    const auto alive = self.lock();
    if (!alive || *alive == nullptr) {
      answered();
      return;
    }
    (*alive)->FlushThen(std::move(answered));
  });
}

ParkRequestChannel::~ParkRequestChannel() {
  *_self = nullptr;
  _errors.Type.UnRegisterOnChange(_errorListener);
  BackendConnector::MergeRequestReceived.RemoveListener(_answerListener);
  BackendConnector::MergeRequestSent.RemoveListener(_sentListener);
}

void ParkRequestChannel::QueueAction(const std::string& actionRequest, const std::string& itemId) {
  _waiting.push_back({actionRequest, itemId, nullptr});
  Pump();
}

void ParkRequestChannel::QueueUnlock(const std::string& type, std::function<void()> onUnlocked) {
  _waiting.push_back({"", type, std::move(onUnlocked)});
  Pump();
}

void ParkRequestChannel::Flush() {
  _flushing = true;
  Pump();
}

void ParkRequestChannel::Update() { Pump(); }

void ParkRequestChannel::FlushThen(std::function<void()> then) {
  _whenIdle.push_back(std::move(then));
  Flush();
}

void ParkRequestChannel::Discard() {
  _waiting.clear();
  _flushing = false;
  if (!_inFlight) Pump();
}

void ParkRequestChannel::WhenNothingInFlight(std::function<void()> callback) {
  if (!_inFlight) {
    callback();
    return;
  }
  _whenFree.push_back(std::move(callback));
}

void ParkRequestChannel::Pump() {
  if (_inFlight) return;
  if (_waiting.empty()) {
    _flushing = false;
    auto idle = std::move(_whenIdle);
    _whenIdle.clear();
    for (auto& then : idle) then();
    return;
  }
  if (_waiting.front().Action.empty()) {
    SendUnlock();
    return;
  }
  std::size_t actions = 0;
  while (actions < _waiting.size() && !_waiting[actions].Action.empty()) ++actions;
  const bool unlockBehind = actions < _waiting.size();
  const bool due = _flushing || unlockBehind || static_cast<int>(actions) > MaxCombinedActions ||
                   _clock() - _lastSend > MinIntervals;
  if (due) SendBatch();
}

// The connector may send on its own while actions are handed to it (its own interval or count has
// passed); the hand-over stops there, so exactly one combined request is in flight.
void ParkRequestChannel::SendBatch() {
  _inFlight = true;
  _lastSend = _clock();
  _sentByConnector = false;
  _inFlightCount = 0;
  while (!_waiting.empty() && !_waiting.front().Action.empty() && !_sentByConnector) {
    const Waiting action = std::move(_waiting.front());
    _waiting.pop_front();
    ++_inFlightCount;
    _merge.BuildingItemRequest(action.Action, action.Id);
  }
  // A connector that is not connected raises MERGE_ERROR from here, which ends the request at once.
  if (!_sentByConnector) _merge.ForceSendRequests();
}

void ParkRequestChannel::OnSent() { _sentByConnector = true; }

void ParkRequestChannel::SendUnlock() {
  Waiting unlock = std::move(_waiting.front());
  _waiting.pop_front();
  _inFlight = true;
  _inFlightCount = 1;
  _lastSend = _clock();
  std::weak_ptr<ParkRequestChannel*> self = _self;
  _merge.UnlockBuiding(unlock.Id, [self, onUnlocked = std::move(unlock.OnUnlocked)] {
    const auto alive = self.lock();
    if (!alive || *alive == nullptr) return;
    if (onUnlocked) onUnlocked();
    (*alive)->EndRequest(true);
  });
}

void ParkRequestChannel::Answered() { EndRequest(true); }

void ParkRequestChannel::EndRequest(bool sendNext) {
  if (!_inFlight) return;
  _inFlight = false;
  _inFlightCount = 0;
  auto waiters = std::move(_whenFree);
  _whenFree.clear();
  for (auto& waiter : waiters) waiter();
  if (sendNext) Pump();
}

// A refused or failed request: nothing more is sent from here; the park's recovery decides.
void ParkRequestChannel::OnError(const ErrorType& type) {
  if (type == ErrorType::MERGE_ERROR) EndRequest(false);
}
