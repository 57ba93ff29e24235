/*
 * Fits a camera, a canvas scaler and a safe-area rectangle to the engine's screen. The two screen
 * fitters take their sizes and decisions from a ScreenSetUp and pass it their own _seen record, so
 * each reacts to a change on its own. For the camera the order matters: its starting position is
 * stored before any alignment, and size comes before position. UISafeArea needs no ScreenSetUp; it
 * works from the safe area and the screen size alone.
 */
#include "presentation/screen_fitters.h"

#include "platform/engine.h"
#include "platform/graphics/screen.h"

namespace Zorbel::Screen {

void CamScreenFitter::Start() {
  if (_camera == nullptr) _camera = GetComponent<Platform::Camera>();
  // Every later alignment is an offset from this position, so repeated refits replace one another
  // instead of adding up.
  _cameraOriginalPos = transform().position();
  if (_screenSetUp == nullptr) return;
  // The answer is ignored: the call only records the current size, so the first Update does not
  // repeat the fit done here.
  _screenSetUp->HasScreenChanged(engine().screen(), _seen);
  ResizeCamera();
  _screenSetUp->HasCameraResized(engine().screen(), _seen);
  AlignCamera();
}

void CamScreenFitter::Update() {
  if (_screenSetUp == nullptr) return;
  if (_screenSetUp->HasScreenChanged(engine().screen(), _seen)) ResizeCamera();
  // Tested apart from the screen size: going from 1080 x 1920 to 720 x 1280 keeps the camera size
  // at 6, so nothing has to move.
  if (_screenSetUp->HasCameraResized(engine().screen(), _seen)) AlignCamera();
}

void CamScreenFitter::ResizeCamera() {
  if (_camera != nullptr && _screenSetUp != nullptr)
    _camera->orthographicSize = _screenSetUp->AdjustedCamSize(engine().screen());
}

void CamScreenFitter::AlignCamera() {
  if (_screenSetUp == nullptr) return;
  // Negative on a taller screen: 1080 x 2400 gives 6 - 7.5 = -1.5. TOP then lowers the camera by
  // 1.5, and its top edge stays at -1.5 + 7.5 = 6 above the original position.
  const float shift = _screenSetUp->DefaultCamSize - _screenSetUp->AdjustedCamSize(engine().screen());
  switch (_cameraAlignment) {
    case CameraAlignment::TOP:
      transform().SetPosition(_cameraOriginalPos + Platform::Vector3(0.0f, shift));
      break;
    case CameraAlignment::BOTTOM:
      transform().SetPosition(_cameraOriginalPos - Platform::Vector3(0.0f, shift));
      break;
    default:
      break;
  }
}

void UIScreenFitter::UpdateCanvasScaler() {
  if (_canvasScaler == nullptr) _canvasScaler = GetComponent<Platform::CanvasScaler>();
  if (_canvasScaler == nullptr || _screenSetUp == nullptr) return;
  const float match = _screenSetUp->IsScreenWider(engine().screen()) ? 1.0f : 0.0f;
  // Skips the layout below when nothing changes. It also ends the recursion if that layout reports
  // a new rectangle size and calls this method again, because the new match is stored first.
  if (_canvasScaler->matchWidthOrHeight == match) return;
  _canvasScaler->matchWidthOrHeight = match;
  // Laid out again at once, so elements placed this frame (anchors) see the new scale.
  if (auto* canvas = GetComponent<Platform::Canvas>()) canvas->UpdateLayout();
}

void UIScreenFitter::Update() {
  if (_screenSetUp != nullptr && _screenSetUp->HasScreenChanged(engine().screen(), _seen)) UpdateCanvasScaler();
}

void UIScreenFitter::ForceRedraw() { Platform::Canvas::ForceUpdateCanvases(scene()); }

void UISafeArea::UpdateAnchors(const Platform::Rect& safeArea) {
  auto* rect = GetComponent<Platform::RectTransform>();
  if (rect == nullptr) return;
  const Platform::Vector2 screen(static_cast<float>(engine().screen().width()),
                                 static_cast<float>(engine().screen().height()));
  // Anchors are fractions of the screen: on 1080 x 2400, a full-width safe area from y = 120 to
  // 2280 gives (0, 0.05) and (1, 0.95).
  const Platform::Vector2 min(safeArea.x / screen.x, safeArea.y / screen.y);
  const Platform::Vector2 max(safeArea.xMax() / screen.x, safeArea.yMax() / screen.y);
  rect->SetAnchors(min, max);
}

void UISafeArea::OnEnable() { UpdateAnchors(engine().screen().safeArea()); }

void UISafeArea::OnRectTransformDimensionsChange() { UpdateAnchors(engine().screen().safeArea()); }

}  // namespace Zorbel::Screen
