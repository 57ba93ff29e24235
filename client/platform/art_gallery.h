#pragma once
// "ArtGallery": a scene that shows the game's procedural art and UI widgets on one portrait screen
// (slot symbols, land blocks, buildings, the top bar with its counters, meters, a toggle, buttons,
// particles and an animation stand-in). It exercises the renderer end to end and makes the pictures
// in docs/screenshots: zorbel-park --headless --scene ArtGallery --frames 60 --screenshot out.png
#include <string_view>

namespace Zorbel::Platform {

class Engine;

inline constexpr std::string_view ArtGallerySceneName = "ArtGallery";

// Registers the scene with the engine (its sprites come from the engine's libraries, so load the
// content's art first).
void RegisterArtGallery(Engine& engine);

}  // namespace Zorbel::Platform
