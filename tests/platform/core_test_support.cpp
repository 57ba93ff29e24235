/*
 * Fills in a test's data folder and seed on otherwise default-constructed engine settings.
 */
#include "tests/platform/core_test_support.h"

namespace core_test {

EngineSettings SettingsIn(const TempFolder& folder, uint32_t seed) {
  EngineSettings settings;
  settings.dataFolder = folder.path();
  settings.seed = seed;
  return settings;
}

}  // namespace core_test
