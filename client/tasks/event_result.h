#pragma once
// EventResult: the arguments of one invocation of a two- to four-argument event, in order.
#include <type_traits>

namespace Zorbel::Task {

template <class... Ts>
struct EventResult;

template <class T1, class T2>
struct EventResult<T1, T2> {
  T1 Param1{};
  T2 Param2{};
};

template <class T1, class T2, class T3>
struct EventResult<T1, T2, T3> {
  T1 Param1{};
  T2 Param2{};
  T3 Param3{};
};

template <class T1, class T2, class T3, class T4>
struct EventResult<T1, T2, T3, T4> {
  T1 Param1{};
  T2 Param2{};
  T3 Param3{};
  T4 Param4{};
};

namespace detail {

// What a wait on an event of these argument types gives: nothing, the one argument, or the record.
template <class... Args>
struct EventValueOf {
  using type = EventResult<std::remove_cvref_t<Args>...>;
};
template <>
struct EventValueOf<> {
  using type = void;
};
template <class Arg>
struct EventValueOf<Arg> {
  using type = std::remove_cvref_t<Arg>;
};

}  // namespace detail

template <class... Args>
using EventValue = typename detail::EventValueOf<Args...>::type;

}  // namespace Zorbel::Task
