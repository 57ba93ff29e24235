// The login screen and the main scene's start, drawn with the software renderer from the game's own
// content against the embedded backend: the picture the player sees, the loading bar following the
// login, the error panel, the update prompts, the main scene's backdrop, and the portrait design on
// any window shape.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "data/language_data.h"
#include "data/ui_text_replace.h"
#include "desktop/sdl_renderer.h"
#include "desktop/software_target.h"
#include "online/game_error.h"
#include "online/sdk/backend_sdk.h"
#include "online/ui_error_panel.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/engine_log.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/sprite.h"
#include "platform/input/pointer_input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/world/camera.h"
#include "scenes/game_scenes.h"
#include "startup/log_in.h"
#include "startup/zorbel_managers.h"
#include "tests/support/pass_through_sdk.h"
#include "tests/support/whole_game.h"

namespace {

using namespace Zorbel::Platform;
using Zorbel::Online::ErrorType;

bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
}

// The content's art, read once for the colours the tests compare pictures with.
const SpriteLibrary& Art() {
  static const SpriteLibrary art = [] {
    SpriteLibrary library;
    library.LoadFolder(ZORBEL_CONTENT_DIR);
    return library;
  }();
  return art;
}

Color Palette(const char* name) { return Art().Colors().Resolve(name); }

// The embedded backend, except that "versionRequest" is answered with a given version object.
class VersionAnswerSdk : public test_support::PassThroughSdk {
 public:
  VersionAnswerSdk(std::shared_ptr<BackendSdk> inner, nlohmann::json answer)
      : PassThroughSdk(std::move(inner)), _answer(std::move(answer)) {}

  void ExecuteFunction(const std::string& name, const nlohmann::json& args,
                       std::function<void(const nlohmann::json&)> ok, BackendErrorCallback error) override {
    if (name != "versionRequest") return PassThroughSdk::ExecuteFunction(name, args, std::move(ok), std::move(error));
    Engine::Current()->scheduler().AddContinuation(FramePhase::Update, [ok, answer = _answer] { ok(answer); });
  }

 private:
  nlohmann::json _answer;
};

// One run of the game from the login scene, drawn into a picture of the given size; with a version
// answer, the backend gives that instead of its own.
class DrawnGame : public test_support::WholeGame {
 public:
  explicit DrawnGame(int width = 540, int height = 960, std::optional<nlohmann::json> versionAnswer = std::nullopt)
      : WholeGame(Settings(width, height)) {
    if (versionAnswer) assets->Sdk = std::make_shared<VersionAnswerSdk>(assets->Sdk, *versionAnswer);
    StartLogin();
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
    return picture().PixelAt(static_cast<int>(screen.x), picture().height() - 1 - static_cast<int>(screen.y));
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
    const Color fill = Art().Get("ui_bar_fill").fill;
    int filled = 0;
    for (int x = static_cast<int>(rect.xMin()); x < static_cast<int>(rect.xMax()); ++x) {
      if (Near(PixelAt({static_cast<float>(x), rect.center().y}), fill)) ++filled;
    }
    return filled;
  }

 private:
  static test_support::WholeGameSettings Settings(int width, int height) {
    test_support::WholeGameSettings settings;
    settings.width = width;
    settings.height = height;
    settings.drawn = true;
    return settings;
  }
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
  EXPECT_FALSE(Near(game.PixelAt(game.InsideErrorWindow()), Art().Get("ui_panel").fill));
}

