#pragma once
// The engine: owns the scene, clock, scheduler, frame routines, content templates, scene builders
// and device services, and runs the frame loop.
//
// One Tick(dt), in this order:
//   1. the clock advances (frameCount + 1) and scene loads started with LoadSceneAsync complete
//   2. input (the installed input source)
//   3. Start for components not yet started, then Update
//   4. frame routines waiting for the next frame, seconds or a condition
//   5. the scheduler's phases 0..13
//   6. trigger contacts (the installed trigger step)
//   7. LateUpdate
//   8. render: the frame's draw order is built and the installed renderer draws it
//   9. frame routines waiting for the end of the frame
//  10. deferred destruction
// Engine::Current() is the engine constructed last that still exists (tests make their own).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/application.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "platform/data_folder.h"
#include "platform/draw_order.h"
#include "platform/engine_systems.h"
#include "platform/frame_routine.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/screen.h"
#include "platform/keyboard.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/signal.h"
#include "platform/templates.h"
#include "platform/worker_pool.h"

namespace Zorbel::Platform {

class AssetLibraries;

struct EngineSettings {
  // The application's data folder (preferences, device id, saves). Empty: a private temporary
  // folder made for this engine and removed with it, so engines made with default settings (as in
  // tests) never see each other's files.
  std::filesystem::path dataFolder;
  // The content folder the game reads its tables from.
  std::filesystem::path contentFolder;
  std::string version = "0.0.0";
  // Seed of the engine's random numbers; nothing: a fresh random seed.
  std::optional<uint32_t> seed;
  Application::UrlMode urlMode = Application::UrlMode::Log;
};

// An asynchronous scene load: it completes at the start of a later tick.
class SceneLoad {
 public:
  explicit SceneLoad(std::string sceneName) : _sceneName(std::move(sceneName)) {}
  const std::string& sceneName() const { return _sceneName; }
  bool isDone() const { return _done; }
  float progress() const { return _done ? 1.0f : 0.0f; }
  // Calls `callback` when the load completes (at once when it already has).
  void OnCompleted(std::function<void()> callback);

 private:
  friend class Engine;
  void Complete();
  // The engine goes before the load could complete: its listeners are let go unheard.
  void Abandon() { _callbacks.clear(); }

  std::string _sceneName;
  bool _done = false;
  std::vector<std::function<void()>> _callbacks;
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  // Runs one frame that lasted `deltaTime` unscaled seconds.
  void Tick(float deltaTime);
  bool inTick() const { return _inTick; }

  const EngineSettings& settings() const { return _settings; }
  Clock& clock() { return _clock; }
  Scheduler& scheduler() { return _scheduler; }
  RoutineRunner& routines() { return _routines; }
  Scene& scene() { return *_scene; }
  TemplateRegistry& templates() { return _templates; }
  SceneRegistry& scenes() { return _scenes; }
  Random& random() { return _random; }
  DataFolder& files() { return _files; }
  Preferences& preferences() { return _preferences; }
  Application& application() { return *_application; }
  // The screen this engine draws on (set by the window or the headless runner).
  Screen& screen() { return _screen; }
  const Screen& screen() const { return _screen; }
  // The keys' notices (back, developer console), raised by the input source.
  Keyboard& keyboard() { return _keyboard; }
  // Worker threads for work off the main thread; joined first when the engine goes, so a job may
  // post back to the scheduler until it ends.
  WorkerPool& workers() { return _workers; }
  // The art this engine's components draw and play (loaded once at start-up).
  AssetLibraries& assets() { return *_assets; }

  // Loads a registered scene now: the objects that do not survive scene loads are destroyed (at
  // the end of the frame) and the scene's builder runs. Raises EngineError for an unknown name.
  void LoadScene(std::string_view name);
  // Loads a registered scene at the start of the next tick. Raises EngineError for an unknown name.
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
  // Raised with the scene's name after every load (once its new objects are awake).
  Signal<const std::string&> sceneLoaded;

  void SetInputSource(std::unique_ptr<IInputSource> source) { _input = std::move(source); }
  void SetTriggerStep(std::unique_ptr<ITriggerStep> step) { _triggers = std::move(step); }
  void SetRenderer(std::unique_ptr<IRenderer> renderer) { _renderer = std::move(renderer); }
  IInputSource* inputSource() const { return _input.get(); }
  ITriggerStep* triggerStep() const { return _triggers.get(); }
  IRenderer* renderer() const { return _renderer.get(); }

  // The frame's draw order (draw_order.h). With a renderer it is built in the render step, and
  // inside a tick it is the one last drawn (what the player sees) until freed objects make it stale;
  // asked for between ticks (the scene may have been changed by hand) it is built afresh.
  const DrawOrder& drawOrder();

  // How texts are measured: HeadlessFontMetrics until a backend installs its fonts (null: back to it).
  void SetFontMetrics(std::shared_ptr<IFontMetrics> metrics);
  IFontMetrics& fontMetrics() const { return *_fontMetrics; }
  // Where audio sources play: SilentAudioOutput until a backend installs one (null: back to it).
  void SetAudioOutput(std::unique_ptr<IAudioOutput> output);
  IAudioOutput& audioOutput() const { return *_audioOutput; }

 private:
  const SceneBuilder& SceneBuilderFor(std::string_view name) const;
  void CompleteSceneLoads();
  template <class Fn>
  void RunSystem(const char* what, Fn&& step);

  EngineSettings _settings;
  bool _ownsDataFolder;
  Clock _clock;
  Scheduler _scheduler;
  RoutineRunner _routines;
  TemplateRegistry _templates;
  SceneRegistry _scenes;
  Random _random;
  DataFolder _files;
  Preferences _preferences;
  Screen _screen;
  Keyboard _keyboard;
  // Before the scene: its components point into the art and measure and play through these until
  // they are gone.
  std::unique_ptr<AssetLibraries> _assets;
  std::shared_ptr<IFontMetrics> _fontMetrics;
  std::unique_ptr<IAudioOutput> _audioOutput;
  std::unique_ptr<Scene> _scene;
  std::unique_ptr<Application> _application;
  std::unique_ptr<IInputSource> _input;
  std::unique_ptr<ITriggerStep> _triggers;
  std::unique_ptr<IRenderer> _renderer;
  DrawOrder _drawOrder;
  bool _drawOrderCurrent = false;
  WorkerPool _workers;
  std::vector<std::shared_ptr<SceneLoad>> _pendingLoads;
  std::vector<std::shared_ptr<SceneLoad>> _loadsInProgress;
  bool _inTick = false;
};

}  // namespace Zorbel::Platform
