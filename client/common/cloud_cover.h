#pragma once
// The transition cloud's picture: at cover 0 the cloud pieces wait beyond the screen's top and
// bottom edges and the sky behind them is clear; at cover 1 they meet in their closed places over
// an opaque sky, hiding the screen while it changes.
#include <vector>

#include "platform/component.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class Graphic;
class RectTransform;
}  // namespace Zorbel::Platform

class CloudCover : public Zorbel::Platform::Component {
 public:
  // How far beyond its closed place a piece starts (design pixels, away from the screen's middle).
  float _travel = 1400.0f;
  // Fade with the cover (the sky, the title).
  std::vector<Zorbel::Platform::Graphic*> _fading;

  // Adds a piece at its current (closed) place.
  void AddPiece(Zorbel::Platform::RectTransform& piece);
  // 0 open .. 1 closed; the object is shown only while the cover is above 0.
  void SetCover(float cover);
  float Cover() const { return _cover; }

 private:
  struct Piece {
    Zorbel::Platform::RectTransform* rect;
    Zorbel::Platform::Vector2 closed;
  };
  std::vector<Piece> _pieces;
  float _cover = 0.0f;
};
