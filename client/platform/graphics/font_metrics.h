#pragma once
// How text is measured: the size of a string in a font face of some pixel size and style. Text
// components and the text layout measure through the engine's IFontMetrics; the desktop backend
// measures with the real fonts it draws with, the core's HeadlessFontMetrics stands in without them.
#include <cstdint>
#include <string_view>

namespace Zorbel::Platform {

enum class FontStyle : int32_t { Normal = 0, Bold = 1 };

class IFontMetrics {
 public:
  virtual ~IFontMetrics() = default;
  // Whether any text can be measured (false: every layout is empty).
  virtual bool Available() = 0;
  // Whether the face of that pixel size and style can be measured.
  virtual bool HasFace(int pixelSize, FontStyle style) = 0;
  // The distance from one line's top to the next in pixels (call only for a face that HasFace).
  virtual float LineSkip(int pixelSize, FontStyle style) = 0;
  // The advance of a UTF-8 string in pixels (call only for a face that HasFace).
  virtual float Width(std::string_view text, int pixelSize, FontStyle style) = 0;
};

// A stand-in for a font, for runs without the desktop backend: every code point advances by half the
// pixel size (bold: 0.55 of it), a line is 1.2 times the pixel size (rounded). Deterministic, so
// layouts in headless tests do not depend on the fonts a machine has.
class HeadlessFontMetrics final : public IFontMetrics {
 public:
  bool Available() override { return true; }
  bool HasFace(int pixelSize, FontStyle) override { return pixelSize > 0; }
  float LineSkip(int pixelSize, FontStyle style) override;
  float Width(std::string_view text, int pixelSize, FontStyle style) override;
};

}  // namespace Zorbel::Platform
