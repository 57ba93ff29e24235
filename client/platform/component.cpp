/*
 * Ties a component to its game object and passes its requests on: enabling goes to the scene,
 * frame routines to the engine. The owner arrives through a per-thread slot that must be filled
 * before the constructor runs, and scene and engine are then reached through that owner.
 */
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/engine_error.h"
#include "platform/engine_log.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace Zorbel::Platform {

// Answers a reference, so the creator fills the same slot the constructor reads and empties.
GameObject*& detail::ConstructingOwner() {
  thread_local GameObject* owner = nullptr;
  return owner;
}

Component::Component() : _gameObject(detail::ConstructingOwner()) {
  if (_gameObject == nullptr) {
    throw EngineError("A component can only be created with GameObject::AddComponent.");
  }
  // Components that this one creates in its constructor belong to their own AddComponent call.
  detail::ConstructingOwner() = nullptr;
}

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name(); }
Scene& Component::scene() const { return _gameObject->scene(); }
Engine& Component::engine() const { return _gameObject->scene().engine(); }

void Component::SetEnabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  // The flag changes first because the scene is handed only the component, not the new value.
  _gameObject->scene().SyncComponent(*this);
}

bool Component::isActiveAndEnabled() const { return _enabled && !_destroyed && _gameObject->activeInHierarchy(); }

// A request on the object counts for its components too, even where their own flag is unset.
bool Component::destroyRequested() const { return _destroyRequested || _gameObject->destroyRequested(); }

RoutineHandle Component::StartCoroutine(FrameRoutine routine) {
  if (!isActiveAndEnabled()) {
    Debug::LogError("Frame routine not started: \"" + name() + "\" is inactive or its component is disabled.");
    return {};
  }
  return engine().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) { engine().routines().Stop(handle, *this); }

void Component::StopAllCoroutines() { engine().routines().StopAll(*this); }

}  // namespace Zorbel::Platform
