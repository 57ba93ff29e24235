#pragma once
// Engine colours as SDL's.
#include "platform/graphics/color.h"

#include <SDL.h>

#include <cstdint>

namespace Zorbel::Platform {

inline SDL_Color ToSdlColor(Color c) { return {c.R8(), c.G8(), c.B8(), c.A8()}; }

// 0xRRGGBB, alpha left out.
inline uint32_t PackRgb(Color c) {
  return (static_cast<uint32_t>(c.R8()) << 16) | (static_cast<uint32_t>(c.G8()) << 8) | c.B8();
}

}  // namespace Zorbel::Platform