TEST(LoginScreen, TheErrorPanelOpensWithTheMessageOfEachErrorAndItsReloadButtonClosesIt) {
  DrawnGame game;
  ASSERT_TRUE(game.RunUntil([&] { return !game.Model().PlayerID->Value().empty(); }));
  game.RunFrames(2);
  auto& panel = game.Panel();
  GameObject& window = game.Element(panel.gameObject(), "ErrorWindow");
  const Vector2 windowPoint = game.InsideErrorWindow();
  const Color before = game.PixelAt(windowPoint);
  const Color panelColour = Art().Get("ui_panel").fill;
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

TEST(LoginScreen, TheErrorPanelLeavesOutThePlayerIdLineUntilTheIdIsKnown) {
  DrawnGame game;
  ASSERT_TRUE(game.RunUntil([&] { return !game.Model().PlayerID->Value().empty(); }));
  const std::string known = game.Model().PlayerID->Value();
  auto& panel = game.Panel();
  GameObject& idLine = game.Element(panel.gameObject(), "ErrorWindow/PlayerIdText");
  for (const std::string& id : {std::string(), known}) {
    SCOPED_TRACE("id '" + id + "'");
    game.Model().PlayerID->SetValue(id);
    panel.ShowSupport(true);  // as the login view does below the retry limit
    panel.Open();
    game.RunFrames(1);
    EXPECT_TRUE(game.Element(panel.gameObject(), "ErrorWindow/SupportButton").activeInHierarchy());
    EXPECT_EQ(idLine.activeInHierarchy(), !id.empty());
    if (!id.empty()) {
      EXPECT_EQ(idLine.GetComponent<Text>()->text(), "Player ID: " + id);
    }
    panel.OnReloadPress();
  }
}

// The login with a version answer that opens one of the update prompts, with the prompt open.
class UpdatePrompt : public ::testing::Test {
 protected:
  struct Open {
    std::unique_ptr<DrawnGame> game;
    GameObject* panel = nullptr;
  };
  // Runs the login (version 0.1.0) against `versions` until the prompt called `panelName` opens.
  static Open Run(nlohmann::json versions, const char* panelName) {
    Open open{std::make_unique<DrawnGame>(540, 960, std::move(versions))};
    GameObject* canvas = open.game->engine->scene().Find("Canvas");
    GameObject* panel = canvas ? canvas->Find(panelName) : nullptr;
    EXPECT_NE(panel, nullptr);
    if (panel == nullptr) return open;
    EXPECT_TRUE(open.game->RunUntil([&] { return panel->activeSelf(); }));
    open.game->RunFrames(2);
    open.panel = panel;
    return open;
  }
  static std::string TextOf(GameObject& element) { return element.GetComponent<Text>()->text(); }
  void Click(DrawnGame& game, GameObject& element) {
    const Vector2 point = DrawnGame::ScreenRect(element).center();
    PointerInput input(*game.engine);
    input.PointerDown(-1, point);
    input.PointerUp(-1, point);
    game.RunFrames(1);
  }
  LogCapture log;
};

TEST_F(UpdatePrompt, ATooOldVersionGetsTheRequiredPromptThatOnlyOpensTheStore) {
  auto [game, panel] = Run({{"minVersion", "0.2.0"}, {"currentVersion", "0.3.0"}}, "RequiredUpdatePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Log, "login: this version is too old, an update is needed"));
  EXPECT_FALSE(game->Element(*game->engine->scene().Find("Canvas"), "OptionalUpdatePanel").activeSelf());
  GameObject& window = game->Element(*panel, "RequiredUpdateWindow");
  EXPECT_EQ(TextOf(game->Element(window, "UpdateTitle")), "Update available");
  EXPECT_EQ(TextOf(game->Element(window, "UpdateRequiredText")),
            "A new version of Zorbel Park is required. Please update from our website.");
  GameObject& update = game->Element(window, "UpdateButton");
  EXPECT_EQ(TextOf(game->Element(update, "Label")), "Update on our website");
  EXPECT_EQ(window.Find("ContinueButton"), nullptr);
  // The view's texts are the ones on the prompt.
  EXPECT_EQ(game->View()._forceUpdateInstructionText->LastText(), TextOf(game->Element(window, "UpdateRequiredText")));
  const Rect windowRect = DrawnGame::ScreenRect(window);
  EXPECT_TRUE(Near(game->PixelAt({windowRect.xMin() + 20, windowRect.center().y}), Art().Get("ui_panel").fill));

  // A click beside the window goes nowhere: the prompt stays, and so does the login.
  Click(*game, game->Element(*panel, "UpdateShade"));
  game->RunFrames(120);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(game->engine->scene().name(), GameScenes::LOGIN_SCENE);

  Click(*game, update);
  EXPECT_TRUE(log.Has(LogLevel::Log, "Open URL: https://zorbel-park.example/download")) << "the deployment's store";
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(game->engine->scene().name(), GameScenes::LOGIN_SCENE);
}

TEST_F(UpdatePrompt, ANewerVersionGetsTheOptionalPromptWhoseSecondButtonGoesOnToTheGame) {
  auto [game, panel] = Run({{"minVersion", "0.1.0"}, {"currentVersion", "0.2.0"}}, "OptionalUpdatePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Log, "login: a newer version is available"));
  EXPECT_FALSE(game->Element(*game->engine->scene().Find("Canvas"), "RequiredUpdatePanel").activeSelf());
  GameObject& window = game->Element(*panel, "OptionalUpdateWindow");
  EXPECT_EQ(TextOf(game->Element(window, "UpdateOptionalText")), "A new version of Zorbel Park is on our website.");
  EXPECT_EQ(TextOf(game->Element(window, "UpdateButton/Label")), "Update on our website");
  GameObject& play = game->Element(window, "ContinueButton");
  EXPECT_EQ(TextOf(game->Element(play, "Label")), game->Language().StringValue("login_start_button"));

  // Update opens the store and leaves the choice open; the second button loads the park.
  Click(*game, game->Element(window, "UpdateButton"));
  EXPECT_TRUE(log.Has(LogLevel::Log, "Open URL: https://zorbel-park.example/download"));
  EXPECT_EQ(game->engine->scene().name(), GameScenes::LOGIN_SCENE);
  Click(*game, play);
  ASSERT_TRUE(game->RunUntil([&] { return game->engine->scene().name() == GameScenes::MAIN_SCENE; }, 1.0f));
  EXPECT_TRUE(log.Has(LogLevel::Log, "MainThemePark loaded"));
}

TEST_F(UpdatePrompt, NoPartOfTheLoginScreenPeeksOutFromUnderAPromptsWindow) {
  // Each element of the screen lies wholly under the window or wholly beside it: one that crosses
  // the window's edge shows as a stray piece of the screen stuck to the prompt.
  const struct {
    nlohmann::json versions;
    const char* panel;
    const char* window;
  } prompts[] = {
      {{{"minVersion", "0.2.0"}, {"currentVersion", "0.3.0"}}, "RequiredUpdatePanel", "RequiredUpdateWindow"},
      {{{"minVersion", "0.1.0"}, {"currentVersion", "0.2.0"}}, "OptionalUpdatePanel", "OptionalUpdateWindow"}};
  for (const auto& prompt : prompts) {
    SCOPED_TRACE(prompt.window);
    auto [game, panel] = Run(prompt.versions, prompt.panel);
    ASSERT_NE(panel, nullptr);
    const Rect window = DrawnGame::ScreenRect(game->Element(*panel, prompt.window));
    GameObject& canvas = *game->engine->scene().Find("Canvas");
    for (const char* name :
         {"Ground", "Screen/Logo", "Screen/Title", "Screen/LoadingBar", "Screen/PercentText", "Screen/VersionText"}) {
      const Rect element = DrawnGame::ScreenRect(game->Element(canvas, name));
      const bool inside = element.xMin() >= window.xMin() && element.xMax() <= window.xMax() &&
                          element.yMin() >= window.yMin() && element.yMax() <= window.yMax();
      const bool beside = element.xMax() <= window.xMin() || element.xMin() >= window.xMax() ||
                          element.yMax() <= window.yMin() || element.yMin() >= window.yMax();
      EXPECT_TRUE(inside || beside) << name;
    }
  }
}

TEST(MainScene, HasACameraAndACanvasUnderItsThreeScreens) {
  DrawnGame game;
  ASSERT_TRUE(game.RunUntil([&] { return game.engine->scene().name() == GameScenes::MAIN_SCENE; }));
  game.RunFrames(2);
  Scene& scene = game.engine->scene();
  ASSERT_NE(Camera::main(), nullptr);
  GameObject* backdrop = scene.Find("Canvas/Backdrop");
  ASSERT_NE(backdrop, nullptr);
  // The park's world shows through the canvas: the camera clears to the backdrop's colour.
  EXPECT_EQ(backdrop->GetComponent<Image>()->color.a, 0.0f);
  EXPECT_TRUE(Near(Camera::main()->backgroundColor, Palette("panel")));
  // Nothing of the login screen is left; the three screens stand on their roots.
  EXPECT_EQ(scene.FindObjectOfType<LogInV>(true), nullptr);
  for (const char* root : {"Common", "SlotMachine", "ThemePark"}) ASSERT_NE(scene.Find(root), nullptr) << root;
  // The slot screen, shown first, covers the backdrop.
  EXPECT_FALSE(Near(game.PixelAt({270, 480}), Palette("panel")));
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

// The contrast ratio of two colours (relative luminance, as for readable text).
double Contrast(Color a, Color b) {
  const auto luminance = [](Color c) {
    const auto channel = [](float v) { return v <= 0.03928f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(LoginScreen, ItsTextsStandOutFromWhatLiesBehindThem) {
  DrawnGame game;
  game.RunFrames(2);
  GameObject& screen = *game.engine->scene().Find("Canvas/Screen");
  // Large texts need 3 : 1, small ones 4.5 : 1; the background is read beside the text's glyphs.
  const struct {
    const char* name;
    double least;
  } texts[] = {{"Title", 3.0}, {"PercentText", 3.0}, {"VersionText", 4.5}};
  for (const auto& text : texts) {
    GameObject& element = game.Element(screen, text.name);
    const Rect rect = DrawnGame::ScreenRect(element);
    const Color background = game.PixelAt({rect.xMin() + 1, rect.yMin() + 1});
    EXPECT_GE(Contrast(element.GetComponent<Text>()->color, background), text.least) << text.name;
  }
}

TEST(LoginScreen, TheGroundSpansTheWholeWidthAndReachesTheBottomOfAnyWindow) {
  const struct { int width, height; } windows[] = {{540, 960}, {1920, 1080}, {500, 1200}};
  for (const auto& window : windows) {
    SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
    DrawnGame game(window.width, window.height);
    game.RunFrames(2);
    const float right = static_cast<float>(window.width) - 2;
    for (Vector2 corner : {Vector2{1, 1}, Vector2{right, 1}}) {
      EXPECT_TRUE(Near(game.PixelAt(corner), Palette("grass"))) << corner.x << ", " << corner.y;
    }
    // Its top edge is the design's: 420 of the 1920 design units above the frame's bottom.
    const Rect frame = DrawnGame::ScreenRect(*game.engine->scene().Find("Canvas/Screen"));
    const float groundTop = frame.yMin() + frame.height * 420.0f / 1920.0f;
    EXPECT_TRUE(Near(game.PixelAt({1, groundTop - 3}), Palette("grass")));
    EXPECT_TRUE(Near(game.PixelAt({1, groundTop + 3}), Palette("sky")));
  }
}

}  // namespace
