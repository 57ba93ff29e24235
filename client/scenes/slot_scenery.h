#pragma once
// The slot screen's scenery around the machine: the sky and the ground, the gate (towers and roofs
// behind the machine, pennants and the upgrade glow in front of it, its looks from the art's "gate_*"
// pictures, one per row of the gate table) and the decorative birds. All of it lies in the screen's
// "World" group, which the gate upgrade zooms.
#include "scenes/slot_layout_builder.h"

class LevelUpAwards;
class SlotGate;
class SlotMachineM;
class SlotMachineV;

namespace GameScenes {

// The world group with the sky, the ground and the gate's back pieces; the machine goes in after it.
Zorbel::Platform::GameObject& BuildSceneryBack(Zorbel::Platform::Scene& scene, SlotLayoutBuilder& ui,
                                               Zorbel::Platform::GameObject& screen, SlotMachineM& model);
// The gate's front pieces and the birds (after the machine), and the gate's link to the level-up
// awards: it shows the player's gate when the view is ready and upgrades when a level-up reaches a
// new one. Everything else on `screen` is the UI the upgrade hides.
SlotGate& BuildSceneryFront(SlotLayoutBuilder& ui, Zorbel::Platform::GameObject& screen,
                            Zorbel::Platform::GameObject& world, Zorbel::Platform::GameObject* birdPrefab,
                            SlotMachineV& view, LevelUpAwards& levelUps);

}  // namespace GameScenes
