#pragma once
// The decorative birds over the slot screen. BirdSpawner waits a random time in
// [IntervalMinBirdSpawn, IntervalMaxBirdSpawn] seconds (both ends included), then sends one bird from
// its pool across the sky: it starts at _birdSpawnPosition raised by a random height in
// [0, HeightRangeBirdSpawn] (the start's side taken at random), and repeats while the screen lives. A
// bird (Bird) flies sideways with a gentle bob and flapping wings to the same place on the other side
// and gives itself back to the pool there; when every
// copy is flying the spawner waits for the next interval instead of making a new one, so the birds
// allocate nothing once their pool is made.
#include <vector>

#include "platform/component.h"
#include "platform/frame_routine.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class GameObject;
}

class Bird : public Zorbel::Platform::Component {
 public:
  float Speed = 170.0f;
  float FlapsPerSecond = 3.0f;
  float BobHeight = 12.0f;

  // Starts a flight under `parent` from `localStart` across the parent's centre line to the mirrored x.
  void Fly(Zorbel::Platform::GameObject& parent, Zorbel::Platform::Vector3 localStart);
  bool Flying() const { return _flown >= 0.0f; }

 protected:
  void Update() override;

 private:
  Zorbel::Platform::Vector3 _start;
  float _direction = 1.0f;
  float _length = 0.0f;
  float _flown = -1.0f;
  float _age = 0.0f;
};

class BirdSpawner : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::GameObject* _birdPrefab = nullptr;
  // Where the birds fly (their parent) and the lowest start, in its local space.
  Zorbel::Platform::GameObject* _sky = nullptr;
  Zorbel::Platform::Vector3 _birdSpawnPosition;
  int _poolSize = 4;
  float IntervalMinBirdSpawn = 3.0f;
  float IntervalMaxBirdSpawn = 7.0f;
  float HeightRangeBirdSpawn = 240.0f;

  int BirdsFlying() const;

 protected:
  void Start() override;

 private:
  Zorbel::Platform::FrameRoutine SpawnBirds();
  void SpawnOne();

  // Every copy handed out so far (at most the pool's size).
  std::vector<Bird*> _birds;
};
