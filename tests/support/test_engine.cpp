/*
 * Sets up an engine over a temporary data folder and turns test time into equal ticks.
 */
#include "tests/support/test_engine.h"

namespace test_support {

TestEngine::TestEngine(uint32_t seed, const std::filesystem::path& contentFolder, const std::string& version) {
  Zorbel::Platform::EngineSettings settings;
  settings.dataFolder = _folder.path();
  settings.contentFolder = contentFolder;
  settings.version = version;
  settings.seed = seed;
  _engine = std::make_unique<Zorbel::Platform::Engine>(settings);
}

void TestEngine::Run(int frames, float dt) {
  for (int i = 0; i < frames; ++i) _engine->Tick(dt);
}

// Adding 0.5 makes the cast round: a quotient of 59.9999 becomes 60.4999 and gives 60 frames, not
// 59.
void TestEngine::RunSeconds(float seconds, float dt) { Run(static_cast<int>(seconds / dt + 0.5f), dt); }

}  // namespace test_support
