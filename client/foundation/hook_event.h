#pragma once
// A hook event: a callback list that the game's content wires up (sounds, effects, button clicks). It is
// the engine's one listener list (platform/listener_list.h), with its rule for changes during an
// invocation: removed listeners are skipped, added ones wait for the next invocation.
#include "platform/listener_list.h"

namespace Zorbel::Base {

template <class... Args>
using HookEvent = Zorbel::Platform::ListenerList<Args...>;

}  // namespace Zorbel::Base
