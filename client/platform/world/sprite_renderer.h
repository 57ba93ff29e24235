#pragma once
// Draws a procedural sprite in the world at its object's position, rotation and scale. Cameras draw
// sprite renderers by sorting layer, then sorting order, then material render queue, then depth
// (higher z first, so nearer objects come later), then hierarchy order.
#include "platform/component.h"
#include "platform/graphics/color.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/sprite.h"
#include "platform/math_types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zorbel::Platform {

// Drawing settings shared by renderers: a tint, a render queue (higher draws later, after every
// lower queue on the same sorting layer and order) and a picture for renderers that take theirs from
// the material (particles).
class Material {
 public:
  std::string name;
  Color color = Color::White();
  int renderQueue = 3000;
  const Sprite* mainTexture = nullptr;
};

// The named sorting layers in drawing order ("Default" is always there).
class SortingLayers {
 public:
  // Sets the layer names in drawing order; "Default" is added first when missing.
  static void SetLayers(std::vector<std::string> names);
  // The drawing position of a layer (unknown names draw as "Default").
  static int IndexOf(std::string_view name);
  static const std::vector<std::string>& Layers();
};

class SpriteRenderer : public Component {
 public:
  SpriteRenderer();

  const Sprite* sprite = nullptr;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  // Size in world units; zero: the sprite's own size.
  Vector2 size;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // The material (shared by default with every renderer that has not been given its own).
  const std::shared_ptr<Material>& sharedMaterial() const { return _material; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // A material of this renderer's own (made from the shared one on first use).
  Material& material();

  // The drawn size in world units before the object's scale.
  Vector2 DrawSize() const;
  // The world rectangle the sprite covers (scale applied, rotation ignored).
  Rect WorldBounds() const;

  static const std::shared_ptr<Material>& DefaultMaterial();

 private:
  std::shared_ptr<Material> _material;
  bool _ownsMaterial = false;
};

}  // namespace Zorbel::Platform
