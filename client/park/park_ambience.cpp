/*
 * Fills the sky with cloud and balloon sprites made as children of this object. Start places the
 * clouds once, a coroutine begun in OnEnable adds balloons to _balloons at random intervals, and
 * Update moves both kinds. The lists hold plain renderer pointers, so a balloon has to leave its
 * list when its object is destroyed.
 */
#include "park/park_ambience.h"

#include <algorithm>

#include "platform/asset_libraries.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/graphics/sprite.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/world/sprite_renderer.h"

using namespace Zorbel::Platform;

void ParkAmbience::Start() {
  Random& random = engine().random();
  for (int i = 0; i < Clouds; ++i) {
    // With the default area the height runs from 2.95 to 4.9, so clouds start clear of the lowest
    // quarter.
    const Vector2 at{random.Range(AreaCentre.x - AreaSize.x / 2, AreaCentre.x + AreaSize.x / 2),
                     random.Range(AreaCentre.y - AreaSize.y / 4, AreaCentre.y + AreaSize.y / 2)};
    _clouds.push_back(&Make("park_cloud", at, -15));
  }
}

void ParkAmbience::OnEnable() { StartCoroutine(ReleaseBalloons()); }

SpriteRenderer& ParkAmbience::Make(const std::string& sprite, Vector2 at, int order) {
  GameObject& object = scene().CreateGameObject(sprite, &gameObject());
  object.transform().SetLocalPosition({at.x, at.y, 0.5f});
  auto& renderer = object.AddComponent<SpriteRenderer>();
  renderer.sprite = engine().assets().sprites().Find(sprite);
  renderer.sortingOrder = order;
  return renderer;
}

FrameRoutine ParkAmbience::ReleaseBalloons() {
  Random& random = engine().random();
  while (true) {
    co_await WaitForSeconds{random.Range(MinInterval, MaxInterval)};
    const Vector2 at{random.Range(AreaCentre.x - AreaSize.x / 2, AreaCentre.x + AreaSize.x / 2),
                     AreaCentre.y - AreaSize.y / 2};
    // BalloonSprites must not be empty, since an element is picked without a check.
    const std::string& sprite =
        BalloonSprites[static_cast<std::size_t>(random.Range(0, static_cast<int>(BalloonSprites.size())))];
    _balloons.push_back({&Make(sprite, at, -12), RiseSpeed * random.Range(0.8f, 1.25f)});
  }
}

void ParkAmbience::Update() {
  const float dt = Time::deltaTime();
  const float top = AreaCentre.y + AreaSize.y / 2;
  for (auto& balloon : _balloons) {
    Transform& t = balloon.Renderer->transform();
    Vector3 p = t.localPosition();
    p.y += balloon.Speed * dt;
    t.SetLocalPosition(p);
    // The fade covers the last 0.6 units: 0.3 below the top gives an alpha of 0.5.
    balloon.Renderer->color.a = std::clamp((top - p.y) / 0.6f, 0.0f, 1.0f);
  }
  // The predicate destroys the object and drops its entry together, so the next Update meets no
  // stale pointer.
  std::erase_if(_balloons, [&](const Floating& balloon) {
    if (balloon.Renderer->transform().localPosition().y < top) return false;
    scene().Destroy(balloon.Renderer->gameObject());
    return true;
  });
  const float right = AreaCentre.x + AreaSize.x / 2 + 1.0f;
  for (auto* cloud : _clouds) {
    Vector3 p = cloud->transform().localPosition();
    p.x += CloudSpeed * dt;
    // Subtracting the width plus both 1-unit margins keeps any overshoot: by default a cloud
    // passing 3.7 reappears near -3.7.
    if (p.x > right) p.x -= AreaSize.x + 2.0f;
    cloud->transform().SetLocalPosition(p);
  }
}
