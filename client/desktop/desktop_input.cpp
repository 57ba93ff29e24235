/*
 * Drains SDL's event queue once per poll and passes each event through HandleEvent, which routes
 * it to the application, the screen, the keyboard signals or the pointer input. Mouse positions go
 * through WindowToScreen, while finger positions are scaled by the screen size directly. The
 * screen size set by window events therefore has to use the same unit, pixels or points, as these
 * conversions.
 */
#include "desktop/desktop_input.h"

#include "platform/engine.h"
#include "platform/engine_log.h"
#include "platform/graphics/screen.h"
#include "platform/keyboard.h"
#include "platform/graphics/screen.h"
#include "platform/ui/screen_notice.h"

#include <cstdlib>

namespace Zorbel::Platform {

namespace {
constexpr std::chrono::milliseconds kQuitConfirm{2000};
}

DesktopInput::DesktopInput(Engine& engine, SDL_Window* window)
    : _window(window), _screen(engine.screen()), _pointer(engine) {}

void DesktopInput::PollInput(Engine& engine) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(engine, event);
}

Vector2 DesktopInput::WindowToScreen(float x, float y) const {
  // Window coordinates may be logical points; the screen is in drawable pixels (high DPI).
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  // With the screen in points, window coordinates already have its unit and the scale stays 1.
  if (_window && !_screenInPoints) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GetWindowSizeInPixels(_window, &pw, &ph);
    // A zero window size would divide by zero, so the scale then stays 1.
    if (w > 0 && h > 0) {
      scaleX = static_cast<float>(pw) / static_cast<float>(w);
      scaleY = static_cast<float>(ph) / static_cast<float>(h);
    }
  }
  // SDL counts y downwards from the top, the screen upwards from the bottom. In an 800x600 window
  // with 1600x1200 pixels, the point (100, 50) becomes (200, 1100).
  return {x * scaleX, static_cast<float>(_screen.height()) - y * scaleY};
}

void DesktopInput::ToggleFullScreen() {
  if (!_window) return;
  bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // SDL answers 0 on success, so the screen's flag changes only when the window really switched.
  if (SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) _screen.SetFullScreenFlag(!full);
}

void DesktopInput::OnEscape(Engine& engine) {
  Signal<>& backPressed = engine.keyboard().backPressed;
  // A listener takes the key over completely: the quit countdown is neither started nor advanced.
  if (backPressed.ListenerCount() > 0) {
    backPressed.InvokeEach();
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  // Presses at 0 s and 1.5 s quit. With presses at 0 s and 3 s the second starts a new wait, so
  // another at 4 s quits. The flag is needed because an unset time point is the clock's epoch, not
  // "no press".
  if (_escapePressed && now - _lastEscape <= kQuitConfirm) {
    engine.application().Quit();
    return;
  }
  _escapePressed = true;
  _lastEscape = now;
  Debug::Log("Press Escape again to quit.");
  ScreenNotice::Show(engine.scene(), "Press Escape again to quit.", std::chrono::duration<float>(kQuitConfirm).count());
}

void DesktopInput::HandleEvent(Engine& engine, const SDL_Event& event) {
  Application& app = engine.application();
  switch (event.type) {
    case SDL_QUIT:
      app.Quit();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (_window && !_screenInPoints) {
            int pw = 0, ph = 0;
            SDL_GetWindowSizeInPixels(_window, &pw, &ph);
            _screen.SetSize(pw, ph);
          } else {
            _screen.SetSize(event.window.data1, event.window.data2);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          app.NotifyFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The button may be released over another window, where no release event arrives, so the
          // mouse pointer is cancelled before the application hears of the lost focus.
          _pointer.PointerCancel(-1);
          app.NotifyFocus(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // The flag pairs the notices: repeated minimise events pause once, and a window shown
          // without having been minimised sends no resume.
          if (!_minimised) app.NotifyPause(true);
          _minimised = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          if (_minimised) app.NotifyPause(false);
          _minimised = false;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          app.Quit();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
      // Left is 0, right is 1, and the middle and any further buttons share 2.
      int button = event.button.button == SDL_BUTTON_LEFT ? 0 : event.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      Vector2 at = WindowToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      if (event.type == SDL_MOUSEBUTTONDOWN)
        _pointer.PointerDown(-1, at, button);
      else
        _pointer.PointerUp(-1, at, button);
      break;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      _pointer.PointerMove(-1, WindowToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are fractions of the window.
      Vector2 at{event.tfinger.x * static_cast<float>(_screen.width()),
                 (1.0f - event.tfinger.y) * static_cast<float>(_screen.height())};
      // The mouse uses pointer id -1, so the absolute value keeps a negative finger id from
      // colliding with it.
      int64_t id = std::llabs(static_cast<long long>(event.tfinger.fingerId));
      if (event.type == SDL_FINGERDOWN)
        _pointer.PointerDown(id, at);
      else if (event.type == SDL_FINGERUP)
        _pointer.PointerUp(id, at);
      else
        _pointer.PointerMove(id, at);
      break;
    }
    case SDL_KEYDOWN:
      // Without this, holding Escape would count as the second press and quit, and holding F11
      // would keep toggling full screen.
      if (event.key.repeat) break;
      if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
        OnEscape(engine);
      else if (event.key.keysym.sym == SDLK_F11)
        ToggleFullScreen();
      else if (event.key.keysym.sym == SDLK_BACKQUOTE || event.key.keysym.sym == SDLK_F12)
        engine.keyboard().consoleKeyPressed.InvokeEach();
      break;
    default:
      break;
  }
}

}  // namespace Zorbel::Platform
