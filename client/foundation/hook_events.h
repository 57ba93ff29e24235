#pragma once
// The typed hook events that the game's components expose as fields, so that the content can attach
// sounds and effects to moments such as a building being dropped or a block being unlocked.
#include <cstdint>
#include <string>

#include "foundation/hook_event.h"
#include "platform/game_object.h"
#include "platform/math_types.h"

namespace Zorbel::MVC {

using HookEventBool = Zorbel::Base::HookEvent<bool>;
using HookEventChar = Zorbel::Base::HookEvent<char>;
using HookEventString = Zorbel::Base::HookEvent<std::string>;
using HookEventInt = Zorbel::Base::HookEvent<int32_t>;
using HookEventV3 = Zorbel::Base::HookEvent<Zorbel::Platform::Vector3>;
using HookEventGObj = Zorbel::Base::HookEvent<Zorbel::Platform::GameObject*>;
using HookEventStringGObj = Zorbel::Base::HookEvent<std::string, Zorbel::Platform::GameObject*>;

}  // namespace Zorbel::MVC
