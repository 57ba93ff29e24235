#pragma once
// Shared pieces for the UI, world, render and input tests: an engine with a throw-away data folder
// and helpers that build small UI trees.
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <filesystem>
#include <string>

namespace desktop_test {

using namespace Zorbel::Platform;

class EngineFixture {
 public:
  explicit EngineFixture(int screenWidth = 540, int screenHeight = 960);
  ~EngineFixture();
  EngineFixture(const EngineFixture&) = delete;
  EngineFixture& operator=(const EngineFixture&) = delete;

  Engine& engine() { return *_engine; }
  Scene& scene() { return _engine->scene(); }
  void Tick(float seconds = 1.0f / 60.0f) { _engine->Tick(seconds); }

  // A root overlay canvas (constant pixel size: one canvas unit is one screen pixel).
  Canvas& MakeOverlayCanvas(const std::string& name = "Canvas");
  // A UI element under `parent` with anchors, pivot, size and anchored position.
  RectTransform& MakeRect(GameObject& parent, const std::string& name, Vector2 size, Vector2 anchoredPosition = {},
                          Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f},
                          Vector2 pivot = {0.5f, 0.5f});

 private:
  std::filesystem::path _folder;
  std::unique_ptr<Engine> _engine;
};

}  // namespace desktop_test
