// The login screen and the main scene's start, drawn with the software renderer from the game's own
// content against the embedded backend: the picture the player sees, the loading bar following the
// login, the error panel, the main scene's backdrop, and the portrait design on any window shape.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "data/language_data.h"
#include "online/game_error.h"
#include "online/ui_error_panel.h"
#include "platform/engine.h"
#include "platform/input/pointer_input.h"
#include "platform/render/desktop_runner.h"
#include "platform/render/screen.h"
#include "platform/render/sdl_renderer.h"
#include "platform/render/software_target.h"
#include "platform/render/sprite.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/world/camera.h"
#include "scenes/game_scenes.h"
#include "startup/log_in.h"
#include "startup/zorbel_managers.h"

namespace {

using namespace Zorbel::Platform;
using Zorbel::Online::ErrorType;

bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
}

Color Palette(const char* name) { return SpriteLibrary::Shared().Colors().Resolve(name); }

// One run of the game from the login scene, drawn into a picture of the given size.
class DrawnGame {
 public:
  DrawnGame(int width = 540, int height = 960) : _folder(FreshFolder()), target(width, height) {
    Screen::SetSize(width, height);
    Screen::ClearSafeArea();
    EngineSettings settings;
    settings.dataFolder = _folder;
    settings.contentFolder = ZORBEL_CONTENT_DIR;
    settings.version = "0.1.0";
    settings.seed = 3;
    engine = std::make_unique<Engine>(settings);
    engine->SetRenderer(std::make_unique<SdlRenderer>(target.renderer()));
    assets = GameScenes::RegisterGameScenes(*engine);
    engine->LoadScene(GameScenes::LOGIN_SCENE);
  }
  ~DrawnGame() {
    BackendSdk::Install(nullptr);
    engine.reset();
    ZorbelManagers::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }

