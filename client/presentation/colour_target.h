#pragma once
// The colour an effect blends on an object: its sprite renderer's, else its UI graphic's.
#include "platform/game_object.h"
#include "platform/render/color.h"
#include "platform/ui/graphic.h"
#include "platform/world/sprite_renderer.h"

struct ColourTarget {
  Zorbel::Platform::SpriteRenderer* sprite = nullptr;
  Zorbel::Platform::Graphic* graphic = nullptr;

  static ColourTarget Of(Zorbel::Platform::GameObject& object) {
    ColourTarget target;
    target.sprite = object.GetComponent<Zorbel::Platform::SpriteRenderer>();
    if (target.sprite == nullptr) target.graphic = object.GetComponent<Zorbel::Platform::Graphic>();
    return target;
  }
  explicit operator bool() const { return sprite != nullptr || graphic != nullptr; }
  Zorbel::Platform::Color Get() const {
    if (sprite != nullptr) return sprite->color;
    return graphic != nullptr ? graphic->color : Zorbel::Platform::Color::White();
  }
  void Set(const Zorbel::Platform::Color& colour) const {
    if (sprite != nullptr) sprite->color = colour;
    if (graphic != nullptr) graphic->color = colour;
  }
  // The object whose colour it is (to hide it).
  Zorbel::Platform::GameObject* Object() const {
    if (sprite != nullptr) return &sprite->gameObject();
    return graphic != nullptr ? &graphic->gameObject() : nullptr;
  }
};
