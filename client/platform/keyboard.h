#pragma once
// The desktop's keys that mean something to the game: Escape (the phone's back button), F11
// (full screen, handled by the window) and the developer console key (` or F12). One per engine
// (Engine::keyboard()); the input source raises its notices.
#include "platform/signal.h"

namespace Zorbel::Platform {

class Keyboard {
 public:
  // Escape. With no listener, Escape pressed twice within two seconds quits the game.
  Signal<> backPressed;
  // The developer console key.
  Signal<> consoleKeyPressed;
};

}  // namespace Zorbel::Platform
