// A frame drawn at a logical size and copied up to the picture's pixels.
#include "desktop/scaled_frame.h"
#include "desktop/software_target.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

using namespace Zorbel::Platform;

TEST(ScaledFrame, DrawsAtTheLogicalSizeAndDoublesItsPixelsOverTheWholePicture) {
  // The picture is twice the logical size each way, so the red 10 x 15 block must end up covering
  // 20 x 30 pixels: (19, 29) is its last pixel and (20, 30) lies just past its corner.
  SoftwareTarget target(40, 60);
  ScaledFrame frame(target.renderer());
  for (int round = 0; round < 2; ++round) {  // the second frame reuses the texture
    ASSERT_TRUE(frame.Begin(20, 30));
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(target.renderer(), &w, &h);
    EXPECT_EQ(w, 20) << "drawing goes into the logical frame";
    SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(target.renderer());
    SDL_SetRenderDrawColor(target.renderer(), 255, 0, 0, 255);
    SDL_Rect topLeft{0, 0, 10, 15};
    SDL_RenderFillRect(target.renderer(), &topLeft);
    frame.End();
    // SDL may hold draw commands back in a batch; flushing carries them out before the pixels are
    // read.
    SDL_RenderFlush(target.renderer());
    EXPECT_FLOAT_EQ(target.PixelAt(0, 0).r, 1);
    EXPECT_FLOAT_EQ(target.PixelAt(19, 29).r, 1) << "the quarter in logical pixels covers a quarter of the picture";
    EXPECT_FLOAT_EQ(target.PixelAt(20, 30).r, 0);
    EXPECT_FLOAT_EQ(target.PixelAt(39, 59).r, 0);
  }
  // A frame without width is refused, so callers must check the result before drawing.
  EXPECT_FALSE(frame.Begin(0, 30));
}

}  // namespace
}  // namespace desktop_test
