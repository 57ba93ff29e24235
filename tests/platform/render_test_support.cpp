#include "tests/platform/render_test_support.h"

#include "platform/graphics/screen.h"

#include <atomic>
#include <unistd.h>

namespace desktop_test {

namespace {
std::filesystem::path FreshFolder() {
  static std::atomic<int> counter{0};
  auto path = std::filesystem::temp_directory_path() /
              ("zorbel-desktop-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}
}  // namespace

EngineFixture::EngineFixture(int screenWidth, int screenHeight) : _folder(FreshFolder()) {
  Screen::SetSize(screenWidth, screenHeight);
  Screen::ClearSafeArea();
  EngineSettings settings;
  settings.dataFolder = _folder;
  settings.seed = 7;
  _engine = std::make_unique<Engine>(settings);
}

EngineFixture::~EngineFixture() {
  _engine.reset();
  std::error_code ec;
  std::filesystem::remove_all(_folder, ec);
}

Canvas& EngineFixture::MakeOverlayCanvas(const std::string& name) {
  GameObject& object = scene().CreateGameObject(name);
  Canvas& canvas = object.AddComponent<Canvas>();
  canvas.UpdateLayout();
  return canvas;
}

RectTransform& EngineFixture::MakeRect(GameObject& parent, const std::string& name, Vector2 size,
                                       Vector2 anchoredPosition, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
  GameObject& object = scene().CreateGameObject(name, &parent);
  RectTransform& rect = object.AddComponent<RectTransform>();
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetPivot(pivot);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(anchoredPosition);
  return rect;
}

}  // namespace desktop_test
