/*
 * Builds an engine's services, runs its frames and takes it down again. A process-wide list of
 * engines decides which one is current: the constructor adds an entry, and Tick and the destructor
 * add another while they run, so callbacks reach the engine that is working. Asynchronous loads
 * wait in a list until the next Tick runs them through LoadScene. The draw order is cached within
 * a tick and rebuilt when it is stale.
 */
#include "platform/engine.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <random>

#include "platform/asset_libraries.h"
#include "platform/engine_error.h"
#include "platform/engine_log.h"

namespace Zorbel::Platform {
namespace {

std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}

// Fills in a private temporary data folder when none is set.
EngineSettings WithDataFolder(EngineSettings settings) {
  if (!settings.dataFolder.empty()) return settings;
  // The process id and a counter keep folders apart, both between processes and within one:
  // process 4242 gets endings 4242-0, 4242-1 and so on.
  static std::atomic<unsigned> made{0};
  settings.dataFolder = std::filesystem::temp_directory_path() /
                        ("zorbel-engine-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
  return settings;
}

uint32_t SeedFrom(const std::optional<uint32_t>& seed) {
  if (seed) return *seed;
  std::random_device device;
  return device();
}

}  // namespace

void SceneLoad::OnCompleted(std::function<void()> callback) {
  if (!callback) return;
  if (_done) {
    callback();
  } else {
    _callbacks.push_back(std::move(callback));
  }
}

// Marking the load done first means that a callback which registers another has it called at once.
// The swap lets go of the callbacks, and whatever they hold, when this returns.
void SceneLoad::Complete() {
  _done = true;
  std::vector<std::function<void()>> callbacks;
  callbacks.swap(_callbacks);
  for (auto& callback : callbacks) callback();
}

// Ownership is read from the parameter, because the path in _settings has already been filled in.
// Members initialise in the order the header declares them, so the folder is known before _files
// and the scene exists before _application.
Engine::Engine(EngineSettings settings)
    : _settings(WithDataFolder(settings)),
      _ownsDataFolder(settings.dataFolder.empty()),
      _random(SeedFrom(_settings.seed)),
      _files(_settings.dataFolder),
      _preferences(_files),
      _assets(std::make_unique<AssetLibraries>()),
      _fontMetrics(std::make_shared<HeadlessFontMetrics>()),
      _audioOutput(std::make_unique<SilentAudioOutput>()),
      _scene(std::make_unique<Scene>(*this)),
      _application(std::make_unique<Application>(_settings.version, _files, *_scene, _settings.urlMode)) {
  LiveEngines().push_back(this);
  // Going to the background or quitting may be the last chance to write the preferences.
  _application->pauseChanged.AddListener([this](bool paused) {
    if (paused) _preferences.Save();
  });
  _application->quitting.AddListener([this] { _preferences.Save(); });
}

const DrawOrder& Engine::drawOrder() {
  // Between ticks the flag is left false, so each call rebuilds, as does the first call in the
  // next tick.
  if (!_inTick || !_drawOrderCurrent) {
    _drawOrder.Build(*_scene);
    _drawOrderCurrent = _inTick;
  }
  return _drawOrder;
}

void Engine::SetFontMetrics(std::shared_ptr<IFontMetrics> metrics) {
  _fontMetrics = metrics ? std::move(metrics) : std::make_shared<HeadlessFontMetrics>();
}

void Engine::SetAudioOutput(std::unique_ptr<IAudioOutput> output) {
  _audioOutput = output ? std::move(output) : std::make_unique<SilentAudioOutput>();
}

Engine::~Engine() {
  _workers.Shutdown();            // before anything a job may use (the scheduler it posts back to)
  LiveEngines().push_back(this);  // shutdown callbacks see this engine as the current one
  _scene->Clear();
  _scheduler.Clear();
  for (const auto& load : _pendingLoads) load->Abandon();
  // Saved after the scene is cleared, so changes made during its teardown are kept, and before the
  // folder may be removed.
  _preferences.Save();
  std::erase(LiveEngines(), this);
  if (_ownsDataFolder) {
    std::error_code ignored;
    std::filesystem::remove_all(_settings.dataFolder, ignored);
  }
}

Engine* Engine::Current() {
  auto& engines = LiveEngines();
  return engines.empty() ? nullptr : engines.back();
}

const SceneBuilder& Engine::SceneBuilderFor(std::string_view name) const {
  const SceneBuilder* builder = _scenes.Find(name);
  if (builder == nullptr) throw EngineError("No scene is named \"" + std::string(name) + "\".");
  return *builder;
}

void Engine::LoadScene(std::string_view name) {
  // A copy, so the running builder stays intact if it changes the scene registry.
  const SceneBuilder builder = SceneBuilderFor(name);
  _scene->Load(std::string(name), builder);
  sceneLoaded.InvokeEach(_scene->name());
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(std::string_view name) {
  // Called only for its exception: an unknown name fails at the request and not in a later tick.
  SceneBuilderFor(name);
  auto load = std::make_shared<SceneLoad>(std::string(name));
  _pendingLoads.push_back(load);
  return load;
}

void Engine::CompleteSceneLoads() {
  if (_pendingLoads.empty()) return;
  // Loads requested by a builder or callback below land in the emptied pending list and complete
  // next tick, without disturbing this loop.
  _loadsInProgress.swap(_pendingLoads);
  for (const auto& load : _loadsInProgress) {
    try {
      LoadScene(load->sceneName());
    } catch (const std::exception& error) {
      Debug::LogError("Loading scene \"" + load->sceneName() + "\" failed: " + error.what());
    }
    // Reached after a failed load too, so waiters go on; done means ended, not succeeded.
    load->Complete();
  }
  _loadsInProgress.clear();
}

template <class Fn>
void Engine::RunSystem(const char* what, Fn&& step) {
  try {
    step();
  } catch (const std::exception& error) {
    Debug::LogError(std::string(what) + " failed: " + error.what());
  }
}

void Engine::Tick(float deltaTime) {
  if (_inTick) {
    Debug::LogError("Engine::Tick called during a tick; ignored.");
    return;
  }
  _inTick = true;
  auto& engines = LiveEngines();
  engines.push_back(this);

  _clock.BeginFrame(deltaTime);
  // The routines learn the frame number before scene builders or Update can start any: one started
  // in frame 10 that waits for the next frame is then ready in 11.
  _routines.BeginFrame(_clock.frameCount());
  CompleteSceneLoads();
  if (_input) RunSystem("Reading input", [&] { _input->PollInput(*this); });
  _scene->RunStart();
  _scene->RunUpdate();
  _routines.StepFrame(_clock.deltaTime(), _clock.unscaledDeltaTime());
  _scheduler.RunAll();
  if (_triggers) RunSystem("Trigger contacts", [&] { _triggers->StepContacts(*this); });
  _scene->RunLateUpdate();
  if (_renderer) {
    _drawOrder.Build(*_scene);
    _drawOrderCurrent = true;
    RunSystem("Rendering", [&] { _renderer->Render(*this); });
  }
  _routines.StepEndOfFrame();
  // Freed objects must not be reached through the last frame's order.
  if (_scene->DestroyPending()) _drawOrderCurrent = false;

  // Removes this engine's newest entry, the one pushed above, which need not be last if an engine
  // was made during the tick. With A, B, A and A ticking, base() is position 3, so index 2 goes
  // and A, B remain.
  engines.erase(std::find(engines.rbegin(), engines.rend(), this).base() - 1);
  _inTick = false;
}

}  // namespace Zorbel::Platform
