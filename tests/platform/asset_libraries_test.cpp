// Loading the content's art into the libraries.
#include "platform/asset_libraries.h"
#include "platform/world/camera.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace desktop_test {
namespace {

using namespace Zorbel::Platform;

// Loads the content's art into the engine's asset libraries and checks how each outcome is
// reported. LoadArt returns an error text, empty when nothing went wrong, and artLoaded tells
// separately whether art is present. The other test checks that neither art nor cameras are shared
// between engines.
TEST(AssetLibraries, LoadsTheContentArtAndReportsFaults) {
  AssetLibraries assets;
  EXPECT_EQ(assets.LoadArt(ZORBEL_CONTENT_DIR), "");
  EXPECT_TRUE(assets.artLoaded());
  EXPECT_NE(assets.sprites().Find("symbol_7"), nullptr);
  EXPECT_NE(assets.clips().Find("bgm_login"), nullptr);
  EXPECT_NE(assets.skeletons().Find("ferris_wheel"), nullptr);
  AssetLibraries empty;
  // A missing folder is no fault, so the text is empty although nothing was loaded; only artLoaded
  // tells this from success.
  EXPECT_EQ(empty.LoadArt(std::filesystem::temp_directory_path() / "zorbel-no-such-content"),
            "");  // no art: nothing to load
  EXPECT_FALSE(empty.artLoaded());
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("zorbel-bad-art-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "art");
  AssetLibraries faulty;
  // An art folder that exists but lacks its palette is a fault, and the message names the file.
  EXPECT_NE(faulty.LoadArt(folder).find("palette.json"), std::string::npos);
  EXPECT_FALSE(faulty.artLoaded());
  std::filesystem::remove_all(folder);
}

TEST(AssetLibraries, EachEngineHasItsOwnArtAndCameras) {
  EngineFixture first;
  EngineFixture second;
  ASSERT_EQ(first.engine().assets().LoadArt(ZORBEL_CONTENT_DIR), "");
  EXPECT_NE(first.engine().assets().sprites().Find("symbol_7"), nullptr);
  EXPECT_EQ(second.engine().assets().sprites().Find("symbol_7"), nullptr);
  EXPECT_FALSE(second.engine().assets().artLoaded());

  GameObject& object = first.scene().CreateGameObject("camera");
  object.SetTag("MainCamera");
  Camera& camera = object.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(first.scene()), &camera);
  EXPECT_EQ(Camera::main(second.scene()), nullptr);
  EXPECT_TRUE(second.scene().cameras().empty());
  // An inactive object's camera leaves the scene's list at once, without being destroyed.
  object.SetActive(false);
  EXPECT_TRUE(first.scene().cameras().empty());
}

}  // namespace
}  // namespace desktop_test
