#pragma once
// The sound output (SDL2_mixer). Opening it is optional: without a sound card, in headless runs or
// with ZORBEL_AUDIO=off the game runs silent, and audio sources still keep their playback time.
#include <filesystem>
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
  // Whether the kernel's sound card list (normally /proc/asound/cards) names a card. Without one,
  // SDL's ALSA driver is not asked to open a device, which would only print ALSA's own errors.
  static bool ListsASoundCard(const std::filesystem::path& cards);
};

}  // namespace Zorbel::Platform
