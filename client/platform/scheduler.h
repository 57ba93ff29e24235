#pragma once
// The frame-loop scheduler: callbacks and per-frame items queued for one of 14 phases. All phases
// run in order 0..13 inside Engine::Tick, after the frame routines and before trigger contacts;
// the main update phase is 8. Work queued for a phase while that phase runs goes to its next run
// (the next frame); work queued for a later phase of the same frame runs in this frame.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Zorbel::Platform {

enum class FramePhase : int32_t {
  Initialization = 0,
  LastInitialization = 1,
  EarlyUpdate = 2,
  LastEarlyUpdate = 3,
  FixedUpdate = 4,
  LastFixedUpdate = 5,
  PreUpdate = 6,
  LastPreUpdate = 7,
  Update = 8,
  LastUpdate = 9,
  PreLateUpdate = 10,
  LastPreLateUpdate = 11,
  PostLateUpdate = 12,
  LastPostLateUpdate = 13,
};

class Scheduler {
 public:
  static constexpr std::size_t PhaseCount = 14;

  // Calls `callback` once, at the next run of `phase`. Main thread only. A phase outside 0..13 is
  // reported in the engine's error log and the main update phase used instead.
  void AddContinuation(FramePhase phase, std::function<void()> callback);
  // Calls `step` at each run of `phase` from the next one on, until it answers false. Main thread only.
  void AddPerFrameItem(FramePhase phase, std::function<bool()> step);
  // Like AddContinuation, but callable from any thread (worker threads hand results back this way).
  void Post(FramePhase phase, std::function<void()> callback);

  // Runs one phase, or all of them in order (the frame loop's scheduler step). A callback or step
  // that throws is dropped and its error written to the engine's error log.
  void RunPhase(FramePhase phase);
  void RunAll();

  // Continuations and items waiting for or held by `phase`.
  std::size_t PendingCount(FramePhase phase) const;
  // Drops everything queued (the engine's shutdown).
  void Clear();

 private:
  struct PhaseQueue {
    std::vector<std::function<void()>> continuations;
    std::vector<std::function<void()>> running;
    std::vector<std::function<bool()>> items;
    std::vector<std::function<bool()>> newItems;
  };
  struct PostedCallback {
    FramePhase phase;
    std::function<void()> callback;
  };

  void TakePosted();
  static std::size_t Index(FramePhase phase);

  std::array<PhaseQueue, PhaseCount> _phases;
  std::mutex _postedMutex;
  std::vector<PostedCallback> _posted;
  std::vector<PostedCallback> _postedTaken;
  std::atomic<bool> _hasPosted{false};
};

}  // namespace Zorbel::Platform
