/*
 * Draws the world around the slot machine in two passes, because pieces added to the world group
 * later lie in front of the earlier ones. The back pass creates the group and puts a SlotGate on
 * it with the sky, towers, roofs and crowns; the caller then adds the machine; the front pass
 * fetches that same SlotGate and gives it pennants, glow, looks and the UI parts. It ends by
 * subscribing to the view and the level-up awards, which drive the gate from then on.
 */
#include "scenes/slot_scenery.h"

#include <string>

#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/graphics/sprite.h"
#include "platform/ui/rect_transform.h"
#include "slot/bird_spawner.h"
#include "slot/level_up_awards.h"
#include "slot/slot_gate.h"
#include "slot/slot_machine_m.h"
#include "slot/slot_machine_v.h"

namespace GameScenes {

using namespace Zorbel::Platform;

namespace {

// The looks of the gates, lowest first: wood, stone, gold, then crystal; the higher ones fly pennants
// and the last two wear crowns.
std::vector<SlotGate::Look> GateLooks(const SpriteLibrary& sprites, int gates) {
  const Palette& colours = sprites.Colors();
  const char* const pennants[] = {"", "ruby", "emerald", "gold"};
  std::vector<SlotGate::Look> looks;
  for (int i = 0; i < gates; ++i) {
    // Gates past the fourth reuse the last pictures: six gates take art 0, 1, 2, 3, 3, 3. Without
    // the cap both the sprite names and the pennants index would run past what exists here.
    const int art = std::min(i, 3);
    const std::string index = std::to_string(art);
    SlotGate::Look look;
    look.Tower = &sprites.Get("gate_tower_" + index);
    look.Roof = &sprites.Get("gate_roof_" + index);
    look.Sky = &sprites.Get("gate_sky_" + index);
    if (art > 0) {
      look.Flag = &sprites.Get("gate_flag");
      look.FlagColour = colours.Resolve(pennants[art]);
    }
    // Goes by picture, not by gate, so of six gates those with index 2 to 5 are all crowned.
    look.Crowned = art >= 2;
    looks.push_back(look);
  }
  return looks;
}

// One piece per side of the machine ("<piece>Left", "<piece>Right").
void MakePair(SlotLayoutBuilder& ui, GameObject& parent, const std::string& piece, std::vector<Image*>& into,
              const char* sprite) {
  for (const char* side : {"Left", "Right"}) {
    Image& image = ui.MakeImage(parent, piece + side);
    if (sprite) image.sprite = &parent.scene().engine().assets().sprites().Get(sprite);
    into.push_back(&image);
  }
}

// The wide scenery either side of the machine that a screen wider than the design shows: clouds and
// hills behind the ground, trees, a big wheel and balloons on it.
void BuildSides(SlotLayoutBuilder& ui, GameObject& world, bool behindTheGround) {
  static const char* const BEHIND[] = {"SideCloudLeft0",  "SideCloudLeft1",  "SideCloudLeft2", "SideCloudRight0",
                                       "SideCloudRight1", "SideCloudRight2", "SideHillLeft0",  "SideHillLeft1",
                                       "SideHillRight0",  "SideHillRight1"};
  static const char* const ON[] = {"SideWheelStand",  "SideWheel",      "SideTrunkLeft0",  "SideTreeLeft0",
                                   "SideTrunkLeft1",  "SideTreeLeft1",  "SideTrunkLeft2",  "SideTreeLeft2",
                                   "SideTrunkRight0", "SideTreeRight0", "SideTrunkRight1", "SideTreeRight1",
                                   "SideTrunkRight2", "SideTreeRight2", "SideString0",     "SideString1",
                                   "SideString2",     "SideBalloon0",   "SideBalloon1",    "SideBalloon2"};
  // Called once for each value, with the ground made in between, so that clouds and hills end up
  // behind it and the rest on it.
  if (behindTheGround) {
    for (const char* name : BEHIND) ui.MakeImage(world, name);
  } else {
    for (const char* name : ON) ui.MakeImage(world, name);
  }
}

}  // namespace

GameObject& BuildSceneryBack(Scene& scene, SlotLayoutBuilder& ui, GameObject& screen, SlotMachineM& model) {
  GameObject& world = UiFactory::MakeStretched(scene, screen, "World").gameObject();
  auto& gate = world.AddComponent<SlotGate>();
  gate.Model = &model;
  gate.View = &world.transform();
  gate.Sky = &ui.MakeImage(world, "Sky");
  BuildSides(ui, world, true);
  ui.MakeImage(world, "Ground");
  BuildSides(ui, world, false);
  // The first gate's pictures only fill the pieces at first; the player's own gate is asked for
  // when the view's ready hook fires.
  MakePair(ui, world, "GateTower", gate.Towers, "gate_tower_0");
  MakePair(ui, world, "GateRoof", gate.Roofs, "gate_roof_0");
  MakePair(ui, world, "GateCrown", gate.Crowns, "gate_orb");
  return world;
}

SlotGate& BuildSceneryFront(SlotLayoutBuilder& ui, GameObject& screen, GameObject& world, GameObject* birdPrefab,
                            SlotMachineV& view, LevelUpAwards& levelUps) {
  Engine& engine = world.scene().engine();
  // Dereferenced unchecked: `world` must be the group BuildSceneryBack returned, which carries the
  // component.
  SlotGate& gate = *world.GetComponent<SlotGate>();
  MakePair(ui, world, "GatePennant", gate.Flags, "gate_flag");
  gate.Glow = &ui.MakeImage(world, "GateGlow");
  // A second star turned half a point gives the glow ten rays.
  ui.MakeImage(gate.Glow->gameObject(), "GateGlowRays").transform().SetLocalRotation(36.0f);
  // The rays are a child of the glow, so switching the glow switches both stars.
  gate.Glow->gameObject().SetActive(false);
  // The number of gates is read once, here, so the unlock levels must be filled in before this
  // call.
  gate.Looks = GateLooks(engine.assets().sprites(), static_cast<int>(levelUps.GateUnlockLevels.size()));

  auto& birds = world.AddComponent<BirdSpawner>();
  birds._birdPrefab = birdPrefab;
  birds._sky = &world;
  const Vector2 spawn = ui.Element("BirdSpawn").position;
  birds._birdSpawnPosition = {spawn.x, spawn.y, 0.0f};
  // One layout element serves twice: its position is the spawn point, its height the range of
  // spawn heights.
  birds.HeightRangeBirdSpawn = ui.Element("BirdSpawn").size.y;

  // Takes the children present now; a part added to the screen later would stay visible during an
  // upgrade.
  for (GameObject* part : screen.children()) {
    if (part != &world && part->name() != "MiniGameScreen") gate.AllUI.push_back(part);
  }
  LevelUpAwards* awards = &levelUps;
  SlotGate* shown = &gate;
  // UpdateGate goes first so that the index is read after it.
  view._hookUIReady.AddListener([awards, shown] {
    awards->UpdateGate();
    shown->Show(awards->GateIndex());
  });
  levelUps._hookGateUpgrade.AddListener([shown](int index) { shown->Upgrade(index); });
  return gate;
}

}  // namespace GameScenes
