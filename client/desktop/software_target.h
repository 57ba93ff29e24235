#pragma once
// A picture in memory with an SDL software renderer drawing into it: what headless runs, tests and
// screenshots render into when there is no window.
#include "platform/graphics/color.h"

#include <SDL.h>

#include <string>

namespace Zorbel::Platform {

class SoftwareTarget {
 public:
  // Throws std::runtime_error when SDL cannot make the picture or the renderer.
  SoftwareTarget(int width, int height);
  ~SoftwareTarget();
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;

  SDL_Renderer* renderer() const { return _renderer; }
  int width() const { return _surface->w; }
  int height() const { return _surface->h; }
  // The colour of a pixel, x from the left and y from the top (as in the saved picture).
  Color PixelAt(int x, int y) const;
  // Writes the picture as a PNG file; answers "" on success, else the reason.
  std::string SavePng(const std::string& path) const;

 private:
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
};

}  // namespace Zorbel::Platform
