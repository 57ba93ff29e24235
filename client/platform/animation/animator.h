#pragma once
// Animator states: named states that each play a clip, one current state per animator, switched by
// Play. Unlike the Animation player an animator always shows some state (its default one after it
// wakes) and its normalized time keeps counting past 1 for a state that does not loop.
#include "platform/component.h"
#include "platform/animation/animation.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zorbel::Platform {

struct AnimatorStateInfo {
  std::string name;
  float length = 0.0f;
  // Whole laps done plus the fraction of the current one (1 = the end of the first pass).
  float normalizedTime = 0.0f;
  bool loop = false;
  bool IsName(std::string_view stateName) const { return name == stateName; }
};

class Animator : public Component {
 public:
  // The state played when the animator wakes (the first state added when empty).
  std::string defaultState;
  float speed = 1.0f;

  // Adds a state (a state of the same name is replaced).
  void AddState(std::string name, std::shared_ptr<const AnimationClip> clip, bool loop);
  bool HasState(std::string_view name) const;
  // Switches to the state at a normalized time (0: its start) and shows that pose at the next
  // advance. An unknown state is reported in the error log and changes nothing.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
  // Advances the current state by seconds (times speed) and applies its pose; 0 applies the pose
  // of the current time at once.
  void Advance(float seconds);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    bool loop = false;
  };
  const State* Find(std::string_view name) const;

  std::vector<State> _states;
  const State* _current = nullptr;
  float _time = 0.0f;
};

}  // namespace Zorbel::Platform
