#pragma once
// The error model: the kinds of game error and the one shared tracker through which every backend
// failure reaches the screens. Raising an error is assigning GameError::Type; every assignment tells
// every listener, also when the kind is the same as before.
#include <cstdint>
#include <string>

#include "foundation/observable_object.h"

namespace Zorbel::Online {

enum class ErrorType : int32_t {
  NONE = 0,
  MERGE_ERROR = 1,
  SPIN_TIMEOUT = 2,
  SPIN_ERROR = 3,
  DATA_ERROR = 4,
  SHOP_ERROR = 5,
  LOGIN_TIMEOUT = 6,
  LOGIN_ERROR = 7,
};

// "LOGIN_ERROR" and so on.
std::string ErrorTypeName(ErrorType type);

// One instance for the whole run (a configuration asset): the models, the connector and every error
// panel hold the same one.
class GameError {
 public:
  Zorbel::Data::ObservableObject<ErrorType> Type;
  // Errors counted since the login screen started.
  int NoOfRetries = 0;
  // True while an error panel is open; keeps a second panel from opening.
  bool PanelVisible = false;
};

}  // namespace Zorbel::Online
