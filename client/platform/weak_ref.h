#pragma once
// Scene objects and components derive from Object, and so does anything else that hands out callbacks
// which may run after it is gone (a transport's answers). A WeakRef names one without owning it and reads
// as empty once the object has been destroyed (for a scene object, at the end of the frame in which
// Destroy was called). WhileAlive wraps a callback so that it runs only while its owner exists.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace Zorbel::Platform {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // A number unique to this object for the whole run.
  int64_t instanceId() const { return _instanceId; }

 private:
  template <class T>
  friend class WeakRef;
  std::shared_ptr<const bool> _alive;
  int64_t _instanceId;
};

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}              // NOLINT: an empty handle
  WeakRef(T* object) : _object(object) {  // NOLINT: handles are made from plain pointers freely
    if (object != nullptr) _alive = static_cast<const Object*>(object)->_alive;
  }
  WeakRef(T& object) : WeakRef(&object) {}  // NOLINT
  template <class U>
  requires std::is_convertible_v<U*, T*> WeakRef(const WeakRef<U>& other) : WeakRef(other.Get()) {}  // NOLINT

  // The object, or nullptr once it is gone.
  T* Get() const { return _alive.expired() ? nullptr : _object; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  // Whether both name the same object (two empty handles are equal).
  friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.Get() == b.Get(); }
  void Reset() { *this = WeakRef(); }

 private:
  T* _object = nullptr;
  std::weak_ptr<const bool> _alive;
};

// Wraps `body` (which may use `owner`) so that a call runs it only while `owner` exists; a call after
// the owner's end does nothing and answers the result type's default (false for a bool).
template <class T, class Body>
auto WhileAlive(T* owner, Body body) {
  return [owner = WeakRef<T>(owner), body = std::move(body)](auto&&... args) mutable {
    using Result = decltype(body(std::forward<decltype(args)>(args)...));
    if (!owner) return Result();
    return body(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace Zorbel::Platform
