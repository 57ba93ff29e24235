/*
 * Places the cloud pieces and fades the graphics from a single cover value.
 */
#include "common/cloud_cover.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

void CloudCover::AddPiece(Zorbel::Platform::RectTransform& piece) {
  // The current position is stored as the closed one, so add pieces before SetCover() moves them.
  _pieces.push_back({&piece, piece.anchoredPosition()});
}

void CloudCover::SetCover(float cover) {
  _cover = std::clamp(cover, 0.0f, 1.0f);
  gameObject().SetActive(_cover > 0.0f);
  // Eased, so the pieces slow down as they meet.
  const float eased = 1.0f - (1.0f - _cover) * (1.0f - _cover);
  for (const Piece& piece : _pieces) {
    // Pieces at or above the middle leave upwards, the others downwards. At cover 0.5 the eased
    // value is 0.75, so with a travel of 1400 a piece is 350 away.
    const float away = (piece.closed.y >= 0.0f ? 1.0f : -1.0f) * _travel * (1.0f - eased);
    piece.rect->SetAnchoredPosition({piece.closed.x, piece.closed.y + away});
  }
  for (Zorbel::Platform::Graphic* graphic : _fading) graphic->color.a = _cover;
}
