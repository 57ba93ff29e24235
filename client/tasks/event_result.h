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

// How a wait keeps one argument: a copy, or for an argument passed by (non-const) reference, such
// as the task of a task's events, a pointer to it (nullptr when the wait was cancelled).
template <class Arg>
using EventArgument =
    std::conditional_t<std::is_lvalue_reference_v<Arg> && !std::is_const_v<std::remove_reference_t<Arg>>,
                       std::remove_reference_t<Arg>*, std::remove_cvref_t<Arg>>;

template <class Arg>
EventArgument<Arg> KeepArgument(Arg argument) {
  if constexpr (std::is_pointer_v<EventArgument<Arg>> && std::is_lvalue_reference_v<Arg>) {
    return &argument;
  } else {
    return argument;
  }
}

// What a wait on an event of these argument types gives: nothing, the one argument, or the record.
template <class... Args>
struct EventValueOf {
  using type = EventResult<EventArgument<Args>...>;
};
template <>
struct EventValueOf<> {
  using type = void;
};
template <class Arg>
struct EventValueOf<Arg> {
  using type = EventArgument<Arg>;
};

}  // namespace detail

template <class... Args>
using EventValue = typename detail::EventValueOf<Args...>::type;

}  // namespace Zorbel::Task
