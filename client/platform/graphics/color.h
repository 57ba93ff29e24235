#pragma once
// A colour with red, green, blue and alpha channels from 0 to 1.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Zorbel::Platform {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // "#RRGGBB" or "#RRGGBBAA" (the "#" is optional); nothing when the text is not such a colour.
  static std::optional<Color> FromHex(std::string_view text);
  // Unclamped blend: a + (b - a) * t per channel.
  static Color LerpUnclamped(const Color& a, const Color& b, float t);
  // Blend with t clamped to 0..1.
  static Color Lerp(const Color& a, const Color& b, float t);

  // The same colour with another alpha.
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Channel-wise product (tints).
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;

  // 0..255 channel values, clamped and rounded.
  uint8_t R8() const { return ToByte(r); }
  uint8_t G8() const { return ToByte(g); }
  uint8_t B8() const { return ToByte(b); }
  uint8_t A8() const { return ToByte(a); }
  static uint8_t ToByte(float channel);
};

}  // namespace Zorbel::Platform
