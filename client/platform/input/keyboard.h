#pragma once
// The desktop's keys that mean something to the game: Escape (the phone's back button), F11
// (full screen, handled by the window) and the developer console key (` or F12).
#include "platform/signal.h"

namespace Zorbel::Platform {

class Keyboard {
 public:
  // Escape. With no listener, Escape pressed twice within two seconds quits the game.
  static Signal<>& backPressed() {
    static Signal<> signal;
    return signal;
  }
  // The developer console key.
  static Signal<>& consoleKeyPressed() {
    static Signal<> signal;
    return signal;
  }
};

}  // namespace Zorbel::Platform
