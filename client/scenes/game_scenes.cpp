/*
 * Loads the game's shared data and settings once, then registers builders that put the login and
 * main scenes together when the engine loads them. RegisterGameScenes settles the backend before
 * making the SDK, and the builders capture the resulting assets and layouts. The login builder
 * points a model at the shared data fields and wires controller, view, prompts and error panel to
 * each other through listeners. The main builder creates the common, slot and park screens and
 * then links them. Login trouble marks the application as blocked, and finishing the main scene
 * clears that mark.
 */
#include "scenes/game_scenes.h"

#include "common/common_c.h"
#include "common/common_v.h"

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "common/common_v.h"
#include "data/content_loader.h"
#include "data/ui_text_replace.h"
#include "online/backend_connector.h"
#include "online/ui_error_panel.h"
#include "platform/asset_libraries.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/engine_log.h"
#include "platform/graphics/sprite.h"
#include "platform/ui/selectable.h"
#include "scenes/common_screen.h"
#include "scenes/login_screen.h"
#include "scenes/park_screen.h"
#include "scenes/presentation_gallery.h"
#include "scenes/screen_frame.h"
#include "scenes/slot_mini_game.h"
#include "scenes/slot_screen.h"
#include "slot/slot_machine_v.h"
#include "services/slot_analytics_manager.h"
#include "startup/log_in.h"
#include "startup/zorbel_managers.h"

namespace GameScenes {
namespace {

using Zorbel::Data::DataFieldBool;
using Zorbel::Data::DataFieldInt;
using Zorbel::Data::DataFieldInt64;
using Zorbel::Data::DataFieldString;
using Zorbel::Platform::Debug;
using Zorbel::Platform::GameObject;
using Zorbel::Platform::Scene;

// Prints the steps of the login to the engine console, so a headless run shows its progress.
class LoginProgressPrinter : public Zorbel::Platform::Component {
 public:
  explicit LoginProgressPrinter(LogInM& model) : _model(model) {}

 protected:
  void Update() override {
    // The model's field pointers are assigned by BuildLoginScene after the component is made, so
    // an unset pointer means there is nothing to report yet.
    if (_model.LoadingPercent == nullptr) return;
    const int percent = _model.LoadingPercent->Value();
    // Integer division gives one line per ten percent at most: 37 prints when 2 was the last
    // tenth, then 39 stays silent because 3 is not above 3. A jump from 12 to 45 prints a single
    // line, and values below 10 print nothing.
    if (percent / 10 > _printedTenth) {
      _printedTenth = percent / 10;
      Debug::Log(fmt::format("login: loading {}%", percent));
    }
    const bool loggedIn = _model.PlayerID && !_model.PlayerID->Value().empty();
    if (loggedIn && !_printedPlayer) {
      _printedPlayer = true;
      Debug::Log("login: logged in as player " + _model.PlayerID->Value());
    }
    // The flag limits this to one line per printer. The level, coins and spins pointers are read
    // without a check of their own, so whoever sets IsLogIn must set them too, as BuildLoginScene
    // does.
    if (_model.IsLogIn && _model.IsLogIn->Value() && !_printedData) {
      _printedData = true;
      Debug::Log(fmt::format("login: player data in (level {}, coins {}, spins {})", _model.PlayerLevel->Value(),
                             _model.PlayerCoins->Value(), _model.PlayerSpins->Value()));
    }
  }

 private:
  LogInM& _model;
  int _printedTenth = 0;
  bool _printedPlayer = false;
  bool _printedData = false;
};

// Keeps game time from running ahead of the wall clock. A headless run ticks as fast as it can, which
// is right against the embedded backend (its answers come a frame later) but would let the game's
// time-outs pass in a fraction of a real second against a game server over the network.
class RealTimePacer : public Zorbel::Platform::Component {
 public:
  // Used as a divisor, so it must be above zero; BuildLoginScene puts 1.0 in place of a zero or
  // negative setting.
  double Pace = 1.0;  // game seconds per wall-clock second

