// The desktop front end: window size option, the headless screenshot, the exit code and the windowed loop.
#include "desktop/desktop_runner.h"
#include "platform/demo_scene.h"
#include "platform/graphics/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace desktop_test {
namespace {

using namespace Zorbel::Platform;

// Widths and heights are compared only for rows expected to parse, so nothing here fixes what w
// and h hold after a refusal. The pair 15x100 and 16x16 puts the smallest accepted width at 16,
// and the row with a leading space shows that the text is not trimmed first.
TEST(DesktopRunner, ParsesWindowSizes) {
  struct Case {
    const char* text;
    bool ok;
    int width, height;
  };
  const Case cases[] = {
      {"540x960", true, 540, 960}, {"1080x1920", true, 1080, 1920}, {"16x16", true, 16, 16}, {"15x100", false, 0, 0},
      {"540*960", false, 0, 0},    {"540x", false, 0, 0},           {"x960", false, 0, 0},   {"-5x10", false, 0, 0},
      {"99999x10", false, 0, 0},   {" 540x960", false, 0, 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(ParseWindowSize(c.text, w, h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.width);
      EXPECT_EQ(h, c.height);
    }
  }
}

TEST(DesktopRunner, HeadlessRunSavesItsLastFrameAsAPicture) {
  // The process id in the name keeps two test programs running at the same time from writing over
  // each other's pictures.
  auto folder = std::filesystem::temp_directory_path() / ("zorbel-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  RunnerOptions options;
  options.frames = 3;
  options.contentFolder = ZORBEL_CONTENT_DIR;
  options.dataFolder = folder / "data";
  options.seed = 1;
  // This must equal the name registered on the engine below. The registration comes after the
  // runner is built but before RunHeadless, which is when the scene has to exist.
  options.startScene = "ShotTest";
  GameRunner runner(options);
  runner.engine().scenes().Register("ShotTest", [](Scene& scene) {
    GameObject& root = scene.CreateGameObject("canvas");
    root.AddComponent<Canvas>();
    GameObject& panel = scene.CreateGameObject("panel", &root);
    RectTransform& rect = panel.AddComponent<RectTransform>();
    // With a size delta of zero the panel is exactly its anchor area: the full width and the lower
    // half, so 90 x 80 pixels of the 90 x 160 picture. Anchor y counts from the bottom.
    rect.SetAnchors({0, 0}, {1, 0.5f});  // the lower half
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    panel.AddComponent<Image>().color = Color(1, 0, 0, 1);
  });
  DisplayOptions display;
  display.width = 90;
  display.height = 160;
  display.screenshotPath = (folder / "shot.png").string();
  ASSERT_EQ(RunHeadless(runner, display), 0);
  EXPECT_EQ(runner.engine().clock().frameCount(), 3);

  SDL_Surface* picture = IMG_Load(display.screenshotPath.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  // IMG_Load picks a pixel format to suit the file. Converting to ARGB8888 gives every pixel four
  // bytes, which the offset arithmetic in the lambda below relies on.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
  EXPECT_EQ(argb->w, 90);
  EXPECT_EQ(argb->h, 160);
  auto pixel = [&](int x, int y) {
    uint32_t value = 0;
    // Rows are stepped by pitch and not by width times four, because SDL may pad them. For (45,
    // 150) the offset is 150 * pitch + 180 bytes. The memcpy reads the four bytes without an
    // aliasing or alignment problem.
    std::memcpy(&value, static_cast<uint8_t*>(argb->pixels) + y * argb->pitch + x * 4, 4);
    uint8_t r, g, b;
    SDL_GetRGB(value, argb->format, &r, &g, &b);
    return std::array<int, 3>{r, g, b};
  };
  // Picture rows count from the top, opposite to the anchors, so the panel lies in rows 80 to 159:
  // row 150 is inside it and row 10 is above it.
  EXPECT_EQ(pixel(45, 150), (std::array<int, 3>{255, 0, 0}));  // lower half: the panel
  EXPECT_EQ(pixel(45, 10), (std::array<int, 3>{0, 0, 0}));     // upper half: nothing
  SDL_FreeSurface(argb);
  SDL_FreeSurface(picture);

  // This subfolder is not created, so the run itself succeeds but saving the picture fails, which
  // has to show in the exit code as well as in the log.
  display.screenshotPath = (folder / "missing-folder" / "shot.png").string();
  GameRunner again(options);
  again.engine().scenes().Register("ShotTest", [](Scene&) {});
  // Made before the run, so that the error logged while saving is caught.
  LogCapture capture;
  EXPECT_EQ(RunHeadless(again, display), 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "the screenshot was not saved"));
  std::filesystem::remove_all(folder);
}

TEST(DesktopRunner, TheEngineDemoDrawsBothOfItsScenes) {
  auto folder = std::filesystem::temp_directory_path() / ("zorbel-demo-shot-" + std::to_string(::getpid()));
  struct Case {
    int64_t frames;
    std::array<int, 3> background;  // the camera's clear colour, seen at the edge of the picture
  };
  // The two run lengths end on different background colours, so the change of scene falls between
  // frame 60 and frame 300. Changing the demo's timing can move it outside that span.
  for (const Case& c : {Case{60, {0x3A, 0x7B, 0xC8}}, Case{300, {0x5B, 0xAF, 0x4A}}}) {
    RunnerOptions options;
    options.frames = c.frames;
    options.contentFolder = ZORBEL_CONTENT_DIR;
    options.dataFolder = folder / "data";
    options.startScene = DemoSceneName;
    GameRunner runner(options);
    RegisterDemoContent(runner.engine());
    DisplayOptions display;
    display.width = 90;
    display.height = 160;
    display.screenshotPath = (folder / "demo.png").string();
    // The folder must exist before the run, since a screenshot path in a missing folder makes
    // RunHeadless return 1.
    std::filesystem::create_directories(folder);
    ASSERT_EQ(RunHeadless(runner, display), 0);
    SDL_Surface* picture = IMG_Load(display.screenshotPath.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    uint32_t value = 0;
    // Samples x 2, y 150: two pixels in from the left edge and ten rows above the bottom, away
    // from whatever the scene draws nearer the middle.
    std::memcpy(&value, static_cast<uint8_t*>(argb->pixels) + 150 * argb->pitch + 2 * 4, 4);
    uint8_t r, g, b;
    SDL_GetRGB(value, argb->format, &r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), c.background) << "after " << c.frames << " frames";
    SDL_FreeSurface(argb);
    SDL_FreeSurface(picture);
  }
  std::filesystem::remove_all(folder);
}

// Asks the window to close on the third frame, as the window manager's close button would.
class CloseOnThirdFrame : public Component {
 protected:
  void Update() override {
    // An exact match queues one quit event. The push does not stop the current frame; the event
    // waits in SDL's queue until the loop next reads its input.
    if (engine().clock().frameCount() == 3) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }
};

TEST(DesktopRunner, WindowedLoopRunsWithTheOffscreenDriverUntilTheWindowCloses) {
  // These variables belong to the whole process and must be set before RunWindowed starts SDL's
  // video. The last argument, 1, replaces a value the caller's shell may have set.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Software drawing all the way: no GPU driver is loaded (the drivers leak at exit under ASan).
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  // This one is not cleared at the end of the test; the mixer tests unset it themselves before
  // they open a device.
  setenv("ZORBEL_AUDIO", "off", 1);
  auto folder = std::filesystem::temp_directory_path() / ("zorbel-window-" + std::to_string(::getpid()));
  RunnerOptions options;
  // A ceiling far above the frame where the window closes, so a count of 4 at the end shows that
  // the quit event and not the frame limit ended the loop.
  options.frames = 100;
  options.contentFolder = ZORBEL_CONTENT_DIR;
  options.dataFolder = folder / "data";
  options.startScene = "WindowTest";
  GameRunner runner(options);
  runner.engine().scenes().Register("WindowTest", [](Scene& scene) {
    GameObject& root = scene.CreateGameObject("canvas");
    root.AddComponent<Canvas>();
    GameObject& panel = scene.CreateGameObject("panel", &root);
    panel.AddComponent<RectTransform>().SetSizeDelta({40, 40});
    panel.AddComponent<Image>().color = Color(0, 1, 0, 1);
    root.AddComponent<CloseOnThirdFrame>();
  });
  DisplayOptions display;
  display.width = 120;
  display.height = 200;
  display.vsync = false;
  display.screenshotPath = (folder / "window.png").string();
  std::filesystem::create_directories(folder);
  ASSERT_EQ(RunWindowed(runner, display), 0);
  // The input step of the fourth frame reads the close request; the frame still completes.
  EXPECT_EQ(runner.engine().clock().frameCount(), 4);
  EXPECT_TRUE(runner.engine().application().quitRequested());
  EXPECT_EQ(runner.engine().screen().width(), 120);
  SDL_Surface* picture = IMG_Load(display.screenshotPath.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_EQ(picture->w, 120);
  SDL_FreeSurface(picture);
  std::filesystem::remove_all(folder);
  // Clears the driver choices so that later tests in the same process do not start SDL with them.
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_RENDER_DRIVER");
  unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
}

}  // namespace
}  // namespace desktop_test
