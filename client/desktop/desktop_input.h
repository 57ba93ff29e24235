#pragma once
// The desktop's input source: reads SDL's events at the start of every frame and turns them into the
// engine's notices and pointer events.
//   mouse buttons and motion, touch fingers  -> PointerInput (screen pixels, y up, high-DPI aware)
//   window resized                           -> Screen size
//   focus gained / lost                      -> focus notices; minimised / restored -> pause notices
//   window closed                            -> Application::Quit
//   Escape / F11 / ` or F12                  -> engine.keyboard().backPressed / full screen / console key
//                                               (Escape without a listener: twice within 2 s quits,
//                                               the first press shows a ScreenNotice saying so)
#include "platform/engine_systems.h"
#include "platform/graphics/screen.h"
#include "platform/input/pointer_input.h"

#include <SDL.h>

#include <chrono>
#include <memory>

namespace Zorbel::Platform {

class DesktopInput : public IInputSource {
 public:
  // `window` may be null (no window: only pointer and key events are read).
  DesktopInput(Engine& engine, SDL_Window* window);

  void PollInput(Engine& engine) override;
  // Handles one event (PollInput calls it for each event it reads).
  void HandleEvent(Engine& engine, const SDL_Event& event);

  PointerInput& pointer() { return _pointer; }
  // The screen is the window's size in points (the frame is drawn at that logical size and scaled
  // up to the window's pixels), not its size in pixels.
  void SetScreenInWindowPoints(bool points) { _screenInPoints = points; }

 private:
  Vector2 WindowToScreen(float x, float y) const;
  void ToggleFullScreen();
  void OnEscape(Engine& engine);

  SDL_Window* _window;
  Screen& _screen;  // the engine's, which window events resize
  PointerInput _pointer;
  bool _minimised = false;
  bool _screenInPoints = false;
  // The first Escape of a possible quit (a plain time point: GCC 12 misreads an optional one here).
  bool _escapePressed = false;
  std::chrono::steady_clock::time_point _lastEscape;
};

}  // namespace Zorbel::Platform
