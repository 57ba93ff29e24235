#pragma once
// The colour an effect blends on an object: its sprite renderer's, else its UI graphic's. It names
// them weakly: an effect may colour another object, which can be destroyed during the run; a
// target whose object is gone reads white and takes no colour.
#include "platform/game_object.h"
#include "platform/graphics/color.h"
#include "platform/ui/graphic.h"
#include "platform/weak_ref.h"
#include "platform/world/sprite_renderer.h"

struct ColourTarget {
  Zorbel::Platform::WeakRef<Zorbel::Platform::SpriteRenderer> sprite;
  Zorbel::Platform::WeakRef<Zorbel::Platform::Graphic> graphic;

  static ColourTarget Of(Zorbel::Platform::GameObject& object) {
    ColourTarget target;
    target.sprite = object.GetComponent<Zorbel::Platform::SpriteRenderer>();
    if (!target.sprite) target.graphic = object.GetComponent<Zorbel::Platform::Graphic>();
    return target;
  }
  explicit operator bool() const { return sprite || graphic; }
  Zorbel::Platform::Color Get() const {
    if (auto* s = sprite.Get()) return s->color;
    if (auto* g = graphic.Get()) return g->color;
    return Zorbel::Platform::Color::White();
  }
  void Set(const Zorbel::Platform::Color& colour) const {
    if (auto* s = sprite.Get()) s->color = colour;
    if (auto* g = graphic.Get()) g->color = colour;
  }
  // The object whose colour it is (to hide it).
  Zorbel::Platform::GameObject* Object() const {
    if (auto* s = sprite.Get()) return &s->gameObject();
    if (auto* g = graphic.Get()) return &g->gameObject();
    return nullptr;
  }
};
