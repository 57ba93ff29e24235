/*
 * Keeps one total and one count per address under a single mutex; TryAdmit raises both, and the
 * slot's destructor lowers them through Release.
 */
#include "server/connection_limiter.h"

namespace Zorbel::Server {

std::unique_ptr<ConnectionLimiter::Slot> ConnectionLimiter::TryAdmit(const std::string& address) {
  std::lock_guard lock(_mutex);
  auto& fromAddress = _perAddress[address];
  if (_open >= _maxConnections || fromAddress >= _maxPerAddress) {
    // The lookup above inserts a zero entry for a new address; without this erase, refused
    // addresses would pile up in the map.
    if (fromAddress == 0) _perAddress.erase(address);
    return nullptr;
  }
  ++_open;
  ++fromAddress;
  return std::make_unique<Slot>(*this, address);
}

std::size_t ConnectionLimiter::Open() const {
  std::lock_guard lock(_mutex);
  return _open;
}

void ConnectionLimiter::Release(const std::string& address) {
  std::lock_guard lock(_mutex);
  --_open;
  const auto it = _perAddress.find(address);
  if (it != _perAddress.end() && --it->second == 0) _perAddress.erase(it);
}

}  // namespace Zorbel::Server
