#pragma once
// The mini game's screen above the slot screen: the maximum prize, the collected coins, three chance
// markers, three cannons and the result panel with its doubling and continue buttons, laid out by
// content/layout/minigame.json. Its parent is the camera rig the game's flight moves. Extra coins of a
// doubling are credited through the scene's common controller.
#include <filesystem>

class CommonC;
class CommonV;
class MiniGame;
class SlotMachineM;

namespace Zorbel::Platform {
class GameObject;
class Scene;
}  // namespace Zorbel::Platform

namespace GameScenes {

// Builds the (hidden) screen under `parent` and answers the game that runs it; the cannons' fireworks
// are copies of `burstPrefab` (pooled).
MiniGame& BuildMiniGame(Zorbel::Platform::Scene& scene, Zorbel::Platform::GameObject& parent, SlotMachineM& model,
                        const std::filesystem::path& content, Zorbel::Platform::GameObject* burstPrefab);

// Gives the game the screen while it runs: the common layer shows the mini game from its start to its
// end (the common buttons leave the screen and no switch leads away from it), and the game lies where
// the common view's mini-game camera is, seen from its slot camera.
void LinkMiniGame(MiniGame& game, CommonV& view, CommonC& controller);

}  // namespace GameScenes
