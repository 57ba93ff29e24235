#pragma once
// The park's one ordered channel to the backend. Building actions ("buy", "sell", "merge") and type
// unlocks ("unlockFirstBuilding") wait here in the order they happened; at most one request is in
// flight at a time, so an unlock always reaches the backend before a purchase of that type made after
// it, and a batch is never overtaken by the next one.
//
// Actions go as one combined building request when more than MaxCombinedActions wait, when
// MinIntervals seconds have passed since the last send, when an unlock waits behind them, or when
// Flush asks for it (the game calls Flush before any request whose answer carries coin totals, and on
// pause and quit). A request ends with the backend's success (the connector's MergeRequestReceived, or
// the unlock's answer) or with MERGE_ERROR on the error tracker; the park's recovery then Discards
// what still waits.
//
// The connector keeps its own batching; the channel hands a batch over only when nothing is in flight
// and stops handing over as soon as the connector has sent (its MergeRequestSent).
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "foundation/on_notify.h"
#include "foundation/zb_event.h"
#include "online/backend_interfaces.h"
#include "online/game_error.h"

class ParkRequestChannel {
 public:
  using Clock = std::function<float()>;
  ParkRequestChannel(Zorbel::Online::IMerge& merge, Zorbel::Online::GameError& errors, Clock clock);
  ~ParkRequestChannel();
  ParkRequestChannel(const ParkRequestChannel&) = delete;
  ParkRequestChannel& operator=(const ParkRequestChannel&) = delete;

  float MinIntervals = 5.0f;
  int MaxCombinedActions = 5;

  void QueueAction(const std::string& actionRequest, const std::string& itemId);
  // `onUnlocked` runs when the backend has accepted the unlock.
  void QueueUnlock(const std::string& type, std::function<void()> onUnlocked);
  // Sends everything that waits as soon as the channel is free (now, when nothing is in flight).
  void Flush();
  // The frame step: sends the next request when it is due.
  void Update();
  // Flushes, then runs `then` once everything has been answered (at once when the channel is idle):
  // what the common layer calls before a request whose answer carries coin totals.
  void FlushThen(std::function<void()> then);
  // Forgets everything that waits (an answer in flight is still awaited).
  void Discard();
  // Runs `callback` once nothing is in flight (at once when nothing is).
  void WhenNothingInFlight(std::function<void()> callback);

  bool InFlight() const { return _inFlight; }
  bool IsIdle() const { return !_inFlight && _waiting.empty(); }
  std::size_t WaitingCount() const { return _waiting.size(); }
  // Actions and unlocks not yet answered by the backend: those waiting and those in flight.
  std::size_t PendingCount() const { return _waiting.size() + _inFlightCount; }

 private:
  struct Waiting {
    std::string Action;  // "buy", "sell", "merge" or "" for an unlock
    std::string Id;      // item id, or the type of an unlock
    std::function<void()> OnUnlocked;
  };
  void Pump();
  void SendBatch();
  void SendUnlock();
  void Answered();
  void EndRequest(bool sendNext);
  void OnSent();
  void OnError(const Zorbel::Online::ErrorType& type);

  Zorbel::Online::IMerge& _merge;
  Zorbel::Online::GameError& _errors;
  Clock _clock;
  std::deque<Waiting> _waiting;
  std::vector<std::function<void()>> _whenFree;
  std::vector<std::function<void()>> _whenIdle;
  bool _inFlight = false;
  std::size_t _inFlightCount = 0;
  bool _flushing = false;
  bool _sentByConnector = false;
  float _lastSend = -1.0e9f;
  // Cleared when the channel goes, so an unlock answered later is dropped.
  std::shared_ptr<ParkRequestChannel*> _self;
  Zorbel::Data::OnNotify<Zorbel::Online::ErrorType> _errorListener;
  Zorbel::Base::ZbAction<> _answerListener;
  Zorbel::Base::ZbAction<> _sentListener;
};
