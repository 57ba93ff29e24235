#include "slot/bird_spawner.h"

#include <algorithm>
#include <cmath>

#include "foundation/pool_mgr.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/transform.h"

using Zorbel::Platform::FrameRoutine;
using Zorbel::Platform::Vector3;
using Zorbel::Platform::WaitForSeconds;
using Zorbel::Pool::PoolMgr;

void Bird::Fly(Zorbel::Platform::GameObject& parent, Vector3 localStart) {
  gameObject().SetParent(&parent, false);
  _start = localStart;
  _direction = localStart.x > 0.0f ? -1.0f : 1.0f;
  _length = 2.0f * std::fabs(localStart.x);
  _flown = 0.0f;
  _age = 0.0f;
  transform().SetLocalPosition(localStart);
  transform().SetLocalScale({_direction, 1.0f, 1.0f});
}

void Bird::Update() {
  if (_flown < 0.0f) return;
  const float dt = engine().clock().deltaTime();
  _age += dt;
  _flown = std::min(_flown + Speed * dt, _length);
  // A few wing poses, not a continuous beat: the software renderer keeps one resampled copy per
  // pixel size a picture is drawn at, so a size that changed every frame would make a copy every frame.
  constexpr float POSES = 3.0f;
  const float flap = std::round(std::sin(_age * FlapsPerSecond * 6.2831853f) * POSES) / POSES;
  transform().SetLocalPosition(
      {_start.x + _direction * _flown, _start.y + BobHeight * std::sin(_age * 1.7f), _start.z});
  // The wings beat: the body narrows and widens with each flap.
  transform().SetLocalScale({_direction * (0.8f + 0.2f * flap), 0.55f + 0.45f * std::fabs(flap), 1.0f});
  if (_flown >= _length) {
    _flown = -1.0f;
    PoolMgr::Instance().Destroy(gameObject());
  }
}

void BirdSpawner::Start() {
  if (_birdPrefab == nullptr || _sky == nullptr) return;
  PoolMgr& pools = PoolMgr::Instance();
  if (!pools.HasPool(*_birdPrefab)) pools.CreatePool(*_birdPrefab, _poolSize);
  _birds.reserve(static_cast<std::size_t>(std::max(_poolSize, 0)));
  StartCoroutine(SpawnBirds());
}

int BirdSpawner::BirdsFlying() const {
  return static_cast<int>(std::count_if(_birds.begin(), _birds.end(), [](const Bird* bird) { return bird->Flying(); }));
}

FrameRoutine BirdSpawner::SpawnBirds() {
  for (;;) {
    co_await WaitForSeconds{engine().random().Range(IntervalMinBirdSpawn, IntervalMaxBirdSpawn)};
    // Every bird in the air: wait for the next interval rather than grow the pool.
    if (BirdsFlying() < _poolSize) SpawnOne();
  }
}

void BirdSpawner::SpawnOne() {
  Bird* bird = PoolMgr::Instance().CreateInstance(*_birdPrefab).GetComponent<Bird>();
  if (bird == nullptr) return;
  if (std::find(_birds.begin(), _birds.end(), bird) == _birds.end()) _birds.push_back(bird);
  Zorbel::Platform::Random& random = engine().random();
  Vector3 start = _birdSpawnPosition + Vector3(0.0f, random.Range(0.0f, HeightRangeBirdSpawn), 0.0f);
  if (random.Range(0, 2) == 1) start.x = -start.x;
  bird->Fly(*_sky, start);
}
