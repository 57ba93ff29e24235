/*
 * Keeps keyframes sorted by time and turns a time into a value by blending the two keys around it.
 * The presets and the JSON reader all build through the sorting constructor. Evaluate and AddKey
 * search by halving, so both depend on that order.
 */
#include "platform/world/animation_curve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Zorbel::Platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
  // A stable sort keeps keys that share a time in the order given, so two such keys form a step
  // from the earlier value to the later one.
  std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& json) {
  if (json.is_string()) {
    const std::string name = json.get<std::string>();
    if (name == "linear") return Linear(0, 0, 1, 1);
    if (name == "ease_in_out") return EaseInOut(0, 0, 1, 1);
    // With end slope 2 the segment reduces to t squared, so 0.5 gives 0.25; ease_out mirrors it
    // and gives 0.75.
    if (name == "ease_in") return AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});
    if (name == "ease_out") return AnimationCurve({{0, 0, 2, 2}, {1, 1, 0, 0}});
    throw std::invalid_argument("unknown curve preset \"" + name + "\"");
  }
  if (!json.is_array()) throw std::invalid_argument("a curve must be a preset name or an array of keys");
  std::vector<Keyframe> keys;
  for (const auto& item : json) {
    if (!item.is_object() || !item.contains("time") || !item.contains("value") || !item["time"].is_number() ||
        !item["value"].is_number()) {
      throw std::invalid_argument("a curve key needs numeric \"time\" and \"value\"");
    }
    Keyframe key;
    key.time = item["time"].get<float>();
    key.value = item["value"].get<float>();
    key.inTangent = item.value("in", 0.0f);
    key.outTangent = item.value("out", 0.0f);
    keys.push_back(key);
  }
  return AnimationCurve(std::move(keys));
}

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty()) return 0.0f;
  if (time <= _keys.front().time) return _keys.front().value;
  // The search below needs a time strictly between the first and last key, so that a key exists on
  // both sides.
  if (time >= _keys.back().time) return _keys.back().value;
  // First key strictly after the time; the segment starts one before it.
  auto next = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  float t = (time - a.time) / span;
  float t2 = t * t;
  float t3 = t2 * t;
  float h00 = 2 * t3 - 3 * t2 + 1;
  float h10 = t3 - 2 * t2 + t;
  float h01 = -2 * t3 + 3 * t2;
  float h11 = t3 - t2;
  // Tangents are slopes per unit of time, so span scales them to the 0..1 parameter. At t = 0.5
  // the four weights are 0.5, 0.125, 0.5 and -0.125.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

int AnimationCurve::AddKey(Keyframe key) {
  auto at =
      std::upper_bound(_keys.begin(), _keys.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  // Taken before the insert, which may reallocate and invalidate the iterator. A key with an
  // existing time goes after its equals.
  int index = static_cast<int>(at - _keys.begin());
  _keys.insert(at, key);
  return index;
}

}  // namespace Zorbel::Platform
