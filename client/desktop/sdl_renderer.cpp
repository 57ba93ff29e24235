/*
 * Turns the engine's draw order into SDL draws, one frame per call of Render. Each step goes to a
 * method for its kind; sprites, skeletons and most images end in DrawQuad, while partial radial
 * fills and turned particle systems build triangles in the shared _vertices and _indices. Engine
 * coordinates have y growing upwards and SDL's grow downwards, so points pass through ToSdl on the
 * way out. Cameras and rectangle masks narrow the drawing area through the _clips stack, where
 * every push needs its pop. Pictures come from the _sprites cache, preferably already at their
 * final pixel size so that SDL only has to copy them.
 */
#include "desktop/sdl_renderer.h"

#include "desktop/sdl_color.h"

#include "platform/asset_libraries.h"
#include "platform/draw_order.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/ui/text.h"
#include "platform/world/camera.h"
#include "platform/world/particle_system.h"
#include "platform/world/skeleton_animation.h"
#include "platform/world/sprite_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace Zorbel::Platform {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Where a ray from `from` along `direction` leaves the rectangle.
Vector2 RayToEdge(Vector2 from, Vector2 direction, const Rect& r) {
  // The nearest edge ahead of the ray wins: from the middle of a 10 by 4 rectangle, direction (1,
  // 0) gives t = 5. Components within 1e-6 count as zero, because the float cosine of 90 degrees
  // is about -4e-8 and would otherwise cut a ray running along an edge from a corner down to no
  // length. With no direction at all the start point is returned.
  float t = 1e30f;
  if (direction.x > 1e-6f) t = std::min(t, (r.xMax() - from.x) / direction.x);
  if (direction.x < -1e-6f) t = std::min(t, (r.xMin() - from.x) / direction.x);
  if (direction.y > 1e-6f) t = std::min(t, (r.yMax() - from.y) / direction.y);
  if (direction.y < -1e-6f) t = std::min(t, (r.yMin() - from.y) / direction.y);
  if (t > 1e29f) t = 0;
  return from + direction * t;
}

// Rounds the camera's edges to whole pixels before comparing, so a camera that misses the screen's
// edge by a fraction of a pixel still counts. A camera that does not clear to a solid colour
// paints no background and never covers.
bool CoversScreen(const Camera& camera, int width, int height) {
  if (camera.clearFlags != Camera::ClearFlags::SolidColor) return false;
  Rect p = camera.pixelRect();
  return std::lround(p.x) <= 0 && std::lround(p.y) <= 0 && std::lround(p.xMax()) >= width &&
         std::lround(p.yMax()) >= height;
}

}  // namespace

// The sprite and glyph caches are built from *_fonts, so _fonts has to be declared before them in
// the class: members are initialised in the order of declaration, not of this list.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts)
    : _sdl(renderer), _fonts(std::move(fonts)), _sprites(renderer, *_fonts), _glyphs(renderer, *_fonts) {
  _vertices.reserve(256);
  _indices.reserve(512);
  _clips.reserve(16);
  SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
}

// The SDL renderer must still exist here, since destroying it frees its textures as well.
SdlRenderer::~SdlRenderer() {
  for (auto& [id, entry] : _texts) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
}

void SdlRenderer::Render(Engine& engine) {
  ++_frame;
  // These counters are per frame. _particlesDrawn below is shared by all particle systems, so the
  // systems drawn first use up the budget first.
  _drawCount = 0;
  // Painted sprites are dropped when the engine's sprite descriptions change.
  const uint32_t generation = engine.assets().sprites().Generation();
  if (generation != _spriteGeneration) {
    _sprites.Clear();
    _spriteGeneration = generation;
  }
  // The screen size has to be set before any step is drawn: ToSdl, PushClip and OutsideClip all
  // use it to flip y or to bound the picture.
  _screenWidth = engine.screen().width();
  _screenHeight = engine.screen().height();
  _particlesDrawn = 0;
  _clips.clear();
  SDL_RenderSetClipRect(_sdl, nullptr);
  const DrawOrder& order = engine.drawOrder();
  // A first camera that paints the whole screen makes clearing it first wasted work.
  bool covered = !order.steps().empty() && order.steps().front().kind == DrawOrder::StepKind::CameraBegin &&
                 CoversScreen(*order.steps().front().camera, _screenWidth, _screenHeight);
  if (!covered) {
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_sdl, 0, 0, 0, 255);
    SDL_RenderClear(_sdl);
  }

  for (const DrawOrder::Step& step : order.steps()) {
    switch (step.kind) {
      case DrawOrder::StepKind::CameraBegin:
        BeginCamera(*step.camera);
        break;
      case DrawOrder::StepKind::Sprite:
        DrawSprite(*static_cast<SpriteRenderer*>(step.component), *step.camera);
        break;
      case DrawOrder::StepKind::Particles:
        DrawParticles(*static_cast<ParticleSystem*>(step.component), step.camera, 1.0f);
        break;
      case DrawOrder::StepKind::Skeleton:
        DrawWorldSkeleton(*static_cast<SkeletonAnimation*>(step.component), *step.camera);
        break;
      case DrawOrder::StepKind::Canvas:
        DrawCanvas(*static_cast<Canvas*>(step.component), step.camera);
        break;
      // Takes off the clip that BeginCamera pushed.
      case DrawOrder::StepKind::CameraEnd:
        PopClip();
        break;
    }
  }
  // Runs once in 120 frames, about every two seconds at 60 frames per second, so the cache is not
  // walked on each frame.
  if (_frame % 120 == 0) SweepTextCache();
}

