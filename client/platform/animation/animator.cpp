/*
 * Keeps a list of named clip states, a pointer to the current one and its running time. Play picks
 * the state and sets the time; Update hands the frame's delta to Advance, which moves the time on
 * and samples the clip onto the game object. Awake falls back to the default state unless one is
 * already current.
 */
#include "platform/animation/animator.h"

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/engine_log.h"

#include <cmath>

namespace Zorbel::Platform {

void Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, bool loop) {
  if (!clip) return;
  // Copied out before the list can grow, because a reallocation would leave _current pointing at
  // freed memory.
  std::string currentName = _current ? _current->name : std::string();
  bool replaced = false;
  for (State& state : _states) {
    if (state.name == name) {
      state.clip = std::move(clip);
      state.loop = loop;
      replaced = true;
    }
  }
  if (!replaced) _states.push_back({std::move(name), std::move(clip), loop});
  // The vector may have moved: find the current state again.
  _current = currentName.empty() ? nullptr : Find(currentName);
  if (defaultState.empty()) defaultState = _states.front().name;
}

const Animator::State* Animator::Find(std::string_view name) const {
  for (const State& state : _states) {
    if (state.name == name) return &state;
  }
  return nullptr;
}

bool Animator::HasState(std::string_view name) const { return Find(name) != nullptr; }

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  (void)layer;  // one layer: the game's animators use layer 0
  const State* next = Find(state);
  if (!next) {
    Debug::LogError("Animator on " + gameObject().name() + " has no state " + std::string(state) + ".");
    return;
  }
  _current = next;
  // With a 4 second clip, a normalized time of 0.5 starts at 2 seconds.
  _time = normalizedTime * next->clip->length();
}

void Animator::Advance(float seconds) {
  if (!_current) return;
  _time += seconds * speed;
  float length = _current->clip->length();
  // Folding changes the sampled time, not _time. For length 2 and _time 5 a looping state samples
  // at 5 - 2 * 2 = 1, any other at 2. Because floor rounds down, a negative speed works too: -0.5
  // samples at 1.5.
  float at = _time;
  if (length > 0)
    at = _current->loop ? _time - std::floor(_time / length) * length : std::min(std::max(_time, 0.0f), length);
  _current->clip->SampleAnimation(gameObject(), at);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  (void)layer;
  if (!_current) return {};
  float length = _current->clip->length();
  return {_current->name, length, length > 0 ? _time / length : 0.0f, _current->loop};
}

void Animator::Awake() {
  if (!_current && !defaultState.empty()) {
    _current = Find(defaultState);
    _time = 0;
  }
}

void Animator::Update() { Advance(engine().clock().deltaTime()); }

}  // namespace Zorbel::Platform
