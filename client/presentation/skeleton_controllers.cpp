/*
 * Connects a skeleton's Complete event to one-shot end actions and an optional follow-up
 * animation. Enabling starts a routine that waits for the state, then listens; each completion
 * goes to AnimationEnded, which uses up whatever was set. Disabling drops it all.
 */
#include "presentation/skeleton_controllers.h"

#include "foundation/pool_mgr.h"

void SkeletonControllerBase::SwitchAnimation(std::string_view label) {
  if (auto* state = State()) state->SetAnimation(0, label, _doLoop);
}

void SkeletonControllerBase::SetOnEnd(std::function<void()> action) {
  // The whole end action is replaced, a switch added when shown included.
  _onEndAction.clear();
  _switchOnEndLabel.clear();
  // An empty action just clears; storing it would make the call in AnimationEnded throw.
  if (action) _onEndAction.push_back(std::move(action));
}

// Appends, so call it after SetOnEnd, which would otherwise erase it.
void SkeletonControllerBase::SetDestroyOnEnd() {
  _onEndAction.push_back([this] { Zorbel::Pool::PoolMgr::Instance().Destroy(gameObject()); });
}

void SkeletonControllerBase::OnEnable() { StartCoroutine(WaitForState()); }

Zorbel::Platform::FrameRoutine SkeletonControllerBase::WaitForState() {
  if (State() == nullptr) co_await Zorbel::Platform::WaitUntil([this] { return State() != nullptr; });
  // Set again on each enable, because both an ended animation and OnDisable clear the label. A
  // named label overrides one set earlier; an empty one leaves it alone.
  if (!_animateOnceOnEndLabel.empty()) _switchOnEndLabel = _animateOnceOnEndLabel;
  Listen(*State());
  _hookShown.Invoke();
}

void SkeletonControllerBase::Listen(Zorbel::Platform::SkeletonAnimationState& state) {
  // Drops the earlier listener first, so one completion is not handled twice.
  StopListening();
  _listeningState = &state;
  _listener = state.Complete.AddListener([this](Zorbel::Platform::SkeletonTrackEntry&) { AnimationEnded(); });
}

void SkeletonControllerBase::StopListening() {
  if (_listeningState == nullptr) return;
  // The state may have been rebuilt meanwhile; only the one listened to is told.
  if (State() == _listeningState) _listeningState->Complete.RemoveListener(_listener);
  _listeningState = nullptr;
}

void SkeletonControllerBase::AnimationEnded() {
  std::vector<std::function<void()>> actions;
  // Both parts are taken out before anything runs, so an action may call SetOnEnd or
  // SetAnimationOnEnd for the next completion without it being run or cleared here.
  actions.swap(_onEndAction);
  const std::string label = std::move(_switchOnEndLabel);
  _switchOnEndLabel.clear();
  for (const auto& action : actions) action();
  // Runs after the actions, so this switch wins over an animation one of them put on track 0.
  if (!label.empty()) SwitchAnimation(label);
}

// Also fires _hookHidden when the object is hidden before its state existed and _hookShown never
// fired.
void SkeletonControllerBase::OnDisable() {
  _onEndAction.clear();
  _switchOnEndLabel.clear();
  StopListening();
  _hookHidden.Invoke();
}

void SkeletonController::SetLayer(const std::string& sortingLayer) {
  if (_skeleton != nullptr) _skeleton->sortingLayerName = sortingLayer;
}

void SkeletonUIController::Play() {
  if (auto* state = State()) state->TimeScale = 1.0f;
}

void SkeletonUIController::Pause() {
  if (auto* state = State()) state->TimeScale = 0.0f;
}
