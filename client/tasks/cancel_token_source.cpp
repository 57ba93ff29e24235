#include "tasks/cancel_token_source.h"

#include <algorithm>
#include <utility>

namespace Zorbel::Task {

void CancelTokenSource::Cancel() {
  if (_requested) return;
  _requested = true;
  // A callback may end the last task holding this source; keep it alive until all have run.
  auto keepAlive = weak_from_this().lock();
  // No entry is added from here on (Register runs callbacks at once now), so indices stay valid;
  // Unregister only empties entries while this walk runs.
  for (std::size_t i = 0; i < _callbacks.size(); ++i) {
    Callback callback = std::move(_callbacks[i].callback);
    _callbacks[i].callback = nullptr;
    if (callback) callback();
  }
  _callbacks.clear();
}

void CancelTokenSource::ThrowIfCancellationRequested() const {
  if (_requested) throw CancelException();
}

CancelTokenSource::RegistrationId CancelTokenSource::Register(Callback callback) {
  if (_requested) {
    if (callback) callback();
    return 0;
  }
  const RegistrationId id = ++_lastId;
  _callbacks.push_back(Entry{id, std::move(callback)});
  return id;
}

void CancelTokenSource::Unregister(RegistrationId id) {
  auto found = std::find_if(_callbacks.begin(), _callbacks.end(), [id](const Entry& e) { return e.id == id; });
  if (found == _callbacks.end()) return;
  if (_requested) {
    found->callback = nullptr;  // Cancel is walking the list
  } else {
    _callbacks.erase(found);
  }
}

CancelRegistration::CancelRegistration(CancelTokenPtr token, CancelTokenSource::Callback callback)
    : _token(std::move(token)) {
  if (_token) _id = _token->Register(std::move(callback));
}

CancelRegistration::CancelRegistration(CancelRegistration&& other) noexcept
    : _token(std::move(other._token)), _id(std::exchange(other._id, 0)) {}

CancelRegistration& CancelRegistration::operator=(CancelRegistration&& other) noexcept {
  if (this != &other) {
    Release();
    _token = std::move(other._token);
    _id = std::exchange(other._id, 0);
  }
  return *this;
}

void CancelRegistration::Release() {
  if (_token && _id != 0) _token->Unregister(_id);
  _token.reset();
  _id = 0;
}

}  // namespace Zorbel::Task
