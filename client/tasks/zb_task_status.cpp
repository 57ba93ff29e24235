/*
 * Turns a task status into a fixed string for messages; a value outside the six enumerators falls
 * past the switch and reads "UNKNOWN".
 */
#include "tasks/zb_task_status.h"

namespace Zorbel::Task {

const char* ToString(ZbTaskStatus status) {
  switch (status) {
    case ZbTaskStatus::CREATED:
      return "CREATED";
    case ZbTaskStatus::RUNNING:
      return "RUNNING";
    case ZbTaskStatus::SUCCESS:
      return "SUCCESS";
    case ZbTaskStatus::ERROR:
      return "ERROR";
    case ZbTaskStatus::CANCELLING:
      return "CANCELLING";
    case ZbTaskStatus::CANCEL:
      return "CANCEL";
  }
  return "UNKNOWN";
}

}  // namespace Zorbel::Task