 protected:
  // The first call only records where both clocks stand. Later calls measure from that fixed
  // origin and not from the previous frame, so small sleeping errors do not add up, and time lost
  // in a slow frame is made up by shorter waits afterwards.
  void LateUpdate() override {
    const double gameTime = engine().clock().unscaledTime();
    const auto now = std::chrono::steady_clock::now();
    if (!_started) {
      _started = true;
      _wallStart = now;
      _gameStart = gameTime;
      return;
    }
    // With 3 game seconds passed and a Pace of 2, the frame is due 1.5 wall-clock seconds after
    // the start. The cast turns fractional seconds into the clock's own ticks, so that the sum is
    // an ordinary time point of that clock.
    const auto due = _wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>((gameTime - _gameStart) / Pace));
    // The sleep blocks the calling thread. A frame that is already late goes on at once, so the
    // game may fall behind the wall clock.
    if (due > now) std::this_thread::sleep_until(due);
  }

 private:
  bool _started = false;
  std::chrono::steady_clock::time_point _wallStart;
  double _gameStart = 0.0;
};

// The screens' layouts, read once when the scenes are registered.
struct ScreenLayouts {
  ScreenLayout Login;
  ScreenLayout Main;
};

void BuildLoginScene(Scene& scene, SharedAssets& assets, const ScreenLayouts& layouts) {
  // The pacer outlives scene changes, so loading the login scene again must find the existing one;
  // a second pacer would start measuring from an origin of its own.
  if (assets.PaceToWallClock && scene.FindObjectOfType<RealTimePacer>(true) == nullptr) {
    auto& pacer = scene.CreateGameObject("RealTimePacer");
    pacer.AddComponent<RealTimePacer>().Pace = assets.WallClockPace > 0.0 ? assets.WallClockPace : 1.0;
    scene.DontDestroyOnLoad(pacer);
  }
  const auto& data = assets.Data;
  auto& connectorObject = scene.CreateGameObject("BackendConnector");
  auto& connector = connectorObject.AddComponent<Zorbel::Online::BackendConnector>(assets.Sdk);
  // The connector, the login model and the error panel share one tracker, so the panel names the
  // error that the others recorded.
  connector.ErrorTracker = assets.ErrorTracker;

  auto& root = scene.CreateGameObject("LogIn");
  auto& model = root.AddComponent<LogInM>();
  // The model points into the shared data and holds no copies, so what the login writes is what
  // other users of the same named fields read. The assets must therefore outlive this scene.
  model.IsLogIn = &data.Field<DataFieldBool>("IsLogIn");
  model.GooglePlayUrl = &data.Field<DataFieldString>("GooglePlayUrl");
  model.AppStoreUrl = &data.Field<DataFieldString>("AppStoreUrl");
  model.PlayerID = &data.Field<DataFieldString>("PlayerId");
  model.PlayerSpins = &data.Field<DataFieldInt>("PlayerSpins");
  model.PlayerLastRecharge = &data.Field<DataFieldInt64>("PlayerLastRecharge");
  model.PlayerCoins = &data.Field<DataFieldString>("PlayerCoins");
  model.PlayerXp = &data.Field<DataFieldInt>("PlayerXp");
  model.PlayerLevel = &data.Field<DataFieldInt>("PlayerLevel");
  model.PlayerQuestId = &data.Field<DataFieldInt>("PlayerQuestId");
  model.PlayerQuestPts = &data.Field<DataFieldInt>("PlayerQuestPts");
  model.TutorialSpinStartIndex = &data.Field<DataFieldInt>("TutorialSpinStartIndex");
  model.TutorialSpins = &data.Field<DataFieldString>("TutorialSpins");
  model.TutorialTable = &data.Table("TutorialTable");
  model.ErrorTracker = assets.ErrorTracker;
  model.BGMClip = scene.engine().assets().clips().Find("bgm_login");
  auto& controller = root.AddComponent<LogInC>();
  auto& view = root.AddComponent<LogInV>();
  root.AddComponent<LoginProgressPrinter>(model);

  // Without a language table the login screen is still built; its translated templates then show
  // their keys in square brackets.
  LanguageData* language = data.HasLanguage("LanguageData") ? &data.Language("LanguageData") : nullptr;
  const LoginScreen screen = BuildLoginScreen(scene, layouts.Login, language, model.PlayerID, assets.ErrorTracker);
  view._loadingSlider = screen.LoadingSlider;
  view._percentText = screen.PercentText;
  view._versionText = screen.VersionText;
  view._errorPanel = screen.ErrorPanel;
  // Until the main scene loads, an open error panel means that this run cannot reach the game.
  auto& application = scene.engine().application();
  // The error type is read when the panel opens, not when the listener is added, so the tracker
  // must hold the error before the panel is shown. The listener keeps its own share of the
  // tracker.
  screen.ErrorPanel->_hookFadeIn.AddListener([tracker = assets.ErrorTracker, &application] {
    const std::string error = Zorbel::Online::ErrorTypeName(tracker->Type.Value());
    Debug::LogError("login: error " + error);
    application.ReportBlocked("the log-in failed (" + error + ")");
  });

  // The view fills the required prompt's store name; the optional prompt names the same store.
  view._forceUpdateInstructionText = screen.RequiredUpdate.Instruction;
  view._forceUpdateButtonText = screen.RequiredUpdate.UpdateLabel;
  for (auto* text : {screen.OptionalUpdate.Instruction, screen.OptionalUpdate.UpdateLabel}) {
    text->UpdateText({LogInC::StoreName});
  }
  // Both prompts lead to the same update action. The listeners capture only the controller,
  // because `screen` is a local that is gone once the scene is built.
  for (const UpdatePanel* prompt : {&screen.RequiredUpdate, &screen.OptionalUpdate}) {
    prompt->UpdateButton->onClick.AddListener([&controller] { controller.OnUpdateClicked(); });
  }
  // Wired outside the loop because the required prompt has no continue button and its pointer is
  // null. The prompt is hidden first, then the login goes on to the game.
  screen.OptionalUpdate.ContinueButton->onClick.AddListener([&controller, prompt = screen.OptionalUpdate.Panel] {
    prompt->SetActive(false);
    controller.OnStartClicked();
  });
  // An outdated version cannot go on, so the run is reported as blocked; the optional prompt below
  // makes no such report, since its player may continue.
  controller._needUpdate.AddListener([prompt = screen.RequiredUpdate.Panel, &application] {
    Debug::Log("login: this version is too old, an update is needed");
    application.ReportBlocked("this version is too old, an update is needed");
    prompt->SetActive(true);
  });
  controller._canUpdate.AddListener([prompt = screen.OptionalUpdate.Panel] {
    Debug::Log("login: a newer version is available");
    prompt->SetActive(true);
  });
  // Added last, so the parts it receives already have their fields, texts and listeners in place.
  auto& domain = root.AddComponent<LogIn>();
  domain.SetParts(&model, &controller, &view);
}

void BuildMainScene(Scene& scene, SharedAssets& assets, const ScreenLayouts& layouts) {
  const ScreenFrame frame = BuildScreenFrame(scene, layouts.Main);
  // The three screens of the main scene, each built by its own wiring onto its own root.
  GameObject& common = BuildCommonScreen(scene, assets, frame);
  // The common screen is built before this one because the slot and park links below both need its
  // view.
  GameObject& slot = BuildSlotScreen(scene, assets, frame);
  LinkSlotAwards(slot, *common.GetComponent<CommonV>());
  // The links dereference what they look up, so the common root must carry CommonV and CommonC,
  // and the slot root SlotMachineV with its mini game set.
  LinkMiniGame(*slot.GetComponent<SlotMachineV>()->_miniGame, *common.GetComponent<CommonV>(),
               *common.GetComponent<CommonC>());
  LinkParkToCommon(BuildParkScreen(scene, assets, frame), *common.GetComponent<CommonV>());
  // Drops a block reported during an earlier login attempt, such as an error that a retry got
  // past. It stands after the building, so a failure while building leaves the report in place.
  scene.engine().application().ClearBlocked();
  Debug::Log("MainThemePark loaded");
}

}  // namespace