// Starts a camera's part of the frame: its rectangle becomes the only clip, then its background is
// filled. The viewport is flipped for SDL: on a screen 1080 high, a camera covering y 0 to 540
// fills from SDL's y 540 down to 1080.
void SdlRenderer::BeginCamera(const Camera& camera) {
  Rect p = camera.pixelRect();
  SDL_Rect viewport{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(_screenHeight - p.yMax())),
                    static_cast<int>(std::lround(p.width)), static_cast<int>(std::lround(p.height))};
  // Starting from an empty stack keeps a clip of an earlier camera from cutting into this one.
  _clips.clear();
  PushClip(Rect(p.x, p.y, p.width, p.height));
  if (camera.clearFlags == Camera::ClearFlags::SolidColor) {
    // The background is opaque: a plain fill, no blending.
    Color bg = camera.backgroundColor;
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_sdl, bg.R8(), bg.G8(), bg.B8(), 255);
    SDL_RenderFillRect(_sdl, &viewport);
  }
}

void SdlRenderer::DrawSprite(const SpriteRenderer& renderer, const Camera& camera) {
  Vector2 size = renderer.DrawSize();
  if (size.x == 0 || size.y == 0) return;
  const Transform& t = renderer.transform();
  // PixelsPerUnit already contains the vertical scale, so the painted width multiplies by the x
  // scale and divides by the y scale. A 2 by 1 sprite scaled (3, 2) at 100 pixels per unit has ppu
  // 200 and is painted 600 by 200. The 1e-6 floor avoids a division by zero for a flat object.
  float ppu = PixelsPerUnit(t, &camera);
  Vector3 scale = t.lossyScale();
  QuadPicture picture{nullptr, renderer.sprite, std::fabs(size.x * scale.x) * ppu / std::max(1e-6f, std::fabs(scale.y)),
                      std::fabs(size.y) * ppu};
  Color color = renderer.color * renderer.sharedMaterial()->color;
  // A flip runs the texture coordinates backwards, from 1 to 0, and DrawQuad turns that into a
  // mirrored copy.
  float u0 = renderer.flipX ? 1.0f : 0.0f;
  float v0 = renderer.flipY ? 1.0f : 0.0f;
  DrawQuad(picture, Rect(-size.x / 2, -size.y / 2, size.x, size.y), t, &camera, color, u0, v0, 1 - u0, 1 - v0);
}

// Draws the skeleton's sprite at its world size, centred on the object's origin. Without a data
// asset or a sprite nothing is drawn; without an animation state the track entry passed on is
// null.
void SdlRenderer::DrawWorldSkeleton(SkeletonAnimation& skeleton, const Camera& camera) {
  const Sprite* sprite = skeleton.skeletonDataAsset ? skeleton.skeletonDataAsset->sprite : nullptr;
  if (!sprite) return;
  SkeletonAnimationState* state = skeleton.AnimationState();
  Vector2 size{sprite->WorldWidth(), sprite->WorldHeight()};
  DrawSkeleton(sprite, state ? state->GetCurrent(0) : nullptr, Rect(-size.x / 2, -size.y / 2, size.x, size.y),
               skeleton.transform(), &camera, skeleton.color);
}

// DrawUiTree multiplies in the groups from the canvas object downwards, so the fading from above
// has to be worked out here as the starting alpha. A canvas without a parent starts at 1.
void SdlRenderer::DrawCanvas(Canvas& canvas, const Camera* camera) {
  float alpha = 1.0f;
  // Groups above the canvas object fade it too.
  if (GameObject* parent = canvas.gameObject().parent()) alpha = CanvasGroup::EffectiveAlpha(*parent);
  DrawUiTree(canvas.gameObject(), camera, alpha);
}

