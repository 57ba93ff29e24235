#pragma once
// Small cryptographic helpers: SHA-256 for storing session tickets and device ids only as hashes, and
// random bytes from the operating system for tickets and ids.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Zorbel::Server {

// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view data);

// `count` bytes from the operating system's random source, as 2 × count lower-case hex digits.
// Throws std::runtime_error when the source fails.
std::string RandomHex(std::size_t count);

}  // namespace Zorbel::Server
