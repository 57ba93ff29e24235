/*
 * Turns named clips into property changes on a game object and its descendants, frame by frame.
 * FromJson builds a clip. AddClip wraps it in a state that holds the running time, speed and wrap
 * mode, so the clip itself stays unchanged during playback. On each Update, every enabled state
 * goes through Advance, which moves its time, writes the pose through SampleAnimation and Apply,
 * and then fires the events that were passed. The stored time isn't folded back on looping modes;
 * WrappedTime converts it only for sampling, while FireEvents compares the raw times before and
 * after the step.
 */
#include "platform/animation/animation.h"

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world/sprite_renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Zorbel::Platform {

namespace {

// The array size is written by hand, so change it together with the entries. If it were larger
// than the list, the spare slots would be value-initialised to an empty name paired with
// LocalPositionX, and PropertyFromName would then accept an empty string.
constexpr std::array<std::pair<std::string_view, AnimatedProperty>, 18> kPropertyNames{{
    {"local_position_x", AnimatedProperty::LocalPositionX},
    {"local_position_y", AnimatedProperty::LocalPositionY},
    {"local_position_z", AnimatedProperty::LocalPositionZ},
    {"local_scale_x", AnimatedProperty::LocalScaleX},
    {"local_scale_y", AnimatedProperty::LocalScaleY},
    {"local_scale_z", AnimatedProperty::LocalScaleZ},
    {"local_rotation_z", AnimatedProperty::LocalRotationZ},
    {"anchored_position_x", AnimatedProperty::AnchoredPositionX},
    {"anchored_position_y", AnimatedProperty::AnchoredPositionY},
    {"size_delta_x", AnimatedProperty::SizeDeltaX},
    {"size_delta_y", AnimatedProperty::SizeDeltaY},
    {"color_r", AnimatedProperty::ColorR},
    {"color_g", AnimatedProperty::ColorG},
    {"color_b", AnimatedProperty::ColorB},
    {"color_a", AnimatedProperty::ColorA},
    {"canvas_group_alpha", AnimatedProperty::CanvasGroupAlpha},
    {"fill_amount", AnimatedProperty::FillAmount},
    {"active", AnimatedProperty::Active},
}};

// Alpha is the default case, so any property that isn't red, green or blue lands there. Apply
// calls this only from its four colour cases.
void SetChannel(Color& color, AnimatedProperty property, float value) {
  switch (property) {
    case AnimatedProperty::ColorR:
      color.r = value;
      break;
    case AnimatedProperty::ColorG:
      color.g = value;
      break;
    case AnimatedProperty::ColorB:
      color.b = value;
      break;
    default:
      color.a = value;
      break;
  }
}

// Each curve drives a single axis or channel, so the current vector is read first and written back
// with one component replaced. Separate x and y curves on one object therefore don't overwrite
// each other. A property whose component is missing from the target is skipped silently.
void Apply(GameObject& target, AnimatedProperty property, float value) {
  Transform& t = target.transform();
  Vector3 p = t.localPosition();
  Vector3 s = t.localScale();
  switch (property) {
    case AnimatedProperty::LocalPositionX:
      t.SetLocalPosition({value, p.y, p.z});
      break;
    case AnimatedProperty::LocalPositionY:
      t.SetLocalPosition({p.x, value, p.z});
      break;
    case AnimatedProperty::LocalPositionZ:
      t.SetLocalPosition({p.x, p.y, value});
      break;
    case AnimatedProperty::LocalScaleX:
      t.SetLocalScale({value, s.y, s.z});
      break;
    case AnimatedProperty::LocalScaleY:
      t.SetLocalScale({s.x, value, s.z});
      break;
    case AnimatedProperty::LocalScaleZ:
      t.SetLocalScale({s.x, s.y, value});
      break;
    case AnimatedProperty::LocalRotationZ:
      t.SetLocalRotation(value);
      break;
    case AnimatedProperty::AnchoredPositionX:
    case AnimatedProperty::AnchoredPositionY:
    case AnimatedProperty::SizeDeltaX:
    case AnimatedProperty::SizeDeltaY:
      if (RectTransform* rect = target.GetComponent<RectTransform>()) {
        if (property == AnimatedProperty::AnchoredPositionX || property == AnimatedProperty::AnchoredPositionY) {
          Vector2 a = rect->anchoredPosition();
          rect->SetAnchoredPosition(property == AnimatedProperty::AnchoredPositionX ? Vector2{value, a.y}
                                                                                    : Vector2{a.x, value});
        } else {
          Vector2 d = rect->sizeDelta();
          rect->SetSizeDelta(property == AnimatedProperty::SizeDeltaX ? Vector2{value, d.y} : Vector2{d.x, value});
        }
      }
      break;
    case AnimatedProperty::ColorR:
    case AnimatedProperty::ColorG:
    case AnimatedProperty::ColorB:
    case AnimatedProperty::ColorA:
      // Both checks run, so an object carrying a sprite renderer and a UI graphic has the channel
      // set on both.
      if (SpriteRenderer* sprite = target.GetComponent<SpriteRenderer>()) SetChannel(sprite->color, property, value);
      if (Graphic* graphic = target.GetComponent<Graphic>()) SetChannel(graphic->color, property, value);
      break;
    case AnimatedProperty::CanvasGroupAlpha:
      if (CanvasGroup* group = target.GetComponent<CanvasGroup>()) group->alpha = value;
      break;
    case AnimatedProperty::FillAmount:
      if (Image* image = target.GetComponent<Image>()) image->SetFillAmount(value);
      break;
    case AnimatedProperty::Active:
      // Curves yield floats, so the flag is cut at one half: 0.49 switches the object off and 0.5
      // switches it on.
      target.SetActive(value >= 0.5f);
      break;
  }
}

// Matching is exact and case-sensitive. FromJson passes "once" when the key is absent, so only an
// unrecognised name reaches the throw.
WrapMode WrapModeFromName(const std::string& name) {
  if (name == "once") return WrapMode::Once;
  if (name == "loop") return WrapMode::Loop;
  if (name == "ping_pong") return WrapMode::PingPong;
  if (name == "clamp_forever") return WrapMode::ClampForever;
  throw std::invalid_argument("unknown wrap mode \"" + name + "\"");
}

AnimatedProperty PropertyFromName(const std::string& name) {
  for (const auto& [text, property] : kPropertyNames) {
    if (text == name) return property;
  }
  throw std::invalid_argument("unknown animated property \"" + name + "\"");
}

// The time inside the clip for a running time, by wrap mode.
float WrappedTime(WrapMode mode, float time, float length) {
  // Clips with no keys and no events, or with everything at time 0, have length 0; returning here
  // avoids dividing by it below.
  if (length <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop:
      // Using floor keeps the result in range for negative times too: with length 2, time 5 gives
      // 5 - 2*2 = 1, and time -0.5 gives -0.5 + 2 = 1.5. A time exactly equal to the length maps
      // to 0.
      return time - std::floor(time / length) * length;
    case WrapMode::PingPong: {
      // One cycle is there and back, twice the length. With length 2, time 3 is 3 into a cycle of
      // 4 and comes back as 4 - 3 = 1; time 5 is 1 into the second cycle and stays 1.
      float cycle = time - std::floor(time / (2 * length)) * 2 * length;
      return cycle <= length ? cycle : 2 * length - cycle;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
      return std::clamp(time, 0.0f, length);
  }
  return 0;
}

}  // namespace

// Takes each curve's last key as its latest, so keys must be in time order. An event later than
// every key lengthens the clip. The value is recomputed on each call.
float AnimationClip::length() const {
  float end = 0;
  for (const auto& b : bindings) {
    if (!b.curve.Keys().empty()) end = std::max(end, b.curve.Keys().back().time);
  }
  for (const auto& e : events) end = std::max(end, e.time);
  return end;
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
  for (const auto& binding : bindings) {
    // A path that finds no object is skipped, so a clip can be played on a hierarchy that lacks
    // some of its targets.
    GameObject* target = binding.path.empty() ? &root : root.Find(binding.path);
    if (target) Apply(*target, binding.property, binding.curve.Evaluate(time));
  }
}

AnimationClip AnimationClip::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("a clip must be an object");
  AnimationClip clip;
  clip.name = json.value("name", std::string());
  if (clip.name.empty()) throw std::invalid_argument("a clip needs a \"name\"");
  // Errors from here on are rethrown with the clip's name in front, whether they come from the
  // JSON library or from the name lookups. This is why the name is read before the block.
  try {
    clip.wrapMode = WrapModeFromName(json.value("wrap", std::string("once")));
    for (const auto& curve : json.value("curves", nlohmann::json::array())) {
      AnimationBinding binding;
      binding.path = curve.value("path", std::string());
      // The property and keys are required, since at() throws when they are absent, while a
      // missing path means the animated object itself.
      binding.property = PropertyFromName(curve.at("property").get<std::string>());
      binding.curve = AnimationCurve::FromJson(curve.at("keys"));
      clip.bindings.push_back(std::move(binding));
    }
    for (const auto& event : json.value("events", nlohmann::json::array())) {
      clip.events.push_back({event.at("time").get<float>(), event.at("function").get<std::string>()});
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::invalid_argument("clip \"" + clip.name + "\": " + e.what());
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("clip \"" + clip.name + "\": " + e.what());
  }
  return clip;
}

// Members initialise in declaration order, so wrapMode reads the clip parameter before _clip moves
// it away; declaring _clip earlier would break this. The clip must not be null, which AddClip
// ensures.
AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
    : wrapMode(clip->wrapMode), _name(std::move(name)), _clip(std::move(clip)) {}

// Not limited to 0..1, because the running time isn't wrapped: a looping clip of length 2 at time
// 5 gives 2.5.
float AnimationState::normalizedTime() const {
  float len = length();
  return len > 0 ? time / len : 0.0f;
}

void AnimationState::SetNormalizedTime(float value) { time = value * length(); }

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
  if (!clip) return;
  // Replacing destroys the old state, so pointers obtained from GetState for this name become
  // invalid, and the new state starts out stopped.
  RemoveClip(name);
  // Has to come before the push, which moves the name away. A default that is already set is kept,
  // even if no clip of that name exists yet.
  if (_states.empty() && defaultClip.empty()) defaultClip = name;
  _states.push_back(std::unique_ptr<AnimationState>(new AnimationState(std::move(name), std::move(clip))));
}

// Leaves defaultClip as it is; if that clip was the one removed, Play() answers false until one is
// added under the name again.
void Animation::RemoveClip(std::string_view name) {
  std::erase_if(_states, [name](const auto& s) { return s->name() == name; });
}

AnimationState* Animation::GetState(std::string_view name) {
  for (auto& state : _states) {
    if (state->name() == name) return state.get();
  }
  return nullptr;
}

bool Animation::Play() { return Play(defaultClip); }

bool Animation::Play(std::string_view name) {
  AnimationState* target = GetState(name);
  if (!target) return false;
  for (auto& state : _states) {
    // Other clips are stopped without another sample, so properties they drove keep their last
    // values unless the new clip drives them too.
    if (state.get() != target && state->enabled) {
      state->enabled = false;
      state->time = 0;
    }
  }
  // A stopped clip restarts from 0, which discards a time set beforehand; set the time after Play
  // to start partway through.
  if (!target->enabled) {
    target->time = 0;
    target->enabled = true;
  }
  return true;
}

void Animation::Stop() {
  for (auto& state : _states) {
    state->enabled = false;
    state->time = 0;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* state = GetState(name)) {
    state->enabled = false;
    state->time = 0;
  }
}

void Animation::Rewind(std::string_view name) {
  if (AnimationState* state = GetState(name)) state->time = 0;
}

bool Animation::isPlaying() const {
  return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
  return std::any_of(_states.begin(), _states.end(), [name](const auto& s) { return s->enabled && s->name() == name; });
}

// Moves no time and fires no events. If several states are enabled and drive the same property,
// the one added last wins.
void Animation::Sample() {
  for (auto& state : _states) {
    if (state->enabled)
      state->clip().SampleAnimation(gameObject(), WrappedTime(state->wrapMode, state->time, state->length()));
  }
}

void Animation::OnEnable() {
  // The isPlaying check keeps a clip that is already running from being stopped in favour of the
  // default.
  if (playAutomatically && !isPlaying()) Play();
}

void Animation::Update() {
  float deltaTime = engine().clock().deltaTime();
  // Index loop: an event receiver may add or remove clips while we advance.
  for (size_t i = 0; i < _states.size(); ++i) {
    if (_states[i]->enabled) Advance(*_states[i], deltaTime);
  }
}

void Animation::Advance(AnimationState& state, float deltaTime) {
  float length = state.length();
  float from = state.time;
  state.time += deltaTime * state.speed;
  std::shared_ptr<const AnimationClip> clip = state._clip;  // keeps the clip alive through the events
  // The final step is cut at the clip's end. With length 1, from 0.9 and a step of 0.25, the time
  // reaches 1.15, but the pose is sampled at 1 and events fire over 0.9 to 1. With negative speed
  // the end is 0.
  if (state.wrapMode == WrapMode::Once && (state.time >= length || state.time < 0)) {
    float end = state.speed >= 0 ? length : 0.0f;
    clip->SampleAnimation(gameObject(), end);
    // Runs while the state is still enabled, so receivers see the clip as playing during its last
    // events.
    FireEvents(state, from, end);
    state.enabled = false;
    state.time = 0;
    return;
  }
  clip->SampleAnimation(gameObject(), WrappedTime(state.wrapMode, state.time, length));
  FireEvents(state, from, state.time);
}

void Animation::FireEvents(const AnimationState& state, float from, float to) {
  const AnimationClip& clip = state.clip();
  if (clip.events.empty() || from == to) return;
  float length = clip.length();
  float lo = std::min(from, to);
  float hi = std::max(from, to);
  // An event fires when playback passes its time, over (from, to]; on a loop once per lap passed.
  for (const auto& event : clip.events) {
    bool passed = false;
    if (state.wrapMode == WrapMode::Loop && length > 0 && from < to) {
      // Finds the first repeat of the event strictly after lo. With length 2, an event at 0.5 and
      // a step from 1.9 to 2.6, lap is floor(0.7) + 1 = 1, so the repeat is at 2.5 and has been
      // passed. An event exactly at lo moves on to the next lap and doesn't fire twice.
      float lap = std::floor((lo - event.time) / length) + 1;
      passed = event.time + lap * length <= hi;
    } else if (from < to) {
      passed = event.time > from && event.time <= to;
    } else {
      // Backwards, the open end is again the starting time, so an event on the boundary between
      // two steps fires in only one of them.
      passed = event.time >= to && event.time < from;
    }
    if (!passed) continue;
    // Only components on the animation's own object are asked, not those of descendants the clip
    // moves. The index loop rereads the size on every pass, so no iterator is held across a
    // receiver's call.
    const auto& components = gameObject().components();
    for (size_t i = 0; i < components.size(); ++i) {
      if (auto* receiver = dynamic_cast<IAnimationEventReceiver*>(components[i].get())) {
        receiver->OnAnimationEvent(event.functionName);
      }
    }
  }
}

}  // namespace Zorbel::Platform
