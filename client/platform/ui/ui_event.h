#pragma once
// A list of callbacks a UI element calls when something happens to it (a button's click, a slider's
// new value): the engine's one listener list (platform/listener_list.h).
#include "platform/listener_list.h"

namespace Zorbel::Platform {

template <class... Args>
using UIEvent = ListenerList<Args...>;

}  // namespace Zorbel::Platform
