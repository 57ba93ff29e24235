#pragma once
// The mini game's screen over the slot screen: the maximum prize, the collected coins, three chance
// markers, three cannons and the result panel with its doubling and continue buttons, laid out by
// content/layout/minigame.json. Extra coins of a doubling are credited through the scene's common
// controller.
#include <filesystem>

class MiniGame;
class SlotMachineM;

namespace Zorbel::Platform {
class GameObject;
class Scene;
}  // namespace Zorbel::Platform

namespace GameScenes {

// Builds the (hidden) screen under `parent` and answers the game that runs it.
MiniGame& BuildMiniGame(Zorbel::Platform::Scene& scene, Zorbel::Platform::GameObject& parent, SlotMachineM& model,
                        const std::filesystem::path& content);

}  // namespace GameScenes
