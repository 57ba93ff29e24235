#pragma once
// A small demo of the engine core, shown by the headless runner before the game's own scenes are
// wired in: scene "EngineDemo" makes a clock object from a template that survives scene loads and
// reports every second of game time from a frame routine, and after three seconds loads scene
// "EngineDemoPark" asynchronously, which lays out buildings made from a template and a copy. Both
// scenes have a camera and a caption, and draw their objects with the art set when it is loaded.
namespace Zorbel::Platform {

class Engine;

inline constexpr const char* DemoSceneName = "EngineDemo";
inline constexpr const char* DemoParkSceneName = "EngineDemoPark";

// Registers the demo's templates and scenes on `engine`.
void RegisterDemoContent(Engine& engine);

}  // namespace Zorbel::Platform
