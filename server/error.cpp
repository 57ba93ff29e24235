/*
 * Maps an error code to its name through a switch without a default label, which lets a compiler
 * warn when an enumerator has no case.
 */
#include "server/error.h"

namespace Zorbel::Server {

std::string_view ErrorName(ErrorCode code) {
  switch (code) {
    case ErrorCode::OK: return "OK";
    case ErrorCode::INVALID_REQUEST: return "INVALID_REQUEST";
    case ErrorCode::NOT_LOGGED_IN: return "NOT_LOGGED_IN";
    case ErrorCode::UNKNOWN_FUNCTION: return "UNKNOWN_FUNCTION";
    case ErrorCode::NOT_ALLOWED: return "NOT_ALLOWED";
    case ErrorCode::PLAYER_NOT_FOUND: return "PLAYER_NOT_FOUND";
    case ErrorCode::REQUEST_TOO_LARGE: return "REQUEST_TOO_LARGE";
    case ErrorCode::ACTION_REFUSED: return "ACTION_REFUSED";
    case ErrorCode::CONTENT_ERROR: return "CONTENT_ERROR";
    case ErrorCode::INTERNAL_ERROR: return "INTERNAL_ERROR";
    case ErrorCode::SERVICE_UNAVAILABLE: return "SERVICE_UNAVAILABLE";
  }
  // Reached only by a value outside the cases above, such as a number cast to the enum.
  return "UNKNOWN";
}

}  // namespace Zorbel::Server
