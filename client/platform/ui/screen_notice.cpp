/*
 * Builds the notice as a small UI tree whose canvas object also carries the countdown, so
 * destroying that one object takes the box and text with it.
 */
#include "platform/ui/screen_notice.h"

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

namespace Zorbel::Platform {

ScreenNotice& ScreenNotice::Show(Scene& scene, std::string_view text, float seconds) {
  // The object name is the only link to an earlier notice, so the canvas below must be created
  // under the same name.
  if (GameObject* shown = scene.Find(ObjectName)) scene.Destroy(*shown);
  Canvas& canvas = UiFactory::MakeCanvas(scene, ObjectName);
  canvas.sortingOrder = SortingOrder;
  const Vector2 bottom{0.5f, 0.0f};
  Image& box = UiFactory::MakeImage(scene, canvas.gameObject(), "Box", "", {960, 130}, {0, 220}, bottom);
  box.color = Color(0.07f, 0.06f, 0.1f, 0.85f);
  // Box and text both ignore raycasts, so presses reach the UI underneath.
  box.raycastTarget = false;
  Text& label = UiFactory::MakeText(scene, box.gameObject(), "Text", text, {920, 110}, {}, 48);
  label.color = Color(1, 1, 1, 1);
  label.raycastTarget = false;
  ScreenNotice& notice = canvas.gameObject().AddComponent<ScreenNotice>();
  // Must be set before the first Update, which would otherwise count down from zero and remove the
  // notice.
  notice._secondsLeft = seconds;
  return notice;
}

void ScreenNotice::Update() {
  _secondsLeft -= Time::unscaledDeltaTime();
  if (_secondsLeft <= 0.0f) scene().Destroy(gameObject());
}

}  // namespace Zorbel::Platform
