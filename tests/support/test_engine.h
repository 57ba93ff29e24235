#pragma once
// An engine for tests: its own data folder (removed afterwards) and a clock the test steps by hand,
// one frame of a given length at a time. The seed, the content folder (empty: no content tables) and
// the application version are the test's to choose.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "tests/support/temp_folder.h"

namespace test_support {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

class TestEngine {
 public:
  explicit TestEngine(uint32_t seed = 7, const std::filesystem::path& contentFolder = {},
                      const std::string& version = "0.0.0");
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  Zorbel::Platform::Engine& engine() { return *_engine; }
  Zorbel::Platform::Scene& scene() { return _engine->scene(); }
  const std::filesystem::path& dataFolder() const { return _folder.path(); }

  // One frame of `seconds` unscaled time.
  void Tick(float seconds = kFrameSeconds) { _engine->Tick(seconds); }
  // `frames` frames of `dt` seconds each.
  void Run(int frames, float dt = kFrameSeconds);
  // As many frames of `dt` as make up `seconds` (rounded to the nearest frame).
  void RunSeconds(float seconds, float dt = kFrameSeconds);

 private:
  TempFolder _folder;  // declared first: the engine goes before its data folder
  std::unique_ptr<Zorbel::Platform::Engine> _engine;
};

}  // namespace test_support
