/*
 * Drives the canvas group's alpha from Update while _direction is 1 (in) or -1 (out); 0 means
 * idle. FadeIn and FadeOut set up the run, and Finish ends it and calls the callback.
 */
#include "common/panel_fade.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"

using Zorbel::Platform::CanvasGroup;

CanvasGroup& PanelFade::Group() {
  auto* group = GetComponent<CanvasGroup>();
  return group ? *group : gameObject().AddComponent<CanvasGroup>();
}

void PanelFade::FadeIn(std::function<void()> done) {
  gameObject().SetActive(true);
  CanvasGroup& group = Group();
  group.alpha = 0.0f;
  group.blocksRaycasts = true;
  _direction = 1;
  _elapsed = 0.0f;
  _done = std::move(done);
  // Finishing at once also keeps Update from dividing by a zero duration.
  if (_duration <= 0.0f) Finish();
}

void PanelFade::FadeOut(std::function<void()> done) {
  Group().blocksRaycasts = false;
  _direction = -1;
  _elapsed = 0.0f;
  _done = std::move(done);
  if (_duration <= 0.0f) Finish();
}

void PanelFade::Update() {
  if (_direction == 0) return;
  _elapsed += engine().clock().deltaTime();
  const float t = std::min(1.0f, _elapsed / _duration);
  Group().alpha = _direction > 0 ? t : 1.0f - t;
  if (t >= 1.0f) Finish();
}

void PanelFade::Finish() {
  Group().alpha = _direction > 0 ? 1.0f : 0.0f;
  if (_direction < 0) gameObject().SetActive(false);
  _direction = 0;
  // The direction is reset and the callback taken out before the call, so the callback can itself
  // start a new fade.
  if (auto done = std::exchange(_done, nullptr)) done();
}
