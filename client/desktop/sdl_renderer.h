#pragma once
// Draws the scene with an SDL renderer, walking the engine's draw order (platform/draw_order.h):
// each camera (lowest depth first) clears its viewport and draws the sprite renderers, particles and
// animation stand-ins it sees, sorted by sorting layer, order, render queue, depth and hierarchy,
// then the canvases that render through it; overlay canvases come last, by sorting order. UI elements draw in hierarchy
// order (later siblings on top), faded by canvas groups and clipped by rect masks. Inactive objects, disabled
// components and layers outside a camera's culling mask are not drawn.
//
// The renderer draws into the SDL renderer it is given (a window's, or a software renderer over a
// surface for screenshots); presenting the frame is up to the owner.
#include "desktop/font_cache.h"
#include "desktop/glyph_atlas.h"
#include "desktop/texture_cache.h"
#include "platform/engine_systems.h"
#include "platform/graphics/color.h"
#include "platform/graphics/sprite.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/text_layout.h"
#include "platform/math_types.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Zorbel::Platform {

class Camera;
class Canvas;
class Component;
class GameObject;
class Image;
class ParticleSystem;
class SkeletonAnimation;
class SkeletonTrackEntry;
class SpriteRenderer;
class Text;
class Transform;

class SdlRenderer : public IRenderer {
 public:
  // `fonts` draws the texts; give it the engine's font metrics too (SetFontMetrics), so texts are
  // measured with the fonts they are drawn in.
  explicit SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts = std::make_shared<FontCache>());
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Render(Engine& engine) override;

  SDL_Renderer* sdl() const { return _sdl; }
  // Shapes drawn in the last frame (sprites, images, texts, particle systems).
  int lastDrawCount() const { return _drawCount; }
  // Particles drawn in a frame at most (the rest of that frame's particles are skipped).
  static constexpr int kParticleBudget = 2000;

 private:
  struct TextEntry {
    uint32_t revision = 0;
    int pixelSize = 0;
    int wrapWidth = 0;
    int style = 0;
    uint32_t rgb = 0;
    int64_t lastFrame = 0;
    SDL_Texture* texture = nullptr;
    float width = 0;
    float height = 0;
    // Best fit: the size asked for and the box it was fitted into (the fit is kept until they change).
    int requestedSize = 0;
    int boxHeight = 0;
    // How often the text changed lately: a text that keeps changing is drawn from the glyph atlas.
    uint32_t seenRevision = 0;
    int64_t lastChange = -1000;
    int recentChanges = 0;
  };

  void BeginCamera(const Camera& camera);
  void DrawSprite(const SpriteRenderer& renderer, const Camera& camera);
  void DrawWorldSkeleton(SkeletonAnimation& skeleton, const Camera& camera);
  void DrawCanvas(Canvas& canvas, const Camera* camera);
  void DrawUiTree(GameObject& object, const Camera* camera, float alpha);
  void DrawImage(Image& image, const Camera* camera, float alpha);
  void DrawText(Text& text, const Camera* camera, float alpha);
  void DrawParticles(ParticleSystem& system, const Camera* camera, float alpha);
  void DrawSkeleton(const Sprite* sprite, const SkeletonTrackEntry* entry, const Rect& local,
                    const Transform& transform, const Camera* camera, Color color);

  // Screen pixels per local unit of a transform seen through the camera (vertical).
  float PixelsPerUnit(const Transform& transform, const Camera* camera) const;
  SDL_FPoint ToSdl(Vector3 world, const Camera* camera) const;
  // What a quad shows: a texture as it is (texts), a sprite painted for about paintWidth x
  // paintHeight pixels, or (neither) a plain colour.
  struct QuadPicture {
    SDL_Texture* texture = nullptr;
    const Sprite* sprite = nullptr;
    float paintWidth = 0, paintHeight = 0;
  };
  SDL_Texture* TextureOf(const QuadPicture& picture);
  // Draws a quad over a local rectangle with texture coordinates (u0, v0)-(u1, v1). Upright whole
  // sprites are drawn 1:1 from a copy resampled to their pixel size, plain colours as fills (opaque
  // ones without blending), and quads wholly outside the clip are skipped.
  void DrawQuad(const QuadPicture& picture, const Rect& local, const Transform& transform, const Camera* camera,
                Color color, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
  void FillScreenRect(const SDL_FRect& rect, SDL_Color color);
  bool OutsideClip(const SDL_FRect& rect) const;
  void DrawParticleTriangles(ParticleSystem& system, SDL_Texture* texture, const Camera* camera, float alpha);
  void DrawRadialFill(SDL_Texture* texture, const Rect& local, const Image& image, const Transform& transform,
                      const Camera* camera, Color color);
  TextEntry& TextTexture(Text& text, int pixelSize, int wrapWidth);
  // Draws a changing number glyph by glyph; answers false when the text is not one for the atlas.
  bool DrawChangingNumber(Text& text, const Rect& r, float ppu, int pixelSize, int wrapWidth, const Camera* camera,
                          float alpha);
  void PushClip(const Rect& screenRect);
  void PopClip();
  void SweepTextCache();

  SDL_Renderer* _sdl;
  std::shared_ptr<FontCache> _fonts;
  SpriteTextureCache _sprites;
  GlyphAtlas _glyphs;
  uint32_t _spriteGeneration = 0;
  int _screenWidth = 0;
  int _screenHeight = 0;
  int64_t _frame = 0;
  int _drawCount = 0;
  int _particlesDrawn = 0;
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
  std::vector<SDL_Rect> _clips;
  std::unordered_map<int64_t, TextEntry> _texts;
  std::vector<TextRun> _runs;
  TextLayout _layout;
};

// Saves what the renderer shows as a PNG file. Answers "" on success, else the reason.
std::string SaveScreenshot(SDL_Renderer* renderer, const std::string& path);

}  // namespace Zorbel::Platform
