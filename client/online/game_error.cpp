/*
 * Turns an error kind into readable text through a switch over the named kinds, with the number as
 * fallback.
 */
#include "online/game_error.h"

namespace Zorbel::Online {

std::string ErrorTypeName(ErrorType type) {
  switch (type) {
    case ErrorType::NONE:
      return "NONE";
    case ErrorType::MERGE_ERROR:
      return "MERGE_ERROR";
    case ErrorType::SPIN_TIMEOUT:
      return "SPIN_TIMEOUT";
    case ErrorType::SPIN_ERROR:
      return "SPIN_ERROR";
    case ErrorType::DATA_ERROR:
      return "DATA_ERROR";
    case ErrorType::SHOP_ERROR:
      return "SHOP_ERROR";
    case ErrorType::LOGIN_TIMEOUT:
      return "LOGIN_TIMEOUT";
    case ErrorType::LOGIN_ERROR:
      return "LOGIN_ERROR";
  }
  // Reached for a value with no case above: 9 comes back as "9".
  return std::to_string(static_cast<int32_t>(type));
}

}  // namespace Zorbel::Online
