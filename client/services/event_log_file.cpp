#include "services/event_log_file.h"

#include <fstream>

#include "foundation/zb_date_time.h"
#include "platform/engine_log.h"

namespace Zorbel::Analytics {

bool EventLogFile::Append(nlohmann::json record) const {
  record["time"] = Zorbel::Base::ZbDateTime::EpochNow();
  std::ofstream out(_path, std::ios::app);
  if (out) out << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!out) {
    Zorbel::Platform::Debug::LogError("cannot write analytics events to " + _path.string());
    return false;
  }
  return true;
}

}  // namespace Zorbel::Analytics
