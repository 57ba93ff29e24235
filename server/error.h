#pragma once
// The backend's error model is the wire protocol's (contract/protocol.h): every operation answers a
// Response with a numeric code (0 = success), a report text and a JSON value on success; a
// BackendError thrown inside a request ends it with that code, its transaction rolled back.
#include "contract/protocol.h"

namespace Zorbel::Server {

using Contract::BackendError;
using Contract::ErrorCode;
using Contract::ErrorName;
using Contract::Response;

}  // namespace Zorbel::Server
