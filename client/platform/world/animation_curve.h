#pragma once
// An easing curve: keyframes joined by cubic Hermite segments, evaluated by time.
#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace Zorbel::Platform {

// One key of a curve: the value at a time and the slopes entering and leaving it.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

// A curve maps a time (usually progress 0..1) to a value. Between two keys the value follows the
// cubic Hermite segment given by their values and tangents; before the first key and after the last the
// curve holds the end values. Values may leave 0..1, so curves can overshoot.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // A smooth start and stop from (t0, v0) to (t1, v1) (flat tangents at both ends).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // Reads a curve from content: either a preset name ("linear", "ease_in_out", "ease_in", "ease_out",
  // each from (0, 0) to (1, 1)) or an array of keys {"time", "value", "in", "out"} (tangents default 0).
  // Throws std::invalid_argument naming what is wrong.
  static AnimationCurve FromJson(const nlohmann::json& json);

  float Evaluate(float time) const;

  const std::vector<Keyframe>& Keys() const { return _keys; }
  int Length() const { return static_cast<int>(_keys.size()); }
  // Adds a key, keeping the keys ordered by time; returns its index.
  int AddKey(Keyframe key);

 private:
  std::vector<Keyframe> _keys;
};

}  // namespace Zorbel::Platform
