#pragma once
// An observable single value: every write stores the value and then tells the joined callbacks, also
// when the value did not change.
#include "foundation/on_notify.h"

namespace Zorbel::Data {

template <class T>
class ObservableObject {
 public:
  const T& Value() const { return _value; }

  // Stores `value`, then calls the callbacks with it (they read the new value back). Each callback is
  // told this write's value, also when an earlier one wrote again.
  void SetValue(T value) {
    _value = value;
    _observerDelegate.Invoke(value);
  }

  // Resets to the default of T without telling anyone.
  void ClearValue() { _value = T{}; }

  void RegisterOnChange(const OnNotify<T>& onChange) { _observerDelegate.Join(onChange); }
  void UnRegisterOnChange(const OnNotify<T>& onChange) { _observerDelegate.Remove(onChange); }

 private:
  T _value{};
  NotifyList<T> _observerDelegate;
};

}  // namespace Zorbel::Data
