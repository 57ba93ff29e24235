/*
 * The message is stored by std::runtime_error; Create reuses the constructor, so ErrorCode starts
 * at 0.
 */
#include "foundation/zb_exception.h"

namespace Zorbel::Base {

ZbException::ZbException(const std::string& message) : std::runtime_error(message) {}

ZbException ZbException::Create(const std::string& message) { return ZbException(message); }

}  // namespace Zorbel::Base
