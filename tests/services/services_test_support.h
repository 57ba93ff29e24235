/*
 * Gives a test an engine that is stepped by hand in fixed frames, with its data in a randomly
 * named temporary folder that is deleted along with it. Separately, ZbLogScope sends ZbLog output
 * into lists for as long as it lives and then uninstalls the recorder.
 */
#pragma once
// An engine over a fresh data folder for the service tests, and a ZbLog recorder.
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/zb_log.h"
#include "platform/engine.h"

namespace services_test {

class TestEngine {
 public:
  TestEngine() {
    std::random_device random;
    _folder = std::filesystem::temp_directory_path() / ("zorbel-services-" + std::to_string(random()));
    std::filesystem::create_directories(_folder);
    Zorbel::Platform::EngineSettings settings;
    settings.dataFolder = _folder;
    settings.contentFolder = ZORBEL_CONTENT_DIR;
    settings.seed = 3;
    _engine = std::make_unique<Zorbel::Platform::Engine>(settings);
  }
  ~TestEngine() {
    // The engine goes first, so it no longer uses the folder when that is deleted. The error code
    // keeps a failed delete from throwing out of the destructor.
    _engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }
  Zorbel::Platform::Engine& engine() { return *_engine; }
  const std::filesystem::path& folder() const { return _folder; }
  void Run(int frames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) _engine->Tick(dt);
  }
  // Adding 0.5 rounds to the nearest whole frame: 0.3 s at 1/60 s gives 18 frames.
  void RunSeconds(float seconds, float dt = 1.0f / 60.0f) { Run(static_cast<int>(seconds / dt + 0.5f), dt); }

 private:
  std::filesystem::path _folder;
  std::unique_ptr<Zorbel::Platform::Engine> _engine;
};

class ZbLogRecorder : public Zorbel::Base::ZbLogInstance {
 public:
  std::vector<std::string> logs, errors;
  void Log(const std::string& text) override { logs.push_back(text); }
  void Warning(const std::string& text) override { logs.push_back(text); }
  void Error(const std::string& text) override { errors.push_back(text); }
};

// Installs a recorder for its lifetime.
struct ZbLogScope {
  std::shared_ptr<ZbLogRecorder> records = std::make_shared<ZbLogRecorder>();
  ZbLogScope() { Zorbel::Base::ZbLog::Init(records); }
  ~ZbLogScope() { Zorbel::Base::ZbLog::Init(nullptr); }
};

}  // namespace services_test
