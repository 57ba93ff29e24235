#include "desktop/desktop_runner.h"

#include "desktop/desktop_input.h"
#include "desktop/font_cache.h"
#include "desktop/sdl_audio_output.h"
#include "desktop/scaled_frame.h"
#include "desktop/sdl_renderer.h"
#include "desktop/software_target.h"
#include "platform/asset_libraries.h"
#include "platform/engine_log.h"
#include "platform/graphics/screen.h"
#include "platform/world/box_collider_2d.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <regex>

namespace Zorbel::Platform {

namespace {
// The fonts texts are drawn in, installed as the engine's font metrics so they are measured in them too.
std::shared_ptr<FontCache> InstallFonts(Engine& engine) {
  auto fonts = std::make_shared<FontCache>();
  engine.SetFontMetrics(fonts);
  return fonts;
}
}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  static const std::regex pattern("^([0-9]{1,5})x([0-9]{1,5})$");
  std::smatch match;
  if (!std::regex_match(text, match, pattern)) return false;
  int w = std::stoi(match[1].str());
  int h = std::stoi(match[2].str());
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

float TargetFrameSeconds(const Application& application) {
  int rate = application.targetFrameRate();
  if (rate <= 0) rate = 60;
  return std::clamp(1.0f / static_cast<float>(rate), 1.0f / 240.0f, 0.1f);
}

std::string DescribeRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return std::string("unknown renderer (") + SDL_GetError() + ")";
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  bool accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  return fmt::format("{} ({}{}), {} x {} pixels", info.name, accelerated ? "accelerated" : "software",
                     (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? ", vsync" : "", w, h);
}

bool AcceleratedRendererAvailable() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0) return true;
  }
  return false;
}

int RunHeadless(GameRunner& runner, const DisplayOptions& display, const FramePlayer& player) {
  Engine& engine = runner.engine();
  engine.SetTriggerStep(std::make_unique<TriggerContacts>());
  std::shared_ptr<FontCache> fonts = InstallFonts(engine);
  if (player) {
    if (!runner.LoadStartScene()) return 1;
    return player([&runner] { return runner.TickFrames(1, GameRunner::HeadlessStep) == 1; });
  }
  if (display.screenshotPath.empty()) return runner.RunHeadless();

  engine.screen().SetSize(display.width, display.height);
  if (!runner.LoadStartScene()) return 1;
  int64_t frames = runner.options().frames > 0 ? runner.options().frames : 1;
  // Only the last frame is drawn: drawing is the slow part of a headless run.
  int64_t ticked = runner.TickFrames(frames - 1, GameRunner::HeadlessStep);
  try {
    SoftwareTarget target(display.width, display.height);
    engine.SetRenderer(std::make_unique<SdlRenderer>(target.renderer(), fonts));
    const auto started = FrameStats::Clock::now();
    engine.Tick(GameRunner::HeadlessStep);
    runner.frameStats().RecordSince(started);
    ++ticked;
    engine.SetRenderer(nullptr);
    std::string error = target.SavePng(display.screenshotPath);
    if (!error.empty()) {
      Debug::LogError("zorbel-park: the screenshot was not saved: " + error);
      return 1;
    }
  } catch (const std::exception& e) {
    engine.SetRenderer(nullptr);
    Debug::LogError(std::string("zorbel-park: the screenshot was not made: ") + e.what());
    return 1;
  }
  Debug::Log(
      fmt::format("zorbel-park: ran {} frames headless, last frame saved to {}", ticked, display.screenshotPath));
  return runner.ExitCode();
}

