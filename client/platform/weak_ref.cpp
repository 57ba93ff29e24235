#include "platform/weak_ref.h"

namespace Zorbel::Platform {
namespace {
int64_t g_lastInstanceId = 0;
}  // namespace

Object::Object() : _alive(std::make_shared<const bool>(true)), _instanceId(++g_lastInstanceId) {}

Object::~Object() = default;

}  // namespace Zorbel::Platform
