#pragma once
// The screen the game draws on: its size in pixels, the safe area and the pixel density. The window
// (or the headless runner) sets it on its engine; UI canvases and cameras read their engine's.
#include "platform/math_types.h"

namespace Zorbel::Platform {

// A rectangle by its lower-left corner and size (y grows upwards, as in screen and world space).
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float xValue, float yValue, float w, float h) : x(xValue), y(yValue), width(w), height(h) {}
  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Inclusive of the lower and left edges, exclusive of the upper and right ones.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool Overlaps(const Rect& o) const { return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax(); }
  constexpr bool operator==(const Rect&) const = default;
};

// One per engine (Engine::screen()): two engines in one process may draw on screens of different sizes.
class Screen {
 public:
  int width() const { return _width; }
  int height() const { return _height; }
  // The area not covered by notches or rounded corners; the whole screen on the desktop.
  Rect safeArea() const {
    return _hasSafeArea ? _safeArea : Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height));
  }
  float dpi() const { return _dpi; }
  bool fullScreen() const { return _fullScreen; }

  // Set by the window when it opens or changes size (and by tests). Sizes below 1 become 1.
  void SetSize(int width, int height) {
    _width = width < 1 ? 1 : width;
    _height = height < 1 ? 1 : height;
  }
  void SetSafeArea(Rect area) {
    _safeArea = area;
    _hasSafeArea = true;
  }
  void ClearSafeArea() { _hasSafeArea = false; }
  void SetDpi(float dpi) { _dpi = dpi; }
  void SetFullScreenFlag(bool fullScreen) { _fullScreen = fullScreen; }

 private:
  int _width = 540;
  int _height = 960;
  float _dpi = 96.0f;
  bool _fullScreen = false;
  bool _hasSafeArea = false;
  Rect _safeArea;
};

}  // namespace Zorbel::Platform
