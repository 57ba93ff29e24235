#pragma once
// An engine over a fresh data folder driven by a hand-stepped clock, a ZbLog recorder, and a canvas
// to put UI elements on.
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/zb_log.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace presentation_test {

class TestEngine {
 public:
  TestEngine() {
    std::random_device random;
    _folder = std::filesystem::temp_directory_path() / ("zorbel-presentation-" + std::to_string(random()));
    std::filesystem::create_directories(_folder);
    Zorbel::Platform::EngineSettings settings;
    settings.dataFolder = _folder;
    settings.contentFolder = ZORBEL_CONTENT_DIR;
    settings.seed = 5;
    _engine = std::make_unique<Zorbel::Platform::Engine>(settings);
  }
  ~TestEngine() {
    _engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }
  Zorbel::Platform::Engine& engine() { return *_engine; }
  Zorbel::Platform::Scene& scene() { return _engine->scene(); }
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) _engine->Tick(dt);
  }
  // A UI element under a fresh overlay canvas (made on first use).
  Zorbel::Platform::GameObject& MakeUi(const std::string& name) {
    if (_canvas == nullptr) {
      _canvas = &scene().CreateGameObject("Canvas");
      _canvas->AddComponent<Zorbel::Platform::RectTransform>();
      _canvas->AddComponent<Zorbel::Platform::Canvas>();
    }
    auto& object = scene().CreateGameObject(name);
    object.AddComponent<Zorbel::Platform::RectTransform>();
    object.transform().SetParent(&_canvas->transform(), false);
    return object;
  }

 private:
  std::filesystem::path _folder;
  std::unique_ptr<Zorbel::Platform::Engine> _engine;
  Zorbel::Platform::GameObject* _canvas = nullptr;
};

class ZbLogRecorder : public Zorbel::Base::ZbLogInstance {
 public:
  std::vector<std::string> logs, warnings, errors;
  void Log(const std::string& text) override { logs.push_back(text); }
  void Warning(const std::string& text) override { warnings.push_back(text); }
  void Error(const std::string& text) override { errors.push_back(text); }
};

// Installs a recorder for its lifetime.
struct ZbLogScope {
  std::shared_ptr<ZbLogRecorder> records = std::make_shared<ZbLogRecorder>();
  ZbLogScope() { Zorbel::Base::ZbLog::Init(records); }
  ~ZbLogScope() { Zorbel::Base::ZbLog::Init(nullptr); }
};

}  // namespace presentation_test
