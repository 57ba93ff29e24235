#pragma once
// Counts the open connections of the HTTP front, overall and per client address, and admits a new one
// only under both caps. An admitted connection holds a Slot; the count drops when the slot goes.
// Thread-safe.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Zorbel::Server {

class ConnectionLimiter {
 public:
  class Slot {
   public:
    Slot(ConnectionLimiter& limiter, std::string address) : _limiter(limiter), _address(std::move(address)) {}
    ~Slot() { _limiter.Release(_address); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

   private:
    ConnectionLimiter& _limiter;
    std::string _address;
  };

  ConnectionLimiter(std::size_t maxConnections, std::size_t maxPerAddress)
      : _maxConnections(maxConnections), _maxPerAddress(maxPerAddress) {}

  // A slot for a connection from `address`, or nullptr when a cap is reached. The limiter must outlive
  // every slot it gave.
  std::unique_ptr<Slot> TryAdmit(const std::string& address);
  std::size_t Open() const;

 private:
  void Release(const std::string& address);

  const std::size_t _maxConnections;
  const std::size_t _maxPerAddress;
  mutable std::mutex _mutex;
  std::size_t _open = 0;
  std::unordered_map<std::string, std::size_t> _perAddress;
};

}  // namespace Zorbel::Server
