#pragma once
// A three-part application version (major.minor.patch) and the minimum-version check.
#include <array>
#include <cstdint>
#include <string>

namespace Zorbel::Base {

struct AppVersionData {
  // Major first.
  std::array<int32_t, 3> VersionNumbers{};

  // Reads "major.minor.patch". A text without exactly three pieces, or with a piece that is not a
  // 32-bit decimal integer, is reported in the engine's error log and answers false, leaving
  // VersionNumbers as it was.
  bool Parse(const std::string& version);

  // "1.4.12".
  std::string ToString() const;

  // Whether the running version is older than the minimum one. A version that cannot be read never
  // asks for an update.
  static bool NeedUpdate(const std::string& currentVersion, const std::string& minVersion);
};

}  // namespace Zorbel::Base
