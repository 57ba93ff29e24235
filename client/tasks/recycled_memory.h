#pragma once
// The task runtime makes its tasks, coroutine frames and cancellation sources in the engine's recycled
// memory (platform/recycled_memory.h), under its own names.
#include "platform/recycled_memory.h"

namespace Zorbel::Task {

using Zorbel::Platform::MakeRecycled;
using Zorbel::Platform::RecyclingAllocator;

namespace detail {
using Zorbel::Platform::detail::RecycledFrame;
}  // namespace detail

}  // namespace Zorbel::Task
