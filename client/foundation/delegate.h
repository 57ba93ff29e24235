#pragma once
// A callable bound to a receiver and a member function (or to a free function), that compares and
// hashes by value: two delegates are equal when they call the same function on the same receiver.
// So a listener subscribed with one delegate can be unsubscribed with a freshly built equal one.
//
//   Delegate<int> a(&view, &CoinView::OnCoins);
//   Delegate<int> b(&view, &CoinView::OnCoins);   // a == b
//   Delegate<int> c = Delegate<int>::FromFunction(&OnCoinsChanged);
//   Delegate<int> d = Delegate<int>::FromCallable([&](int v) { ... });  // equal only to its copies
//
// Calling a delegate allocates nothing. A delegate made from a callable shares that callable with its
// copies; a member delegate holds a plain pointer to its receiver, which must outlive its subscriptions.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "foundation/printed_form.h"

namespace Zorbel::Base {

template <class... Args>
class Delegate {
 public:
  // An empty delegate: calling it does nothing; it equals only other empty delegates.
  Delegate() = default;

  // `method` of `receiver`; `method` may belong to a base class of the receiver and take its
  // parameters by value or by reference, as long as it can be called with Args.
  template <class Receiver, class Method, class Owner>
  requires std::is_function_v<Method> && std::derived_from<std::remove_const_t<Receiver>, Owner> &&
      std::is_invocable_v<Method Owner::*, Receiver*, Args...>
      Delegate(Receiver* receiver, Method Owner::*method) {
    using MemberPointer = Method Owner::*;
    using Target = std::conditional_t<std::is_const_v<Receiver>, const Owner, Owner>;
    static_assert(sizeof(MemberPointer) <= kStorageSize, "member function pointer too large");
    Target* target = receiver;
    _receiver = const_cast<void*>(static_cast<const void*>(target));
    std::memcpy(_storage, &method, sizeof(MemberPointer));
    _ops = &MemberOps<Target, MemberPointer>::kOps;
  }

  // A free (or static member) function.
  template <class Function>
  requires std::is_function_v<Function> && std::is_invocable_v<Function*, Args...>
  static Delegate FromFunction(Function* function) {
    Delegate result;
    if (function == nullptr) return result;
    std::memcpy(result._storage, &function, sizeof(function));
    result._ops = &FunctionOps<Function*>::kOps;
    return result;
  }

  // Any other callable (a lambda, for instance). The delegate and its copies share one stored callable
  // and are equal to each other only.
  template <class Callable>
  requires std::is_invocable_v < std::decay_t<Callable>
  &, Args... > static Delegate FromCallable(Callable&& callable) {
    return FromCallable(std::allocator_arg, std::allocator<std::decay_t<Callable>>(), std::forward<Callable>(callable));
  }

  // The same, with the stored callable in memory from `allocator` (a standard allocator), for callers
  // that make such delegates often and keep their own recycled memory.
  template <class Allocator, class Callable>
  requires std::is_invocable_v < std::decay_t<Callable>
  &, Args... > static Delegate FromCallable(std::allocator_arg_t, const Allocator& allocator, Callable&& callable) {
    using Stored = std::decay_t<Callable>;
    Delegate result;
    auto stored = std::allocate_shared<Stored>(allocator, std::forward<Callable>(callable));
    result._receiver = stored.get();
    result._owned = std::move(stored);
    result._ops = &CallableOps<Stored>::kOps;
    return result;
  }

  explicit operator bool() const { return _ops != nullptr; }

  void operator()(Args... args) const {
    if (_ops) _ops->call(*this, std::forward<Args>(args)...);
  }

  // The printed form used in log messages, for example "CoinView method on 0x5581a2c0".
  std::string ToString() const { return _ops ? _ops->describe(*this) : std::string("empty delegate"); }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a._ops == b._ops && a._receiver == b._receiver && std::memcmp(a._storage, b._storage, kStorageSize) == 0;
  }

  std::size_t Hash() const {
    std::size_t seed = std::hash<const void*>()(_ops);
    auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(std::hash<const void*>()(_receiver));
    for (std::size_t offset = 0; offset < kStorageSize; offset += sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, _storage + offset, sizeof(word));
      combine(std::hash<std::uint64_t>()(word));
    }
    return seed;
  }

 private:
  static constexpr std::size_t kStorageSize = 16;

  struct Ops {
    void (*call)(const Delegate&, Args&&...);
    std::string (*describe)(const Delegate&);
  };

  static std::string Address(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", pointer);
    return text;
  }

  template <class Target, class MemberPointer>
  struct MemberOps {
    static void Call(const Delegate& self, Args&&... args) {
      MemberPointer method;
      std::memcpy(&method, self._storage, sizeof(MemberPointer));
      Target* target = static_cast<Target*>(self._receiver);
      std::invoke(method, target, std::forward<Args>(args)...);
    }
    static std::string Describe(const Delegate& self) {
      return TypeDisplayName(typeid(Target)) + " method on " + Address(self._receiver);
    }
    static constexpr Ops kOps{&Call, &Describe};
  };

  template <class FunctionPointer>
  struct FunctionOps {
    static void Call(const Delegate& self, Args&&... args) {
      FunctionPointer function;
      std::memcpy(&function, self._storage, sizeof(FunctionPointer));
      function(std::forward<Args>(args)...);
    }
    static std::string Describe(const Delegate& self) {
      FunctionPointer function;
      std::memcpy(&function, self._storage, sizeof(FunctionPointer));
      return "function at " + Address(reinterpret_cast<const void*>(function));
    }
    static constexpr Ops kOps{&Call, &Describe};
  };

  template <class Stored>
  struct CallableOps {
    static void Call(const Delegate& self, Args&&... args) {
      // Keeps the callable alive even if the call unsubscribes (and so drops) this very delegate.
      std::shared_ptr<void> keepAlive = self._owned;
      (*static_cast<Stored*>(keepAlive.get()))(std::forward<Args>(args)...);
    }
    static std::string Describe(const Delegate& self) {
      return TypeDisplayName(typeid(Stored)) + " at " + Address(self._receiver);
    }
    static constexpr Ops kOps{&Call, &Describe};
  };

  const Ops* _ops = nullptr;
  void* _receiver = nullptr;
  alignas(std::uint64_t) unsigned char _storage[kStorageSize] = {};
  std::shared_ptr<void> _owned;
};

}  // namespace Zorbel::Base

template <class... Args>
struct std::hash<Zorbel::Base::Delegate<Args...>> {
  std::size_t operator()(const Zorbel::Base::Delegate<Args...>& delegate) const { return delegate.Hash(); }
};
