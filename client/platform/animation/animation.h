#pragma once
// Clip-based animation: a clip is a set of curves over time, each driving one property of the
// object or of a descendant named by path; the Animation component plays clips by name.
//
// Animated properties: local position, scale and z rotation of the transform; the anchored position
// and size of a RectTransform; the colour (channels) of a SpriteRenderer or UI Graphic; the alpha of a
// CanvasGroup; the fill amount of an Image; and the active flag (value >= 0.5 is active).
// Clip events call OnAnimationEvent on every IAnimationEventReceiver of the animated object when
// playback passes their time.
#include "platform/component.h"
#include "platform/world/animation_curve.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zorbel::Platform {

enum class WrapMode : int32_t {
  Once = 0,          // play to the end, show the last pose and stop
  Loop = 1,          // start over at the end
  PingPong = 2,      // play forwards, then backwards, endlessly
  ClampForever = 3,  // hold the last pose and keep playing (never stops by itself)
};

enum class AnimatedProperty : int32_t {
  LocalPositionX = 0,
  LocalPositionY,
  LocalPositionZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  LocalRotationZ,
  AnchoredPositionX,
  AnchoredPositionY,
  SizeDeltaX,
  SizeDeltaY,
  ColorR,
  ColorG,
  ColorB,
  ColorA,
  CanvasGroupAlpha,
  FillAmount,
  Active,
};

// Receives a clip's events (for example a component that fires a hook at a moment of a clip).
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual void OnAnimationEvent(std::string_view functionName) = 0;
};

struct AnimationBinding {
  std::string path;  // child path from the animated object ("" for the object itself)
  AnimatedProperty property = AnimatedProperty::LocalPositionX;
  AnimationCurve curve;
};

struct AnimationClipEvent {
  float time = 0.0f;
  std::string functionName;
};

class AnimationClip {
 public:
  std::string name;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationBinding> bindings;
  std::vector<AnimationClipEvent> events;

  // The time of the last key of any curve (or of the last event).
  float length() const;
  // Applies the pose at `time` to `root` and its descendants.
  void SampleAnimation(GameObject& root, float time) const;

  // Reads a clip: {"name", "wrap": "once"|"loop"|"ping_pong"|"clamp_forever", "curves": [{"path",
  // "property", "keys"}], "events": [{"time", "function"}]}. Property names are the enum's names in
  // lower case with underscores ("local_position_x", "color_a", "active", ...). Throws
  // std::invalid_argument naming the fault.
  static AnimationClip FromJson(const nlohmann::json& json);
};

// The playing state of one clip inside an Animation.
class AnimationState {
 public:
  const std::string& name() const { return _name; }
  const AnimationClip& clip() const { return *_clip; }
  float length() const { return _clip->length(); }
  float time = 0.0f;
  float speed = 1.0f;
  WrapMode wrapMode = WrapMode::Once;
  // Whether it is playing.
  bool enabled = false;
  float normalizedTime() const;
  void SetNormalizedTime(float value);

 private:
  friend class Animation;
  AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip);
  std::string _name;
  std::shared_ptr<const AnimationClip> _clip;
};

class Animation : public Component {
 public:
  // The clip Play() without a name plays, and that plays when the object becomes active if
  // playAutomatically is set.
  std::string defaultClip;
  bool playAutomatically = false;

  // Adds a clip under a name (replacing a clip of that name); the first clip added becomes the default.
  void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name);
  void AddClip(std::shared_ptr<const AnimationClip> clip) { AddClip(clip, clip ? clip->name : std::string()); }
  void RemoveClip(std::string_view name);
  int GetClipCount() const { return static_cast<int>(_states.size()); }

  // Plays the clip of that name from its start (or goes on if it is playing) and stops the others.
  // Answers false when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Stops every clip (times go back to 0) / the clip of that name.
  void Stop();
  void Stop(std::string_view name);
  // Sets a clip's time back to 0.
  void Rewind(std::string_view name);
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;
  // The state of a clip, or nullptr.
  AnimationState* GetState(std::string_view name);
  AnimationState* operator[](std::string_view name) { return GetState(name); }
  // Applies the poses of the playing clips at their current times now.
  void Sample();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Advance(AnimationState& state, float deltaTime);
  void FireEvents(const AnimationState& state, float from, float to);

  std::vector<std::unique_ptr<AnimationState>> _states;
};

}  // namespace Zorbel::Platform
