#pragma once
// The sound output (SDL2_mixer). Opening it is optional: without a sound card, in headless runs or
// with ZORBEL_AUDIO=off the game runs silent, and audio sources still keep their playback time.
#include <string>

namespace Zorbel::Platform {

class AudioDevice {
 public:
  // Tries to open the output once (later calls answer the first outcome). A failure is logged as a
  // warning, never raised.
  static bool Open();
  static void Close();
  static bool IsOpen();
  // Why the device is closed ("" when open or never tried).
  static const std::string& silentReason();
};

}  // namespace Zorbel::Platform
