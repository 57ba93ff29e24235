/*
 * Gives instants as whole milliseconds since UnixEpoch; EpochNow passes the current system time
 * through GetEpochTime.
 */
#include "foundation/zb_date_time.h"

namespace Zorbel::Base {

int64_t ZbDateTime::EpochNow() { return GetEpochTime(std::chrono::system_clock::now()); }

int64_t ZbDateTime::GetEpochTime(DateTime dateTime) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(dateTime - UnixEpoch).count();
}

}  // namespace Zorbel::Base
