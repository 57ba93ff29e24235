#pragma once
// The slot machine's gate: the towers either side of the machine with their roofs, flags and crowns,
// and the sky behind them, drawn in the look of one gate index (each look names the pictures of its
// pieces; a piece without a picture is hidden). Show(gate) puts a look up at once (the screen's start).
//
// Upgrade(gate) is the level-up's gate move, seen through the camera: the slot UI is hidden, the view
// zooms in on the machine (ZoomIn seconds to ZoomScale), a glow swells turning, and at its peak the new look is
// put up with a pulse of the view (Pulse seconds); then the view zooms back out (ZoomOut seconds) and
// the UI returns. While it runs the machine counts as busy: the shared idle flag is held down, so
// neither a spin nor a screen switch can start in the middle of it. An upgrade asked for while one runs
// moves on to the newer gate when the running one ends (the level-up awards ask at most once each). At
// the end the tutorial is offered "SlotMachineUpgradedEvent".
#include <vector>

#include "foundation/hook_event.h"
#include "platform/component.h"
#include "platform/frame_routine.h"
#include "platform/graphics/color.h"

class SlotMachineM;
namespace Zorbel::Platform {
class GameObject;
class Image;
class Sprite;
class Transform;
}  // namespace Zorbel::Platform

class SlotGate : public Zorbel::Platform::Component {
 public:
  struct Look {
    const Zorbel::Platform::Sprite* Tower = nullptr;
    const Zorbel::Platform::Sprite* Roof = nullptr;
    const Zorbel::Platform::Sprite* Sky = nullptr;
    // The flags' colour (none: no flags) and whether the roofs wear a crown.
    const Zorbel::Platform::Sprite* Flag = nullptr;
    Zorbel::Platform::Color FlagColour = Zorbel::Platform::Color::White();
    bool Crowned = false;
  };

  std::vector<Look> Looks;
  // One of each per side of the machine.
  std::vector<Zorbel::Platform::Image*> Towers;
  std::vector<Zorbel::Platform::Image*> Roofs;
  std::vector<Zorbel::Platform::Image*> Flags;
  std::vector<Zorbel::Platform::Image*> Crowns;
  Zorbel::Platform::Image* Sky = nullptr;
  Zorbel::Platform::Image* Glow = nullptr;
  // What the camera sees: scaled for the zoom around its own pivot.
  Zorbel::Platform::Transform* View = nullptr;
  // The slot UI: the parts shown when an upgrade starts are hidden until it ends.
  std::vector<Zorbel::Platform::GameObject*> AllUI;
  // Its shared idle flag is held down during an upgrade and shows the machine's rest again after it.
  SlotMachineM* Model = nullptr;
  float ZoomIn = 0.6f;
  float ZoomScale = 1.18f;
  float GlowRise = 0.5f;
  float Pulse = 0.35f;
  float Hold = 0.5f;
  float ZoomOut = 0.6f;
  // The new look is up (the tutorial's "slot machine upgraded" moment).
  Zorbel::Base::HookEvent<int> _hookGateShown;
  Zorbel::Base::HookEvent<> _hookUpgradeDone;

  void Show(int gate);
  void Upgrade(int gate);
  int ShownGate() const { return _shown; }
  bool Upgrading() const { return _upgrading; }

 protected:
  void LateUpdate() override;

 private:
  Zorbel::Platform::FrameRoutine UpgradeSlotMachine();
  Zorbel::Platform::FrameRoutine ZoomTo(float from, float to, float seconds);
  void SetUIShown(bool shown);
  void HoldBusy();

  std::vector<Zorbel::Platform::GameObject*> _hiddenUI;
  int _shown = -1;
  int _target = -1;
  bool _upgrading = false;
};