  template <class Done>
  bool RunUntil(Done done, float seconds = 10.0f) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
      if (done()) return true;
      engine->Tick(1.0f / 60.0f);
    }
    return done();
  }
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine->Tick(1.0f / 60.0f);
  }

  LogInM& Model() const { return *engine->scene().FindObjectOfType<LogInM>(true); }
  LogInV& View() const { return *engine->scene().FindObjectOfType<LogInV>(true); }
  Zorbel::Online::UIErrorPanel& Panel() const {
    return *engine->scene().FindObjectOfType<Zorbel::Online::UIErrorPanel>(true);
  }
  LanguageData& Language() const { return assets->Data.Language("LanguageData"); }
  GameObject& Element(GameObject& from, std::string_view path) const {
    GameObject* found = from.Find(path);
    if (found == nullptr) throw std::runtime_error("no element " + std::string(path));
    return *found;
  }
  // The screen rectangle of an element (pixels, y up).
  static Rect ScreenRect(GameObject& element) {
    const auto corners = element.GetComponent<RectTransform>()->GetWorldCorners();
    return Rect::MinMax(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
  }
  // The picture's pixel at a screen point (y up).
  Color PixelAt(Vector2 screen) const {
    return target.PixelAt(static_cast<int>(screen.x), target.height() - 1 - static_cast<int>(screen.y));
  }
  // A point inside the error window, near its left edge (clear of its texts and buttons).
  Vector2 InsideErrorWindow() const {
    const Rect window = ScreenRect(Element(Panel().gameObject(), "ErrorWindow"));
    return {window.xMin() + 30, window.center().y};
  }
  // How many pixels along the loading bar's middle line show the fill's colour.
  int FilledPixels() const {
    GameObject& bar = View()._loadingSlider->gameObject();
    const Rect rect = ScreenRect(bar);
    const Color fill = SpriteLibrary::Shared().Get("ui_bar_fill").fill;
    int filled = 0;
    for (int x = static_cast<int>(rect.xMin()); x < static_cast<int>(rect.xMax()); ++x) {
      if (Near(PixelAt({static_cast<float>(x), rect.center().y}), fill)) ++filled;
    }
    return filled;
  }

 private:
  static std::filesystem::path FreshFolder() {
    std::random_device random;
    auto folder = std::filesystem::temp_directory_path() / ("zorbel-screen-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder;
  }
  std::filesystem::path _folder;

 public:
  SoftwareTarget target;
  std::unique_ptr<Engine> engine;
  std::shared_ptr<GameScenes::SharedAssets> assets;
};

TEST(LoginScreen, TheBarFillsWithTheLoadingAndThePercentTextFollowsIt) {
  DrawnGame game;
  game.RunFrames(3);
  const LogInV& view = game.View();
  ASSERT_NE(view._loadingSlider, nullptr);
  ASSERT_NE(view._percentText, nullptr);
  const float barWidth = DrawnGame::ScreenRect(view._loadingSlider->gameObject()).width;
  // The title is drawn from the language table, the version from the application.
  EXPECT_EQ(game.engine->scene().Find("Canvas/Screen/Title")->GetComponent<Text>()->text(), "Zorbel Park");
  EXPECT_EQ(view._versionText->text(), "0.1.0");

  std::vector<int> filled;
  for (float progress : {0.2f, 0.5f, 0.85f}) {
    ASSERT_TRUE(game.RunUntil([&] { return game.Model().LoadProgress->Value() >= progress; }, 3.0f));
    game.RunFrames(1);  // the frame that shows it
    const LogInM& model = game.Model();
    EXPECT_FLOAT_EQ(view._loadingSlider->value(), model.LoadProgress->Value());
    EXPECT_EQ(view._percentText->text(), std::to_string(model.LoadingPercent->Value()) + "%");
    filled.push_back(game.FilledPixels());
    // The filled part is as long as the progress says (its rounded ends cost a few pixels).
    EXPECT_NEAR(filled.back(), model.LoadProgress->Value() * barWidth, 12.0f) << "at " << progress;
  }
  EXPECT_LT(filled[0], filled[1]);
  EXPECT_LT(filled[1], filled[2]);
  // The error panel stays hidden while nothing goes wrong.
  EXPECT_FALSE(game.Panel().gameObject().activeSelf());
  EXPECT_FALSE(Near(game.PixelAt(game.InsideErrorWindow()), SpriteLibrary::Shared().Get("ui_panel").fill));
}

TEST(LoginScreen, TheErrorPanelOpensWithTheMessageOfEachErrorAndItsReloadButtonClosesIt) {
  DrawnGame game;
  ASSERT_TRUE(game.RunUntil([&] { return !game.Model().PlayerID->Value().empty(); }));
  game.RunFrames(2);
  auto& panel = game.Panel();
  GameObject& window = game.Element(panel.gameObject(), "ErrorWindow");
  const Vector2 windowPoint = game.InsideErrorWindow();
  const Color before = game.PixelAt(windowPoint);
  const Color panelColour = SpriteLibrary::Shared().Get("ui_panel").fill;
  ASSERT_FALSE(Near(before, panelColour));

  game.assets->ErrorTracker->Type.SetValue(ErrorType::DATA_ERROR);
  game.RunFrames(1);
  EXPECT_TRUE(panel.gameObject().activeInHierarchy());
  EXPECT_TRUE(Near(game.PixelAt(windowPoint), panelColour));
  // The shade darkens what lies outside the window.
  EXPECT_LT(game.PixelAt({5, 5}).g, Palette("grass").g * 0.5f);
  auto text = [&](std::string_view path) { return game.Element(window, path).GetComponent<Text>()->text(); };
  EXPECT_EQ(text("ErrorMessage"), game.Language().StringValue("error_data"));
  EXPECT_EQ(text("ErrorTitle"), "Oops!");
  // Below the retry limit the login view shows support and the player's id.
  EXPECT_TRUE(game.Element(window, "SupportButton").activeInHierarchy());
  EXPECT_EQ(text("PlayerIdText"), "Player ID: " + game.Model().PlayerID->Value());

  // A click on reload closes the panel; the next error opens it again with its own message.
  PointerInput input(*game.engine);
  const Vector2 reload = DrawnGame::ScreenRect(game.Element(window, "ReloadButton")).center();
  input.PointerDown(-1, reload);
  input.PointerUp(-1, reload);
  game.RunFrames(1);
  EXPECT_FALSE(panel.gameObject().activeSelf());
  EXPECT_FALSE(game.assets->ErrorTracker->PanelVisible);
  EXPECT_TRUE(Near(game.PixelAt(windowPoint), before));
  game.assets->ErrorTracker->Type.SetValue(ErrorType::SPIN_TIMEOUT);
  game.RunFrames(1);
  EXPECT_TRUE(panel.gameObject().activeSelf());
  EXPECT_EQ(text("ErrorMessage"), game.Language().StringValue("error_spin_timeout"));
}

TEST(MainScene, HasACameraAndACanvasWithAPlainBackdropOverItsThreeEmptyScreenRoots) {
  DrawnGame game;
  ASSERT_TRUE(game.RunUntil([&] { return game.engine->scene().name() == GameScenes::MAIN_SCENE; }));
  game.RunFrames(2);
  Scene& scene = game.engine->scene();
  ASSERT_NE(Camera::main(), nullptr);
  ASSERT_NE(scene.Find("Canvas/Backdrop"), nullptr);
  // Nothing of the login screen is left, and the screens are still empty.
  EXPECT_EQ(scene.FindObjectOfType<LogInV>(true), nullptr);
  for (const char* root : {"Common", "SlotMachine", "ThemePark"}) {
    GameObject* object = scene.Find(root);
    ASSERT_NE(object, nullptr) << root;
    EXPECT_EQ(object->transform().childCount(), 0) << root;
  }
  for (Vector2 point : {Vector2{5, 5}, Vector2{270, 480}, Vector2{535, 955}}) {
    EXPECT_TRUE(Near(game.PixelAt(point), Palette("panel"))) << point.x << ", " << point.y;
  }
}

TEST(LoginScreen, TheWholePortraitDesignStaysOnScreenWhateverTheWindowShape) {
  const struct { int width, height; } windows[] = {{540, 960}, {1280, 720}, {500, 1200}};
  for (const auto& window : windows) {
    SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
    DrawnGame game(window.width, window.height);
    game.RunFrames(2);
    const Rect frame = DrawnGame::ScreenRect(*game.engine->scene().Find("Canvas/Screen"));
    EXPECT_NEAR(frame.width / frame.height, 1080.0f / 1920.0f, 0.01f);
    EXPECT_GE(frame.xMin(), -0.5f);
    EXPECT_GE(frame.yMin(), -0.5f);
    EXPECT_LE(frame.xMax(), window.width + 0.5f);
    EXPECT_LE(frame.yMax(), window.height + 0.5f);
    // It fills the screen's width or its height.
    EXPECT_TRUE(std::abs(frame.width - window.width) < 1 || std::abs(frame.height - window.height) < 1);
    // The backdrop fills the screen beyond the design.
    EXPECT_TRUE(Near(game.PixelAt({1, static_cast<float>(window.height) * 0.5f}), Palette("sky")));
  }
}

}  // namespace
