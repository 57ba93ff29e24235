/*
 * Simulates a rewarded-advert SDK with timers on the engine's frame loop. Initialising, loading
 * and showing each schedule an action through After, and that action later updates the shared
 * state or fires a class-wide event. A successful load puts the ad unit in the ready set and a
 * show takes it out again, so each show needs a load before it. The state belongs to the current
 * engine, and a change of engine drops it together with its pending timers.
 */
#include "services/ad_mediation_sdk.h"

#include <memory>

#include "platform/engine.h"
#include "platform/engine_log.h"

namespace Zorbel::Ads {
namespace {

struct Timer {
  float remaining;
  std::function<void()> action;
};

// The pending timers and whether a per-frame item already steps them (one at most, also when a
// notice schedules a new timer from inside the step).
struct Timers {
  std::vector<Timer> pending;
  bool ticking = false;
};

struct State {
  Zorbel::Platform::Engine* engine = nullptr;
  // Held by shared pointer so that the per-frame item can watch it weakly: replacing the state
  // frees the list, and the item then ends itself.
  std::shared_ptr<Timers> timers = std::make_shared<Timers>();
  std::set<std::string> ready;
  bool keySet = false;
  bool initialized = false;
  int loads = 0;
  int64_t lastFrame = 0;
};

State& Current() {
  static State state;
  auto* engine = Zorbel::Platform::Engine::Current();
  // A different engine (or a new one made where the last one was: its clock starts again) starts
  // from nothing.
  const int64_t frame = engine ? engine->clock().frameCount() : 0;
  // The frame count catches a new engine at the old address: if the last call saw frame 500 and
  // this one sees 0, the state is dropped.
  if (state.engine != engine || frame < state.lastFrame) {
    state = State{};
    state.engine = engine;
  }
  state.lastFrame = frame;
  return state;
}

bool Roll(float rate) {
  // Rates at or beyond the ends skip the random draw, so they also work without an engine. A rate
  // of 0.25 succeeds when the draw is below 0.25.
  if (rate >= 1.0f) return true;
  if (rate <= 0.0f) return false;
  auto* engine = Zorbel::Platform::Engine::Current();
  return engine != nullptr && engine->random().Range(0.0f, 1.0f) < rate;
}

}  // namespace

AdMediationSettings AdMediationSdk::Settings;
Zorbel::Base::ZbEvent<SdkConfiguration> AdMediationSdk::OnSdkInitializedEvent;
Zorbel::Base::ZbEvent<std::string> AdMediationSdk::OnRewardedAdLoadedEvent;
Zorbel::Base::ZbEvent<std::string, int> AdMediationSdk::OnRewardedAdLoadFailedEvent;
Zorbel::Base::ZbEvent<std::string, int> AdMediationSdk::OnRewardedAdFailedToDisplayEvent;
Zorbel::Base::ZbEvent<std::string> AdMediationSdk::OnRewardedAdHiddenEvent;

void AdMediationSdk::After(float seconds, std::function<void()> action) {
  State& state = Current();
  // Without an engine there is no frame loop to count down on, so the action is dropped and its
  // event never fires.
  if (state.engine == nullptr) return;
  state.timers->pending.push_back({seconds, std::move(action)});
  if (state.timers->ticking) return;
  state.timers->ticking = true;
  std::weak_ptr<Timers> weak = state.timers;
  Zorbel::Platform::Engine* engine = state.engine;
  engine->scheduler().AddPerFrameItem(Zorbel::Platform::FramePhase::Update, [weak, engine] {
    auto timers = weak.lock();
    if (!timers) return false;
    const float dt = engine->clock().unscaledDeltaTime();
    // Due actions are moved out before they run, because an action may call After, and adding to
    // the pending list during the loop would invalidate its iterator.
    std::vector<std::function<void()>> due;
    for (auto it = timers->pending.begin(); it != timers->pending.end();) {
      it->remaining -= dt;
      if (it->remaining <= 0.0f) {
        due.push_back(std::move(it->action));
        it = timers->pending.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& action : due) action();
    // The flag stays true while the actions run, so a timer they add joins this item instead of
    // starting a second one.
    timers->ticking = !timers->pending.empty();
    return timers->ticking;
  });
}

void AdMediationSdk::SetSdkKey(const std::string& sdkKey) { Current().keySet = !sdkKey.empty(); }

void AdMediationSdk::InitializeSdk() {
  if (!Current().keySet) Zorbel::Platform::Debug::LogWarning("ad mediation initialised without an SDK key");
  After(Settings.initSeconds, [] {
    Current().initialized = true;
    OnSdkInitializedEvent.Invoke(SdkConfiguration{});
  });
}

bool AdMediationSdk::IsInitialized() { return Current().initialized; }

void AdMediationSdk::LoadRewardedAd(const std::string& adUnitId) {
  ++Current().loads;
  After(Settings.loadSeconds, [adUnitId] {
    // Initialisation is checked when the timer ends, not at the request. With the default 0.5 and
    // 1.0 seconds, a load requested right after InitializeSdk still finds the SDK initialised.
    if (Current().initialized && Roll(Settings.fillRate)) {
      Current().ready.insert(adUnitId);
      OnRewardedAdLoadedEvent.Invoke(adUnitId);
    } else {
      OnRewardedAdLoadFailedEvent.Invoke(adUnitId, 204);  // no fill
    }
  });
}

bool AdMediationSdk::IsRewardedAdReady(const std::string& adUnitId) { return Current().ready.contains(adUnitId); }

void AdMediationSdk::ShowRewardedAd(const std::string& adUnitId) {
  State& state = Current();
  // The advert is used up even when its display then fails, so another show needs a new load.
  const bool wasReady = state.ready.erase(adUnitId) > 0;
  if (!wasReady || Roll(Settings.displayFailureRate)) {
    // The zero-second timer delivers the failure from a later frame step, never inside this call.
    After(0.0f, [adUnitId, wasReady] { OnRewardedAdFailedToDisplayEvent.Invoke(adUnitId, wasReady ? -23 : -24); });
    return;
  }
  After(Settings.showSeconds, [adUnitId] { OnRewardedAdHiddenEvent.Invoke(adUnitId); });
}

int AdMediationSdk::LoadRequests() { return Current().loads; }

void AdMediationSdk::Reset() {
  auto* engine = Zorbel::Platform::Engine::Current();
  State& state = Current();
  // Settings and event listeners live outside the state and survive a reset.
  state = State{};
  state.engine = engine;
}

}  // namespace Zorbel::Ads
