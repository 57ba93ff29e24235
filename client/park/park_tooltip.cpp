/*
 * Builds a hidden bubble over an owner object and animates it with one coroutine that grows it,
 * waits and shrinks it. The _isOpen flag spans that whole run and turns away further calls to
 * Open.
 */
#include "park/park_tooltip.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

using namespace Zorbel::Platform;

namespace {
constexpr float SCALE_TIME = 0.12f;
}

UIUnlockTooltip& UIUnlockTooltip::Build(Scene& scene, GameObject& owner, float height) {
  const Vector2 size = SIZE;
  Image& bubble = UiFactory::MakeImage(scene, owner, "Tooltip", "ui_panel", size, {0, height});
  bubble.raycastTarget = false;
  // With a height of 96 the arrow's centre sits 62 below the bubble's centre, just under its edge.
  Image& arrow = UiFactory::MakeImage(scene, bubble.gameObject(), "Arrow", "ui_tooltip_arrow", {54, 36},
                                      {0, -size.y / 2.0f - 14.0f});
  arrow.raycastTarget = false;
  arrow.transform().SetLocalRotation(180.0f);
  Text& text =
      UiFactory::MakeText(scene, bubble.gameObject(), "Text", "", {size.x - 24.0f, size.y - 16.0f}, {0, 0}, FONT_SIZE);
  text.fontStyle = TextStyle::Bold;
  text.raycastTarget = false;
  auto& tooltip = owner.AddComponent<UIUnlockTooltip>();
  tooltip._toolTip = &bubble.gameObject();
  tooltip._text = &text;
  bubble.gameObject().SetActive(false);
  return tooltip;
}

void UIUnlockTooltip::Open(const std::string& text) {
  if (_isOpen || _toolTip == nullptr) return;
  if (_text) _text->SetText(text);
  // Set before the routine starts, so a second call in the meantime is refused.
  _isOpen = true;
  StartCoroutine(OpenThenClose());
}

void UIUnlockTooltip::OnDisable() {
  if (_toolTip) _toolTip->SetActive(false);
  // The flag must be cleared here too: a routine cut short never reaches its last line, and Open
  // would then refuse for good.
  _isOpen = false;
}

// Grows open, stays _openTime seconds, shrinks closed.
FrameRoutine UIUnlockTooltip::OpenThenClose() {
  _toolTip->SetActive(true);
  for (float t = 0.0f; t < SCALE_TIME; t += Time::deltaTime()) {
    // Runs from 0.4 towards 1: halfway, at t 0.06, the scale is 0.7.
    const float scale = 0.4f + 0.6f * std::min(1.0f, t / SCALE_TIME);
    _toolTip->transform().SetLocalScale({scale, scale, 1});
    co_await NextFrame{};
  }
  // The loop stops before painting the final step, so full size is set explicitly.
  _toolTip->transform().SetLocalScale(Vector3::one());
  co_await WaitForSeconds{_openTime};
  for (float t = 0.0f; t < SCALE_TIME; t += Time::deltaTime()) {
    const float scale = 1.0f - 0.6f * std::min(1.0f, t / SCALE_TIME);
    _toolTip->transform().SetLocalScale({scale, scale, 1});
    co_await NextFrame{};
  }
  _toolTip->SetActive(false);
  _isOpen = false;
}
