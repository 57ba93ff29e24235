// Loading the content's art into the libraries.
#include "platform/asset_libraries.h"
#include "platform/graphics/sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace desktop_test {
namespace {

using namespace Zorbel::Platform;

TEST(AssetLibraries, LoadsTheContentArtAndReportsFaults) {
  EXPECT_EQ(LoadArt(ZORBEL_CONTENT_DIR), "");
  EXPECT_NE(SpriteLibrary::Shared().Find("symbol_7"), nullptr);
  EXPECT_EQ(LoadArt(std::filesystem::temp_directory_path() / "zorbel-no-such-content"), "");  // no art: nothing to load
  auto folder = std::filesystem::temp_directory_path() / ("zorbel-bad-art-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "art");
  EXPECT_NE(LoadArt(folder).find("palette.json"), std::string::npos);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace desktop_test
