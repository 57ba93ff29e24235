#pragma once
// Where a task is in its life: built, running, stopping, or how its last run ended.
#include <cstdint>

namespace Zorbel::Task {

enum class ZbTaskStatus : int32_t {
  CREATED = 0,     // built, never run
  RUNNING = 1,     // its body is running
  SUCCESS = 2,     // its body finished
  ERROR = 3,       // its body raised a ZbException
  CANCELLING = 4,  // cancellation was asked for, the body has not stopped yet
  CANCEL = 5,      // the run ended by cancellation
};

// The enumeration value's name, for messages.
const char* ToString(ZbTaskStatus status);

}  // namespace Zorbel::Task