// Draws an object's own graphics, then its children over them in order. Alpha is passed by value,
// so a group fades its own subtree and leaves siblings alone. An inactive object hides its whole
// subtree.
void SdlRenderer::DrawUiTree(GameObject& object, const Camera* camera, float alpha) {
  if (!object.activeSelf()) return;
  bool clipped = false;
  // The object's own groups fade its own graphics too, whatever the component order.
  for (const auto& component : object.components()) {
    if (auto* group = dynamic_cast<CanvasGroup*>(component.get()); group && group->enabled()) {
      // With 0.5 from above and a group at 0.5 the result is 0.25; a group that ignores its
      // parents gives 0.5.
      alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    }
  }
  // Components are drawn in their order on the object, so a mask clips the graphics listed after
  // it and all the children, not the graphics listed before it.
  for (const auto& component : object.components()) {
    Component* c = component.get();
    if (!c->enabled()) continue;
    if (auto* image = dynamic_cast<Image*>(c)) {
      DrawImage(*image, camera, alpha);
    } else if (auto* text = dynamic_cast<Text*>(c)) {
      DrawText(*text, camera, alpha);
    } else if (auto* skeleton = dynamic_cast<SkeletonGraphic*>(c)) {
      RectTransform* rect = skeleton->rectTransform();
      const Sprite* sprite = skeleton->skeletonDataAsset ? skeleton->skeletonDataAsset->sprite : nullptr;
      if (rect && sprite) {
        Color color = skeleton->color * skeleton->tint;
        color.a *= alpha;
        SkeletonAnimationState* state = skeleton->AnimationState();
        DrawSkeleton(sprite, state ? state->GetCurrent(0) : nullptr, rect->rect(), skeleton->transform(), camera,
                     color);
      }
    } else if (auto* particles = dynamic_cast<ParticleSystem*>(c)) {
      DrawParticles(*particles, camera, alpha);
    } else if (dynamic_cast<RectMask2D*>(c) && !clipped) {
      if (RectTransform* rect = object.GetComponent<RectTransform>()) {
        // Two opposite corners are enough for the box, and min and max put them in order even when
        // a negative scale swaps them. PushClip expects y growing upwards, so SDL's values are
        // flipped back: on a screen 600 high, SDL y 100 to 300 becomes 300 to 500.
        auto corners = rect->GetWorldCorners();
        SDL_FPoint a = ToSdl(corners[0], camera);
        SDL_FPoint b = ToSdl(corners[2], camera);
        PushClip(Rect::MinMax(std::min(a.x, b.x), _screenHeight - std::max(a.y, b.y), std::max(a.x, b.x),
                              _screenHeight - std::min(a.y, b.y)));
        // At most one clip is pushed per object, which matches the single PopClip at the end.
        clipped = true;
      }
    }
  }
  if (alpha > 0.0f) {
    for (GameObject* child : object.children()) DrawUiTree(*child, camera, alpha);
  }
  // Without this pop the siblings drawn next would be cut to this object's mask.
  if (clipped) PopClip();
}

// orthographicSize is half the visible height in units: 1080 pixels at size 5 give 108 pixels per
// unit, and a vertical scale of 2 makes that 216. Without a camera one unit is one pixel before
// scaling. A size of zero or less gives 0.
float SdlRenderer::PixelsPerUnit(const Transform& transform, const Camera* camera) const {
  float scale = std::fabs(transform.lossyScale().y);
  if (!camera) return scale;
  float pixelHeight = camera->pixelRect().height;
  return camera->orthographicSize > 0 ? scale * pixelHeight / (2 * camera->orthographicSize) : 0.0f;
}

// Without a camera the position is taken as screen pixels already. On a screen 600 high, y = 100
// from the bottom becomes 500 from the top.
SDL_FPoint SdlRenderer::ToSdl(Vector3 world, const Camera* camera) const {
  Vector3 screen = camera ? camera->WorldToScreenPoint(world) : world;
  return {screen.x, static_cast<float>(_screenHeight) - screen.y};
}

// A ready texture comes before a sprite, and a picture with neither uses the white texture, which
// takes on whatever colour it is drawn with.
SDL_Texture* SdlRenderer::TextureOf(const QuadPicture& picture) {
  if (picture.texture) return picture.texture;
  if (picture.sprite) return _sprites.Get(*picture.sprite, picture.paintWidth, picture.paintHeight);
  return _sprites.White();
}

// Only the top of the stack needs testing, because PushClip has already cut it to the clips below.
// A rectangle that merely touches the edge counts as outside, since it covers no pixel within.
bool SdlRenderer::OutsideClip(const SDL_FRect& rect) const {
  SDL_Rect visible{0, 0, _screenWidth, _screenHeight};
  if (!_clips.empty()) visible = _clips.back();
  return rect.x >= static_cast<float>(visible.x + visible.w) || rect.y >= static_cast<float>(visible.y + visible.h) ||
         rect.x + rect.w <= static_cast<float>(visible.x) || rect.y + rect.h <= static_cast<float>(visible.y);
}

