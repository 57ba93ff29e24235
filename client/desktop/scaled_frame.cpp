#include "desktop/scaled_frame.h"

namespace Zorbel::Platform {

ScaledFrame::~ScaledFrame() {
  if (_frame) SDL_DestroyTexture(_frame);
}

bool ScaledFrame::Wanted(SDL_Renderer* renderer, SDL_Window* window) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) != 0) return false;
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetRendererOutputSize(renderer, &pw, &ph);
  return w > 0 && h > 0 && (pw > w || ph > h);
}

bool ScaledFrame::Begin(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (!_frame || width != _width || height != _height) {
    if (_frame) SDL_DestroyTexture(_frame);
    // In the window's own format, so the copy up needs no conversion.
    SDL_Window* window = SDL_RenderGetWindow(_renderer);
    Uint32 format = window ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
    _frame = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    _width = width;
    _height = height;
    if (!_frame) return false;
    // Copied up as it is: no blending, so the copy is a plain stretch; pixels are doubled (or
    // tripled) where the window is a whole multiple of the frame, else filtered linearly.
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(_renderer, &pw, &ph);
    bool whole = pw % width == 0 && ph % height == 0 && pw / width == ph / height;
    SDL_SetTextureBlendMode(_frame, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(_frame, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  _drawing = SDL_SetRenderTarget(_renderer, _frame) == 0;
  return _drawing;
}

void ScaledFrame::End() {
  if (!_drawing) return;
  _drawing = false;
  SDL_SetRenderTarget(_renderer, nullptr);
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_RenderCopy(_renderer, _frame, nullptr, nullptr);
}

}  // namespace Zorbel::Platform
