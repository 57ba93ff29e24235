#pragma once
// Advert-button presses for analytics: each component listens to the button on its own object and
// fires its class-wide event on every click.
#include "foundation/zb_event.h"
#include "platform/component.h"
#include "platform/listener_list.h"

namespace Zorbel::Ads {

class ButtonPressed : public Zorbel::Platform::Component {
 public:
  virtual void OnClick() = 0;

 protected:
  // Adds OnClick to the button on this object (an object without a button is logged as a content fault).
  void Start() override;

 private:
  // The click listener, removed from the button when this component goes.
  Zorbel::Platform::ScopedConnection _click;
};

class AdsCoinButtonPressed : public ButtonPressed {
 public:
  static Zorbel::Base::ZbEvent<> Event;
  void OnClick() override { Event.Invoke(); }
};

class AdsSpinButtonPressed : public ButtonPressed {
 public:
  static Zorbel::Base::ZbEvent<> Event;
  void OnClick() override { Event.Invoke(); }
};

class AdsMenuButtonPressed : public ButtonPressed {
 public:
  static Zorbel::Base::ZbEvent<> Event;
  void OnClick() override { Event.Invoke(); }
};

}  // namespace Zorbel::Ads