void SdlRenderer::FillScreenRect(const SDL_FRect& rect, SDL_Color color) {
  // SDL makes a fill at least one pixel wide; a copy of under a pixel draws nothing.
  if (static_cast<int>(rect.w) <= 0 || static_cast<int>(rect.h) <= 0) return;
  // An opaque colour replaces what is beneath it, so blending can be left out without changing the
  // picture.
  SDL_SetRenderDrawBlendMode(_sdl, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_sdl, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(_sdl, &rect);
}

// Draws the part u0..u1, v0..v1 of a picture over a local rectangle. Quarter turns become a plain
// fill or a texture copy; other angles become two triangles. Callers mirror a picture by passing
// texture coordinates that run backwards.
void SdlRenderer::DrawQuad(const QuadPicture& picture, const Rect& local, const Transform& transform,
                           const Camera* camera, Color color, float u0, float v0, float u1, float v1) {
  if (color.a <= 0.0f || local.width == 0 || local.height == 0) return;
  SDL_Color c = ToSdlColor(color);
  // Quads turned by a multiple of 90 degrees (nearly everything) go through a copy: with the
  // software renderer it is several times faster than triangles, and its triangle path draws
  // axis-aligned quads as unturned copies anyway.
  float rotation = transform.rotation();
  float quarters = rotation / 90.0f;
  // The tolerance is 0.00001 of a quarter turn, about 0.0009 degrees, which takes up float
  // rounding in the angle.
  if (std::fabs(quarters - std::round(quarters)) < 1e-5f) {
    SDL_FPoint a = ToSdl(transform.TransformPoint({local.xMin(), local.yMin(), 0}), camera);
    SDL_FPoint right = ToSdl(transform.TransformPoint({local.xMax(), local.yMin(), 0}), camera);
    SDL_FPoint up = ToSdl(transform.TransformPoint({local.xMin(), local.yMax(), 0}), camera);
    SDL_FPoint centre = ToSdl(transform.TransformPoint({local.center().x, local.center().y, 0}), camera);
    // Width and height are measured along the quad's own edges, so they are its size before
    // turning: a 100 by 20 quad turned by 90 degrees still gives 100 by 20. The target is laid
    // around the centre because SDL_RenderCopyExF turns it about its middle when no other point is
    // given.
    float w = std::hypot(right.x - a.x, right.y - a.y);
    float h = std::hypot(up.x - a.x, up.y - a.y);
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    if (OutsideClip(dst)) return;
    // A negative scale mirrors the picture, as does texture mapping that runs backwards.
    Vector3 scale = transform.lossyScale();
    // Two reversals cancel out: a negative x scale together with u running from 1 to 0 draws the
    // picture unmirrored.
    bool mirrorX = (scale.x < 0) != (u0 > u1);
    bool mirrorY = (scale.y < 0) != (v0 > v1);
    // Full turns count as upright too: 360 degrees is 4 quarters, and 4 % 4 is 0.
    bool upright = static_cast<int>(std::lround(quarters)) % 4 == 0;
    // A plain colour needs no texture while it is upright; a turned one goes on below and copies
    // the white texture.
    if (upright && !picture.texture && !picture.sprite) {
      FillScreenRect(dst, c);
      ++_drawCount;
      return;
    }
    bool whole =
        std::min(u0, u1) == 0.0f && std::max(u0, u1) == 1.0f && std::min(v0, v1) == 0.0f && std::max(v0, v1) == 1.0f;
    SDL_Texture* texture = nullptr;
    if (upright && whole && picture.sprite) {
      // The copy's size is what SDL would draw (it truncates); resampled once, it is then copied 1:1.
      int iw = static_cast<int>(dst.w), ih = static_cast<int>(dst.h);
      if (iw <= 0 || ih <= 0) return;
      texture = _sprites.Scaled(*picture.sprite, picture.paintWidth, picture.paintHeight, iw, ih, mirrorX, mirrorY);
      // Scaled was given the mirroring, so flipping again in the copy below would undo it.
      mirrorX = mirrorY = false;
      // Drawn at exactly the copy's size: a fraction of a pixel more would make SDL scale it again.
      dst.w = static_cast<float>(iw);
      dst.h = static_cast<float>(ih);
    } else if (upright && picture.sprite && std::fabs(u1 - u0) > 0.0f && std::fabs(v1 - v0) > 0.0f) {
      // Part of a picture (a filling bar): the whole picture is resampled once at the size the part
      // implies, and the part is then copied 1:1 from it. A scaled part would make SDL build
      // temporary surfaces on every draw.
      const float fullWidth = dst.w / std::fabs(u1 - u0), fullHeight = dst.h / std::fabs(v1 - v0);
      // A small part can imply a huge whole: 100 pixels showing 0.01 of a picture would need a
      // copy 10000 wide. From 8192 on, the ordinary painting is used instead and SDL scales the
      // part. A usual bar, 50 pixels showing 0.25, implies only 200.
      if (fullWidth < 8192.0f && fullHeight < 8192.0f) {
        texture = _sprites.Scaled(*picture.sprite, picture.paintWidth, picture.paintHeight,
                                  static_cast<int>(std::lround(fullWidth)), static_cast<int>(std::lround(fullHeight)),
                                  false, false);
      }
      if (!texture) texture = TextureOf(picture);
    } else {
      texture = TextureOf(picture);
    }
    if (!texture) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // A texture drawn at its own size up to rounding (texts) is copied, not scaled by a pixel.
    if (whole && std::fabs(dst.w - static_cast<float>(tw)) < 0.02f) dst.w = static_cast<float>(tw);
    if (whole && std::fabs(dst.h - static_cast<float>(th)) < 0.02f) dst.h = static_cast<float>(th);
    // The part in texture pixels: u from 0 to 0.25 of a texture 200 wide is x 0 and width 50. At
    // least one pixel is taken, so a very thin part still has a source.
    SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * static_cast<float>(tw))),
                 static_cast<int>(std::lround(std::min(v0, v1) * static_cast<float>(th))),
                 std::max(1, static_cast<int>(std::lround(std::fabs(u1 - u0) * static_cast<float>(tw)))),
                 std::max(1, static_cast<int>(std::lround(std::fabs(v1 - v0) * static_cast<float>(th))))};
    // The start is clamped first and the size then trimmed to what is left. A part starting at u =
    // 1 in a texture 200 wide would begin at 200; it is moved to 199 and keeps one column.
    src.x = std::clamp(src.x, 0, std::max(0, tw - 1));
    src.y = std::clamp(src.y, 0, std::max(0, th - 1));
    src.w = std::min(src.w, tw - src.x);
    src.h = std::min(src.h, th - src.y);
    // A part copied from a copy resampled for it lands 1:1 (within the rounding of its edges).
    if (!whole && picture.sprite && upright) {
      // For example, 50.4 pixels showing 0.25 imply a copy 202 wide, whose quarter of 50.5 rounds
      // to 51. Setting the target to 51 as well avoids scaling by that fraction.
      if (std::fabs(dst.w - static_cast<float>(src.w)) < 1.0f) dst.w = static_cast<float>(src.w);
      if (std::fabs(dst.h - static_cast<float>(src.h)) < 1.0f) dst.h = static_cast<float>(src.h);
    }
    int flip = SDL_FLIP_NONE;
    if (mirrorX) flip |= SDL_FLIP_HORIZONTAL;
    if (mirrorY) flip |= SDL_FLIP_VERTICAL;
    // Textures come from a cache and keep the last colour and alpha set on them, so both are set
    // again before every copy.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // SDL turns clockwise on a screen whose y grows downwards: the same sense as ours, negated.
    SDL_RenderCopyExF(_sdl, texture, &src, &dst, -static_cast<double>(rotation), nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    ++_drawCount;
    return;
  }
  // Other angles: the corners run bottom left, top left, top right, bottom right, and the colour
  // travels in the vertices instead of in the texture's settings.
  SDL_Texture* texture = TextureOf(picture);
  if (!texture) return;
  // Texture v runs downwards; local y upwards.
  const Vector3 corners[4] = {{local.xMin(), local.yMin(), 0},
                              {local.xMin(), local.yMax(), 0},
                              {local.xMax(), local.yMax(), 0},
                              {local.xMax(), local.yMin(), 0}};
  const SDL_FPoint uv[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
  SDL_Vertex vertices[4];
  for (int i = 0; i < 4; ++i) vertices[i] = {ToSdl(transform.TransformPoint(corners[i]), camera), c, uv[i]};
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(_sdl, texture, vertices, 4, kIndices, 6);
  ++_drawCount;
}

