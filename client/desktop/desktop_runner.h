#pragma once
// Front ends of the game on the desktop, around the engine's GameRunner:
//   RunWindowed   a portrait window (resizable, high-DPI aware, vsync where available) that drives
//                 Engine::Tick with the real frame time at the target frame rate, draws every frame and
//                 plays sound; falls back to headless when no window can be opened
//   RunHeadless   the fixed-step headless run, optionally drawing its last frame with the software
//                 renderer into a PNG screenshot
// Both install the trigger contacts step, so colliders work with or without a window.
#include "platform/game_runner.h"

#include <SDL.h>

#include <functional>
#include <string>

namespace Zorbel::Platform {

struct DisplayOptions {
  int width = 540;  // window or screenshot size in pixels (portrait 9 : 16 by default)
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

// "<driver> (accelerated|software[, vsync]), W x H pixels" for a renderer: logged when the window opens.
std::string DescribeRenderer(SDL_Renderer* renderer);
// True when SDL offers an accelerated renderer for windows on this display.
bool AcceleratedRendererAvailable();

// Answers the process exit code (0 on success). The windowed run logs the renderer it got at start
// and, at the end, the frames drawn with their mean and worst time of work (ticking and presenting,
// without the wait for the next frame).
// Who drives the frames in place of the front end's own loop (the autoplay player): called once the
// start scene is loaded with `frame`, which runs one frame (false once the game has quit or the frame
// limit is reached); answers the exit code. A headless run with a player saves no screenshot.
using FramePlayer = std::function<int(const std::function<bool()>& frame)>;
int RunWindowed(GameRunner& runner, const DisplayOptions& display, const FramePlayer& player = {});
int RunHeadless(GameRunner& runner, const DisplayOptions& display, const FramePlayer& player = {});

}  // namespace Zorbel::Platform
