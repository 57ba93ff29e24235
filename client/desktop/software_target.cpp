/*
 * Pairs an ARGB surface with a software renderer that draws into it, so the result can be read
 * pixel by pixel or saved as PNG. Sizes below 1 are raised to 1.
 */
#include "desktop/software_target.h"

#include <SDL_image.h>

#include <cstring>
#include <stdexcept>

namespace Zorbel::Platform {

SoftwareTarget::SoftwareTarget(int width, int height) {
  _surface =
      SDL_CreateRGBSurfaceWithFormat(0, width < 1 ? 1 : width, height < 1 ? 1 : height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!_surface) throw std::runtime_error(std::string("cannot make a picture to draw into: ") + SDL_GetError());
  _renderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_renderer) {
    // The destructor does not run when a constructor throws, so the surface is freed here.
    SDL_FreeSurface(_surface);
    throw std::runtime_error(std::string("cannot make the software renderer: ") + SDL_GetError());
  }
}

SoftwareTarget::~SoftwareTarget() {
  // The renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(_renderer);
  SDL_FreeSurface(_surface);
}

Color SoftwareTarget::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) return Color::Clear();
  uint32_t value = 0;
  // Rows are pitch bytes apart, which may be more than width times 4.
  std::memcpy(&value, static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch + x * 4, 4);
  uint8_t r, g, b, a;
  SDL_GetRGBA(value, _surface->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::string SoftwareTarget::SavePng(const std::string& path) const {
  if (IMG_SavePNG(_surface, path.c_str()) != 0) return "cannot write " + path + ": " + IMG_GetError();
  return {};
}

}  // namespace Zorbel::Platform