// Draws a pie-shaped fill as a fan of triangles around a centre. The angles between lo and hi are
// collected, the rectangle's corners among them are added, and each angle is sent to the edge by
// RayToEdge. DrawImage calls this only for amounts above 0 and below 1.
void SdlRenderer::DrawRadialFill(SDL_Texture* texture, const Rect& r, const Image& image, const Transform& transform,
                                 const Camera* camera, Color color) {
  // Centre and start angle (degrees, counter-clockwise from +x) of the sweep by method and origin.
  Vector2 centre = r.center();
  float span = 360;
  float start = -90;
  // Keeps the origin within the four-entry tables below; 5 becomes 1.
  int origin = image.fillOrigin & 3;
  if (image.fillMethod == Image::FillMethod::Radial90) {
    span = 90;
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    // Each start is the angle from which a clockwise sweep of 90 degrees stays inside the
    // rectangle. From the bottom left corner it runs from 90 (up) to 0 (right).
    const float starts[4] = {90, 0, -90, 180};
    centre = corners[origin];
    start = starts[origin];
  } else if (image.fillMethod == Image::FillMethod::Radial180) {
    span = 180;
    const Vector2 middles[4] = {
        {r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
    // The same for a half turn around the middle of a side: at the bottom it runs from 180 (left)
    // over the top to 0 (right).
    const float starts[4] = {180, 90, 0, -90};
    centre = middles[origin];
    start = starts[origin];
  } else {
    // For a full turn the centre stays in the middle, and the origin chooses bottom, right, top or
    // left as the starting direction.
    const float starts[4] = {-90, 0, 90, 180};
    start = starts[origin];
  }
  float sweep = span * image.fillAmount();
  // Clockwise fills run from the start angle downwards; counter-clockwise ones end where a full
  // clockwise sweep would, and run upwards.
  float lo = image.fillClockwise ? start - sweep : start - span;
  // Starting at the top (90) with a quarter filled, a clockwise sweep covers 0 to 90. A
  // counter-clockwise one covers -270 to -180, which is the same as 90 to 180, the upper left
  // quarter.
  float hi = image.fillClockwise ? start : start - span + sweep;

  float angles[96];
  int count = 0;
  // Steps are at most 6 degrees wide, so a sweep of 90 takes 15 steps and 16 angles. A nearly full
  // turn needs about 61 angles plus the four corners, which fits in the 96 places.
  const int steps = std::max(1, static_cast<int>(std::ceil((hi - lo) / 6.0f)));
  for (int i = 0; i <= steps && count < 90; ++i)
    angles[count++] = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(steps);
  // The rectangle's corners as seen from the centre, so the fill's outline follows them exactly.
  const Vector2 rectCorners[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  for (const Vector2& corner : rectCorners) {
    Vector2 d = corner - centre;
    // A quarter fill is centred on one of the corners, and that corner has no direction from
    // itself.
    if (d.magnitude() < 1e-5f) continue;
    float a = std::atan2(d.y, d.x) * 180.0f / kPi;
    // atan2 answers within -180 to 180 while the sweep can reach down to -450, so each corner is
    // also tried a full turn away. A corner at 135 falls into a sweep from -270 to -180 as -225.
    for (float shift : {-360.0f, 0.0f, 360.0f}) {
      if (a + shift > lo && a + shift < hi && count < 96) angles[count++] = a + shift;
    }
  }
  // The corners were appended after the regular steps; the fan joins neighbouring angles, so they
  // must be in order.
  std::sort(angles, angles + count);

  SDL_Color c = ToSdlColor(color);
  auto vertexAt = [&](Vector2 p) {
    // SDL refuses texture coordinates outside 0..1, which rounding at the edges can produce.
    float u = std::clamp(r.width != 0 ? (p.x - r.xMin()) / r.width : 0.0f, 0.0f, 1.0f);
    // Texture v runs downwards while the local y grows upwards, so the top edge gets 0.
    float v = std::clamp(r.height != 0 ? 1 - (p.y - r.yMin()) / r.height : 0.0f, 0.0f, 1.0f);
    return SDL_Vertex{ToSdl(transform.TransformPoint({p.x, p.y, 0}), camera), c, {u, v}};
  };
  _vertices.clear();
  _indices.clear();
  // Vertex 0 is the centre, which puts outline point i at vertex i + 1. Each triangle therefore
  // joins 0, i and i + 1, beginning with the second point.
  _vertices.push_back(vertexAt(centre));
  for (int i = 0; i < count; ++i) {
    float radians = angles[i] * kPi / 180.0f;
    _vertices.push_back(vertexAt(RayToEdge(centre, {std::cos(radians), std::sin(radians)}, r)));
    if (i > 0) {
      _indices.push_back(0);
      _indices.push_back(i);
      _indices.push_back(i + 1);
    }
  }
  if (_indices.empty()) return;
  SDL_RenderGeometry(_sdl, texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
  ++_drawCount;
}

// Draws an image whole or partly filled. The rectangle is first narrowed to the sprite's
// proportions if asked; straight fills then draw a cut rectangle with matching texture
// coordinates, and the other methods go to DrawRadialFill.
void SdlRenderer::DrawImage(Image& image, const Camera* camera, float alpha) {
  RectTransform* rect = image.rectTransform();
  if (!rect) return;
  Color color = image.color * image.tint;
  color.a *= alpha;
  if (color.a <= 0.0f) return;
  Rect r = rect->rect();
  const Transform& t = image.transform();
  if (image.preserveAspect && image.sprite && r.width > 0 && r.height > 0) {
    // A 200 by 100 sprite has aspect 2. In a 300 by 100 rectangle it is drawn 200 wide, in a 100
    // by 100 one 50 high, centred in both cases.
    float aspect = static_cast<float>(image.sprite->width) / static_cast<float>(image.sprite->height);
    Vector2 c = r.center();
    if (r.width / r.height > aspect)
      r = Rect(c.x - r.height * aspect / 2, r.y, r.height * aspect, r.height);
    else
      r = Rect(r.x, c.y - r.width / aspect / 2, r.width, r.width / aspect);
  }
  float ppu = PixelsPerUnit(t, camera);
  // PixelsPerUnit follows the vertical scale, so the width is corrected by the ratio of the two
  // scales: (3, 2) gives 1.5.
  float xScale = std::fabs(t.lossyScale().x) / std::max(1e-6f, std::fabs(t.lossyScale().y));
  // The painting size is that of the full rectangle even for a partial fill, so a moving bar keeps
  // asking for the same painting.
  QuadPicture picture{nullptr, image.sprite, r.width * ppu * xScale, r.height * ppu};
  float amount = image.fillAmount();
  if (image.type != Image::Type::Filled || amount >= 1.0f) {
    DrawQuad(picture, r, t, camera, color);
    return;
  }
  if (amount <= 0.0f) return;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
      // An even origin fills from the left. From the right, a quarter of a bar 200 wide starts at
      // 150 and shows u from 0.75 to 1, so the picture stays in place while the bar uncovers it.
      if ((image.fillOrigin & 1) == 0)
        DrawQuad(picture, Rect(r.x, r.y, r.width * amount, r.height), t, camera, color, 0, 0, amount, 1);
      else
        DrawQuad(picture, Rect(r.xMax() - r.width * amount, r.y, r.width * amount, r.height), t, camera, color,
                 1 - amount, 0, 1, 1);
      break;
    case Image::FillMethod::Vertical:
      // An even origin fills from the bottom. Texture v runs downwards, so the bottom quarter is v
      // from 0.75 to 1 and the top quarter is v from 0 to 0.25.
      if ((image.fillOrigin & 1) == 0)
        DrawQuad(picture, Rect(r.x, r.y, r.width, r.height * amount), t, camera, color, 0, 1 - amount, 1, 1);
      else
        DrawQuad(picture, Rect(r.x, r.yMax() - r.height * amount, r.width, r.height * amount), t, camera, color, 0, 0,
                 1, amount);
      break;
    default:
      DrawRadialFill(TextureOf(picture), r, image, t, camera, color);
      break;
  }
}

namespace {

// A particle's size and colour at its age: it grows towards the system's end size and, with fadeOut,
// fades to nothing over its lifetime.
struct ParticleAppearance {
  float size;
  Color color;
};

ParticleAppearance ParticleLook(const ParticleSystem& system, const ParticleSystem::Particle& p, Color tint,
                                float alpha) {
  // The share of its lifetime a particle has used, from 0 to 1. A lifetime of zero counts as
  // finished, which also avoids the division.
  const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  Color color = p.color * tint;
  color.a *= alpha * (system.fadeOut ? 1.0f - life : 1.0f);
  // The size moves in a straight line towards its end: size 10 with an end multiplier of 0.5 is
  // 7.5 halfway through.
  return {p.size * (1.0f + (system.endSizeMultiplier - 1.0f) * life), color};
}

}  // namespace

// Draws a system through its ParticleSystemRenderer component; without one, or with it disabled,
// nothing appears. Upright systems are drawn as separate copies, turned ones in a single batch by
// DrawParticleTriangles.
void SdlRenderer::DrawParticles(ParticleSystem& system, const Camera* camera, float alpha) {
  const ParticleSystemRenderer* look = system.GetComponent<ParticleSystemRenderer>();
  if (!look || !look->enabled() || system.particleCount() == 0) return;
  const Sprite* sprite = look->DrawnSprite();
  Color tint = look->sharedMaterial ? look->sharedMaterial->color : Color::White();
  const Transform& t = system.transform();
  // Local particles move with the object and go through its transform; the others already hold
  // world positions.
  bool local = system.simulationSpace == ParticleSystem::SimulationSpace::Local;
  float ppu =
      local ? PixelsPerUnit(t, camera) : (camera ? camera->pixelRect().height / (2 * camera->orthographicSize) : 1.0f);
  // One painting for the whole system: particles differ little in size.
  float typical = std::max(system.startSizeMin, system.startSizeMax) * ppu;
  // World-space systems count as unturned here, so only local ones reach DrawParticleTriangles,
  // which is why it can transform every corner.
  float quarters = local ? t.rotation() / 90.0f : 0.0f;
  if (std::fabs(quarters - std::round(quarters)) >= 1e-5f) {
    DrawParticleTriangles(system, sprite ? _sprites.Get(*sprite, typical, typical) : _sprites.White(), camera, alpha);
    return;
  }
  // Upright squares: each one a 1:1 copy of the painting resampled to its pixel size (or a fill).
  for (const ParticleSystem::Particle& p : system.particles()) {
    if (_particlesDrawn >= kParticleBudget) break;
    const auto [size, color] = ParticleLook(system, p, tint, alpha);
    if (color.a <= 0 || size <= 0) continue;
    float h = size / 2;
    Vector3 low{p.position.x - h, p.position.y - h, p.position.z};
    Vector3 high{p.position.x + h, p.position.y + h, p.position.z};
    SDL_FPoint a = ToSdl(local ? t.TransformPoint(low) : low, camera);
    SDL_FPoint b = ToSdl(local ? t.TransformPoint(high) : high, camera);
    // A quarter turn or a negative scale can swap the two corners, so min and absolute differences
    // restore a proper rectangle.
    SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    if (OutsideClip(dst)) continue;
    // Counted after the clip test, so particles out of view use none of the frame's budget here.
    ++_particlesDrawn;
    SDL_Color c = ToSdlColor(color);
    if (!sprite) {
      FillScreenRect(dst, c);
      continue;
    }
    int iw = static_cast<int>(dst.w), ih = static_cast<int>(dst.h);
    if (iw <= 0 || ih <= 0) continue;
    SDL_Texture* texture = _sprites.Scaled(*sprite, typical, typical, iw, ih, false, false);
    if (!texture) continue;
    // Particles of the same pixel size can share one texture, so each sets its own colour just
    // before its copy.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    dst.w = static_cast<float>(iw);
    dst.h = static_cast<float>(ih);
    SDL_RenderCopyF(_sdl, texture, nullptr, &dst);
  }
  // The whole system counts as one draw, however many copies it took.
  ++_drawCount;
}

// Collects all particles of a turned system into one SDL_RenderGeometry call. DrawParticles has
// already made sure that the renderer component exists, so it is used here without a check.
void SdlRenderer::DrawParticleTriangles(ParticleSystem& system, SDL_Texture* texture, const Camera* camera,
                                        float alpha) {
  const ParticleSystemRenderer* look = system.GetComponent<ParticleSystemRenderer>();
  Color tint = look->sharedMaterial ? look->sharedMaterial->color : Color::White();
  const Transform& t = system.transform();
  SDL_Color c{};
  _vertices.clear();
  _indices.clear();
  for (const ParticleSystem::Particle& p : system.particles()) {
    if (_particlesDrawn >= kParticleBudget) break;
    const auto [size, color] = ParticleLook(system, p, tint, alpha);
    if (color.a <= 0 || size <= 0) continue;
    ++_particlesDrawn;
    c = ToSdlColor(color);
    float h = size / 2;
    const Vector3 corners[4] = {{p.position.x - h, p.position.y - h, p.position.z},
                                {p.position.x - h, p.position.y + h, p.position.z},
                                {p.position.x + h, p.position.y + h, p.position.z},
                                {p.position.x + h, p.position.y - h, p.position.z}};
    const SDL_FPoint uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // Each particle adds four vertices, so its indices are shifted by those already there: the
    // second one uses 4, 5, 6 and 4, 6, 7.
    int first = static_cast<int>(_vertices.size());
    for (int i = 0; i < 4; ++i) _vertices.push_back({ToSdl(t.TransformPoint(corners[i]), camera), c, uv[i]});
    for (int k : {0, 1, 2, 0, 2, 3}) _indices.push_back(first + k);
  }
  if (_indices.empty() || !texture) return;
  SDL_RenderGeometry(_sdl, texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
  ++_drawCount;
}

// Shows an animation by moving and resizing the whole sprite: the pose's scale works around the
// rectangle's centre, and its lift is a share of the unscaled height. With a height of 200, a lift
// of 0.1 raises the picture by 20.
void SdlRenderer::DrawSkeleton(const Sprite* sprite, const SkeletonTrackEntry* entry, const Rect& local,
                               const Transform& transform, const Camera* camera, Color color) {
  SkeletonPose pose = SkeletonPose::Of(entry);
  Vector2 centre = local.center();
  float w = local.width * pose.scale;
  float h = local.height * pose.scale;
  Rect posed(centre.x - w / 2, centre.y - h / 2 + pose.lift * local.height, w, h);
  float ppu = PixelsPerUnit(transform, camera);
  DrawQuad(QuadPicture{nullptr, sprite, w * ppu, h * ppu}, posed, transform, camera, color);
}

void SdlRenderer::PushClip(const Rect& screenRect) {
  // Screen rectangles here have y growing upwards; SDL's clip rectangles grow downwards.
  SDL_Rect next{static_cast<int>(std::floor(screenRect.x)),
                static_cast<int>(std::floor(_screenHeight - screenRect.yMax())),
                static_cast<int>(std::ceil(screenRect.width)), static_cast<int>(std::ceil(screenRect.height))};
  // A nested clip is cut to the one around it, so it can never show more than its parent. When
  // they do not meet, an empty rectangle is still pushed, to keep pushes and pops in step.
  if (!_clips.empty()) {
    SDL_Rect both;
    if (!SDL_IntersectRect(&_clips.back(), &next, &both)) both = {next.x, next.y, 0, 0};
    next = both;
  }
  _clips.push_back(next);
  if (next.w <= 0 || next.h <= 0) {
    // An empty area is given to SDL as a single pixel off the screen, which hides everything drawn
    // until the next clip change.
    SDL_Rect nothing{-2, -2, 1, 1};
    SDL_RenderSetClipRect(_sdl, &nothing);
  } else {
    SDL_RenderSetClipRect(_sdl, &_clips.back());
  }
}

// Returns to the enclosing clip, or to no clipping once the stack is empty. With nothing on the
// stack the pop itself is skipped.
void SdlRenderer::PopClip() {
  if (!_clips.empty()) _clips.pop_back();
  if (_clips.empty())
    SDL_RenderSetClipRect(_sdl, nullptr);
  else
    SDL_RenderSetClipRect(_sdl, &_clips.back());
}

// Writes the current frame to a PNG and returns an empty string, or a message on failure. It has
// to run after drawing and before the frame is presented, as SDL does not promise the pixels
// afterwards.
std::string SaveScreenshot(SDL_Renderer* renderer, const std::string& path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
    return std::string("cannot read the frame size: ") + SDL_GetError();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return std::string("cannot make the picture: ") + SDL_GetError();
  std::string error;
  // The surface was made in the same pixel format, so the pixels are read straight into it using
  // its own row length.
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) != 0) {
    error = std::string("cannot read the frame: ") + SDL_GetError();
  } else if (IMG_SavePNG(surface, path.c_str()) != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
  }
  // Reached after a failed read or write as well, so the surface is freed in each case.
  SDL_FreeSurface(surface);
  return error;
}

}  // namespace Zorbel::Platform
