/*
 * Keeps the process-wide list of sorting layers and works out a sprite renderer's material, drawn
 * size and world rectangle. Renderers begin on one shared default material; the first call to
 * material() swaps in a private copy, so later edits through it leave other renderers alone.
 */
#include "platform/world/sprite_renderer.h"

#include "platform/game_object.h"

#include <algorithm>
#include <cmath>

namespace Zorbel::Platform {

namespace {
std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names{"Default"};
  return names;
}
}  // namespace

void SortingLayers::SetLayers(std::vector<std::string> names) {
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
  LayerNames() = std::move(names);
}

// An unknown name falls back to a search for "Default"; this ends because SetLayers keeps that
// name in the list.
int SortingLayers::IndexOf(std::string_view name) {
  const auto& names = LayerNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return IndexOf("Default");
}

const std::vector<std::string>& SortingLayers::Layers() { return LayerNames(); }

const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial() {
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>();
    m->name = "Sprites-Default";
    return m;
  }();
  return material;
}

SpriteRenderer::SpriteRenderer() : _material(DefaultMaterial()) {}

void SpriteRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  _material = material ? std::move(material) : DefaultMaterial();
  // With the flag cleared, the next material() call copies the new material instead of editing the
  // shared one.
  _ownsMaterial = false;
}

Material& SpriteRenderer::material() {
  if (!_ownsMaterial) {
    _material = std::make_shared<Material>(*_material);
    _ownsMaterial = true;
  }
  return *_material;
}

Vector2 SpriteRenderer::DrawSize() const {
  if (size.x != 0 || size.y != 0) return size;
  if (!sprite) return {};
  return {sprite->WorldWidth(), sprite->WorldHeight()};
}

Rect SpriteRenderer::WorldBounds() const {
  Vector2 drawSize = DrawSize();
  Vector3 scale = transform().lossyScale();
  Vector3 centre = transform().position();
  // A mirrored object has a negative scale; a width of 2 at scale -1.5 still gives 3.
  float w = std::fabs(drawSize.x * scale.x);
  float h = std::fabs(drawSize.y * scale.y);
  return {centre.x - w / 2, centre.y - h / 2, w, h};
}

}  // namespace Zorbel::Platform
