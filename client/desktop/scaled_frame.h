#pragma once
// A frame drawn at a logical size and scaled up to the window's pixels: with the software renderer
// a high-DPI window (1080 x 1920 pixels for a 540 x 960 window) costs four times the pixels of what
// the player's eye resolves at that size, so the frame is drawn at the window's size in points into
// a texture and copied up once (pixels doubled at a whole factor, else filtered linearly).
// Accelerated renderers draw at full resolution.
#include <SDL.h>

namespace Zorbel::Platform {

class ScaledFrame {
 public:
  explicit ScaledFrame(SDL_Renderer* renderer) : _renderer(renderer) {}
  ~ScaledFrame();
  ScaledFrame(const ScaledFrame&) = delete;
  ScaledFrame& operator=(const ScaledFrame&) = delete;

  // True when the window should be drawn at its size in points: a software renderer whose output
  // has more pixels than the window has points.
  static bool Wanted(SDL_Renderer* renderer, SDL_Window* window);

  // Makes the renderer draw into a width x height frame (made again when the size changes). False,
  // drawing straight into the window, when SDL cannot make the frame.
  bool Begin(int width, int height);
  // Copies the frame over the whole window and draws into the window again.
  void End();

 private:
  SDL_Renderer* _renderer;
  SDL_Texture* _frame = nullptr;
  int _width = 0, _height = 0;
  bool _drawing = false;
};

}  // namespace Zorbel::Platform
