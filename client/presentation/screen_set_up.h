#pragma once
// The design ratio of the game's screens (portrait 9 : 16) and the orthographic camera size that keeps
// the designed width visible on any screen. One ScreenSetUp is shared by the fitters that reference
// it (configuration asset).
//
// IsScreenWider: the screen is relatively wider than the design ratio (an exact 9 : 16 screen is not;
// compared in whole numbers, so 1080 x 1920 is exactly the design). AdjustedCamSize: DefaultCamSize on
// a wider screen unless LockWidth; otherwise screen height / ((height ratio / width ratio) × screen
// width) × DefaultCamSize, so the visible width stays the designed width (1080 x 2400 -> 7.5, 1080 x 1920
// -> 6, 1200 x 1600 -> 6, or 4.5 with LockWidth).
//
// Change tracking: each fitter keeps its own ScreenChangeTracker and asks the shared asset with it, so
// every fitter that uses the asset sees every change of the screen and of the camera size (one
// shared record would tell only the first fitter to ask, and a second camera would never refit).
#include "platform/graphics/screen.h"
#include "platform/math_types.h"

namespace Zorbel::Screen {

// What one fitter last saw; nothing seen yet at first, so the first question answers true.
struct ScreenChangeTracker {
  int _previousScreenWidth = -1;
  int _previousScreenHeight = -1;
  float _previousCamSize = -1.0f;
};

class ScreenSetUp {
 public:
  int DefaultHeightRatio = 16;
  int DefaultWidthRatio = 9;
  // The orthographic camera half-height at the design ratio.
  float DefaultCamSize = 6.0f;
  // Keep the designed width visible also on wider screens (the height is then cut).
  bool LockWidth = false;

  float AspectRatio() const;
  // For the screen its engine draws on.
  bool IsScreenWider(const Platform::Screen& screen) const;
  float AdjustedCamSize(const Platform::Screen& screen) const;
  // For a screen of this size.
  bool IsScreenWider(int width, int height) const;
  float AdjustedCamSize(int width, int height) const;

  // True, recording it in `seen`, when the screen's size differs from the one `seen` holds.
  bool HasScreenChanged(const Platform::Screen& screen, ScreenChangeTracker& seen) const;
  // True, recording it in `seen`, when AdjustedCamSize differs from the one `seen` holds.
  bool HasCameraResized(const Platform::Screen& screen, ScreenChangeTracker& seen) const;
};

}  // namespace Zorbel::Screen
