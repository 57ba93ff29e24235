// The art gallery scene drawn with the SDL renderer and clicked end to end.
#include "desktop/sdl_renderer.h"
#include "desktop/software_target.h"
#include "platform/art_gallery.h"
#include "platform/asset_libraries.h"
#include "platform/input/pointer_input.h"
#include "platform/ui/selectable.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

TEST(ArtGallery, DrawsTheArtAndItsButtonsTakeClicks) {
  EngineFixture f(540, 960);
  ASSERT_EQ(f.engine().assets().LoadArt(ZORBEL_CONTENT_DIR), "");
  SoftwareTarget target(540, 960);
  auto renderer = std::make_unique<SdlRenderer>(target.renderer());
  SdlRenderer* sdl = renderer.get();
  f.engine().SetRenderer(std::move(renderer));
  RegisterArtGallery(f.engine());
  f.engine().LoadScene(std::string(ArtGallerySceneName));
  f.Tick();
  f.Tick();
  EXPECT_GT(sdl->lastDrawCount(), 40);  // 29 world pieces, the top bar, meters, buttons and their labels
  // The sky behind the world (#3A7BC8) shows between the symbol frame and the edge.
  Color sky = target.PixelAt(5, 300);
  EXPECT_NEAR(sky.r, 0x3A / 255.0f, 0.02f);
  EXPECT_NEAR(sky.b, 0xC8 / 255.0f, 0.02f);

  GameObject* shop = f.scene().Find("Canvas/shop");
  ASSERT_NE(shop, nullptr);
  int clicks = 0;
  shop->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  PointerInput input(f.engine());
  input.PointerDown(-1, {270, 70});
  input.PointerUp(-1, {270, 70});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace desktop_test
