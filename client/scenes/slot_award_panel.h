#pragma once
// The slot screen's award panel, built from the slot layout: a dimmed backdrop that takes the taps, a
// plate with its ribbon title, a turning glow behind each of the coin and spin icons, the amounts and a
// pulsing tap prompt, the pooled coin and ticket particles, and the flash over the spin meter. The
// panel fades in (which reports it visible to the UIAwardPanel), plays one award and closes itself.
#include <functional>
#include <string>

#include "foundation/big_integer.h"
#include "platform/component.h"
#include "platform/frame_routine.h"
#include "scenes/slot_layout_builder.h"

class SlotMachineM;
class UIAwardPanel;
class UICanvasFade;

namespace Zorbel::Platform {
class Animation;
}

namespace GameScenes {

class SlotAwardPanelView : public Zorbel::Platform::Component {
 public:
  UIAwardPanel* Panel = nullptr;
  UICanvasFade* Fade = nullptr;
  Zorbel::Platform::Text* Title = nullptr;
  Zorbel::Platform::GameObject* Hint = nullptr;
  Zorbel::Platform::GameObject* SpinHighlight = nullptr;
  Zorbel::Platform::Animation* Pop = nullptr;
  // The markers' distance from the middle of the plate when both parts show.
  float CoinMarkerX = 0.0f;
  float SpinMarkerX = 0.0f;

  // Shows one award; `closed` runs when its coins and spins have reached their meters.
  void Show(int spins, const Zorbel::Base::BigInteger& coins, bool tapToCollect, const std::string& title,
            std::function<void()> closed);
  // A tap on the panel while it waits for one.
  void Tapped();
  bool Showing() const { return _showing; }

 private:
  Zorbel::Platform::FrameRoutine Play(int spins, Zorbel::Base::BigInteger coins);
  // With one part only, its marker moves to the middle of the plate.
  void PlaceMarkers(bool hasCoin, bool hasSpin);

  std::function<void()> _closed;
  bool _showing = false;
};

// Builds the panel (inactive) under `screen` for `model`.
SlotAwardPanelView& BuildAwardPanel(SlotLayoutBuilder& ui, Zorbel::Platform::GameObject& screen, SlotMachineM& model);

}  // namespace GameScenes