int RunWindowed(GameRunner& runner, const DisplayOptions& display, const FramePlayer& player) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "zorbel-park: no display (%s), running headless\n", SDL_GetError());
    return RunHeadless(runner, display, player);
  }
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_Window* window = SDL_CreateWindow(display.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        display.width, display.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "zorbel-park: cannot open a window (%s), running headless\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return RunHeadless(runner, display, player);
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (display.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, flags);
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl) {
    std::fprintf(stderr, "zorbel-park: cannot draw in the window (%s)\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  Debug::Log("zorbel-park: drawing with " + DescribeRenderer(sdl));
  int pixelWidth = 0, pixelHeight = 0;
  SDL_GetRendererOutputSize(sdl, &pixelWidth, &pixelHeight);
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  // Software drawing on a high-DPI window: the frame is drawn at the window's size and scaled up.
  const bool logical = ScaledFrame::Wanted(sdl, window);
  Engine& engine = runner.engine();
  Screen& screen = engine.screen();
  if (logical) {
    Debug::Log(fmt::format("zorbel-park: drawing at {} x {} and scaling up to the window's pixels", windowWidth,
                           windowHeight));
    screen.SetSize(windowWidth, windowHeight);
  } else {
    screen.SetSize(pixelWidth, pixelHeight);
  }
  ScaledFrame scaledFrame(sdl);
  screen.SetDpi(96.0f *
                (windowWidth > 0 ? static_cast<float>(screen.width()) / static_cast<float>(windowWidth) : 1.0f));
  engine.SetAudioOutput(std::make_unique<SdlAudioOutput>());
  // With a sound device, the clips are rendered on a worker while the game starts, not on first play.
  if (engine.audioOutput().IsOpen()) engine.assets().clips().RenderAhead(engine.workers());
  std::shared_ptr<FontCache> fonts = InstallFonts(engine);
  engine.SetTriggerStep(std::make_unique<TriggerContacts>());
  auto input = std::make_unique<DesktopInput>(engine, window);
  input->SetScreenInWindowPoints(logical);
  engine.SetInputSource(std::move(input));
  engine.SetRenderer(std::make_unique<SdlRenderer>(sdl, fonts));
  int code = 0;
  if (runner.LoadStartScene()) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    int64_t frames = 0;
    double workSeconds = 0, worstSeconds = 0;
    bool screenSaverOff = false;
    // One frame in the window; false once the game has quit or the frame limit is reached.
    const auto frame = [&]() -> bool {
      if (engine.application().quitRequested() || (runner.options().frames > 0 && frames >= runner.options().frames)) {
        return false;
      }
      // The game asks to keep the screen awake while it plays (as a phone would).
      if (engine.application().keepScreenAwake() != screenSaverOff) {
        screenSaverOff = engine.application().keepScreenAwake();
        if (screenSaverOff)
          SDL_DisableScreenSaver();
        else
          SDL_EnableScreenSaver();
      }
      Uint64 now = SDL_GetPerformanceCounter();
      float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
      last = now;
      // A long stall (a dragged window, a breakpoint) counts as one slow frame, not a jump.
      bool scaled = logical && scaledFrame.Begin(screen.width(), screen.height());
      const auto started = FrameStats::Clock::now();
      engine.Tick(std::min(dt, 0.25f));
      runner.frameStats().RecordSince(started);
      if (scaled) scaledFrame.End();
      ++frames;
      bool lastFrame =
          engine.application().quitRequested() || (runner.options().frames > 0 && frames >= runner.options().frames);
      // The picture is read before it is presented: after presenting, the back buffer is undefined.
      if (lastFrame && !display.screenshotPath.empty()) {
        std::string error = SaveScreenshot(sdl, display.screenshotPath);
        if (!error.empty()) {
          Debug::LogError("zorbel-park: the screenshot was not saved: " + error);
          code = 1;
        }
      }
      SDL_RenderPresent(sdl);
      // Without vsync, wait out the rest of the frame.
      float budget = TargetFrameSeconds(engine.application());
      double work = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
      workSeconds += work;
      worstSeconds = std::max(worstSeconds, work);
      float spent = static_cast<float>(work);
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0f));
      return !lastFrame;
    };
    if (player) {
      code = player(frame);
    } else {
      while (frame()) {
      }
    }
    if (frames > 0) {
      Debug::Log(fmt::format("zorbel-park: {} frames in the window, {:.2f} ms mean, {:.2f} ms worst of work per frame",
                             frames, workSeconds * 1000.0 / static_cast<double>(frames), worstSeconds * 1000.0));
    }
    // The window goes first; the game then quits and finishes what it sent (without drawing).
    SDL_HideWindow(window);
    engine.SetRenderer(nullptr);
    runner.Quit();
    // The autoplay player's check decides its own exit code.
    if (code == 0 && !player) code = runner.ExitCode();
  } else {
    code = 1;
  }
  // The window goes at once; closing the sound and the game's data behind it may take a moment.
  SDL_HideWindow(window);
  engine.SetInputSource(nullptr);
  engine.SetRenderer(nullptr);
  engine.SetAudioOutput(nullptr);
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return code;
}

}  // namespace Zorbel::Platform
