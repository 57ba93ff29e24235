/*
 * Connects a button's click to the component's OnClick at start, and defines the class-wide events
 * that the advert buttons fire.
 */
#include "services/ads_button_pressed.h"

#include "platform/engine_log.h"
#include "platform/ui/selectable.h"

namespace Zorbel::Ads {

Zorbel::Base::ZbEvent<> AdsCoinButtonPressed::Event;
Zorbel::Base::ZbEvent<> AdsSpinButtonPressed::Event;
Zorbel::Base::ZbEvent<> AdsMenuButtonPressed::Event;

void ButtonPressed::Start() {
  auto* button = GetComponent<Zorbel::Platform::Button>();
  if (button == nullptr) {
    Zorbel::Platform::Debug::LogError("advert button " + gameObject().name() + " has no Button");
    // Nothing is connected here, so no click reaches OnClick.
    return;
  }
  _click = button->onClick.Connect([this] { OnClick(); });
}

}  // namespace Zorbel::Ads
