/*
 * Gives each Object the flag its WeakRefs watch and a number, counted atomically from 1.
 */
#include "platform/weak_ref.h"

#include <atomic>

namespace Zorbel::Platform {
namespace {
std::atomic<int64_t> g_lastInstanceId{0};
}  // namespace

Object::Object() : _alive(std::make_shared<const bool>(true)), _instanceId(++g_lastInstanceId) {}

Object::~Object() = default;

}  // namespace Zorbel::Platform
