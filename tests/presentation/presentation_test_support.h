#pragma once
// The presentation tests' engine: the shared test engine over the game's content, stepped in frames of
// 0.1 s by default, with a canvas to put UI elements on.
#include <string>

#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/test_engine.h"

namespace presentation_test {

class TestEngine : public test_support::TestEngine {
 public:
  TestEngine() : test_support::TestEngine(5, ZORBEL_CONTENT_DIR) {}
  void Run(int frames, float dt = 0.1f) { test_support::TestEngine::Run(frames, dt); }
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
  Zorbel::Platform::GameObject* _canvas = nullptr;
};

}  // namespace presentation_test