// The order matters: data and art come before the layouts, which look up sprites, and the final
// settings come before the managers, the pacing choice and the SDK that depend on them.
std::shared_ptr<SharedAssets> RegisterGameScenes(Zorbel::Platform::Engine& engine,
                                                 const std::optional<std::string>& serverUrl) {
  auto assets = std::make_shared<SharedAssets>();
  const auto& content = engine.settings().contentFolder;
  assets->Content = content;
  assets->Data = Zorbel::Data::ContentLoader::LoadDataAssets(content);
  // The screens are drawn with the art set, loaded once at start-up.
  if (!engine.assets().artLoaded()) throw std::runtime_error("the game's scenes need the content's art loaded first");
  const auto& art = engine.assets().sprites();
  const auto layoutFolder = content / "layout";
  ScreenLayouts loaded{ScreenLayout::Load(layoutFolder / "login.json", art),
                       ScreenLayout::Load(layoutFolder / "main.json", art)};
  // Both scene builders share this one constant copy, which stays alive as long as either of them
  // is registered.
  auto layouts = std::make_shared<const ScreenLayouts>(std::move(loaded));
  DeploymentSettings settings = DeploymentSettings::Load(content / DeploymentSettings::FILE_NAME);
  if (serverUrl) {
    // Changes only the settings in memory; the deployment file is left as it was. A file that
    // already names the "http" transport gets the same pacing without a given address.
    settings.Backend.transport = "http";
    settings.Backend.serverUrl = *serverUrl;
  }
  ZorbelManagers::Of(engine.scene()).ApplySettings(settings);
  assets->PaceToWallClock = settings.Backend.transport == "http";
  assets->Sdk = Zorbel::Platform::CreateBackendSdk(settings.Backend, engine);
  Debug::Log(settings.Backend.transport == "http" ? "backend: game server at " + settings.Backend.serverUrl
                                                  : std::string("backend: embedded"));

  std::weak_ptr<SharedAssets> weak = assets;
  // The login scene's builder keeps the assets alive as long as the engine: the screen's texts point
  // into the language table until the engine has destroyed its last scene, also when the caller lets
  // go of the assets first.
  engine.scenes().Register(LOGIN_SCENE, [assets, layouts](Scene& scene) { BuildLoginScene(scene, *assets, *layouts); });
  engine.scenes().Register(MAIN_SCENE, [assets, layouts](Scene& scene) { BuildMainScene(scene, *assets, *layouts); });
  RegisterCommonPreviewScenes(engine);
  RegisterPresentationGallery(engine);
  engine.templates().Register(Zorbel::Analytics::SlotAnalyticsManager::ANALYTICS_MANAGER, [weak](GameObject& root) {
    auto& hub = root.AddComponent<Zorbel::Analytics::SlotAnalyticsManager>();
    // The template holds only a weak reference, so it does not prolong the assets' life. If they
    // are gone, the manager is still created, with these four fields left as its own defaults.
    if (auto live = weak.lock()) {
      hub.PlayerLevel = &live->Data.Field<DataFieldInt>("PlayerLevel");
      hub.PlayerId = &live->Data.Field<DataFieldString>("PlayerId");
      hub.PlayerSpins = &live->Data.Field<DataFieldInt>("PlayerSpins");
      hub.PlayerCoins = &live->Data.Field<DataFieldString>("PlayerCoins");
    }
  });
  return assets;
}

}  // namespace GameScenes
