#pragma once
// The "PresentationGallery" scene: every presentation component running at once on a 9:16 play
// area that the screen fitters keep whole in any window (numbers counting and shortened, tweens, a
// placeholder text, a progress bar, a switch, frame animations, scales, rotation, colours, offsets,
// flights, a way-point walk, a skeleton, fades and a label pinned to a flying world object).
//   zorbel-park --scene PresentationGallery
//   zorbel-park --headless --scene PresentationGallery --frames 90 --screenshot presentation.png
namespace Zorbel::Platform {
class Engine;
}

namespace GameScenes {

inline constexpr const char* PRESENTATION_GALLERY_SCENE = "PresentationGallery";

void RegisterPresentationGallery(Zorbel::Platform::Engine& engine);

}  // namespace GameScenes
