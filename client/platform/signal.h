#pragma once
// A list of listeners for the engine's notices (focus, pause, quit, scene loaded): the engine's one
// listener list (platform/listener_list.h). Notices are raised with InvokeEach, so a listener that
// throws is reported in the engine's error log and the others still hear the notice.
#include "platform/listener_list.h"

namespace Zorbel::Platform {

template <class... Args>
using Signal = ListenerList<Args...>;

}  // namespace Zorbel::Platform
