#include "services/event_log_file.h"

#include <fstream>

#include "foundation/zb_date_time.h"
#include "platform/engine_log.h"

namespace Zorbel::Analytics {

bool EventLogFile::Append(nlohmann::json record) const {
  record["time"] = Zorbel::Base::ZbDateTime::EpochNow();
  // A fresh data folder may not exist yet; a failure here shows as the file failing to open.
  std::error_code ignored;
  if (_path.has_parent_path()) std::filesystem::create_directories(_path.parent_path(), ignored);
  std::ofstream out(_path, std::ios::app);
  if (out) out << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!out) {
    Zorbel::Platform::Debug::LogError("cannot write analytics events to " + _path.string());
    return false;
  }
  return true;
}

}  // namespace Zorbel::Analytics
