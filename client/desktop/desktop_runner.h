#pragma once
// Front ends of the game on the desktop, around the engine's GameRunner:
//   RunWindowed   a portrait window (resizable, high-DPI aware, vsync where available) that drives
//                 Engine::Tick with the real frame time at the target frame rate, draws every frame and
//                 plays sound; falls back to headless when no window can be opened
//   RunHeadless   the fixed-step headless run, optionally drawing its last frame with the software
//                 renderer into a PNG screenshot
// Both install the trigger contacts step, so colliders work with or without a window.
#include "platform/game_runner.h"

#include <string>

namespace Zorbel::Platform {

struct DisplayOptions {
  int width = 540;   // window or screenshot size in pixels (portrait 9 : 16 by default)
  int height = 960;
  std::string screenshotPath;  // "" : no screenshot
  bool vsync = true;
  std::string title = "Zorbel Park";
};

// Reads "WxH" (for example "540x960"); false for anything else or sizes outside 16..8192.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// The frame time the windowed loop aims at: 1 / target frame rate (60 when the game sets none),
// clamped to 1/240 .. 1/10 s.
float TargetFrameSeconds(const Application& application);

// Answers the process exit code (0 on success).
int RunWindowed(GameRunner& runner, const DisplayOptions& display);
int RunHeadless(GameRunner& runner, const DisplayOptions& display);

}  // namespace Zorbel::Platform
