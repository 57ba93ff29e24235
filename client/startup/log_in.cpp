/*
 * Takes the player from device login to the start scene. Two paths run side by side: the backend
 * callbacks log in, prepare the player, read the stored data and set IsLogIn, while DelayLogin
 * moves the bar and waits for that flag before it checks the version. The view only listens to the
 * model's progress, percentage and error type. The model must be initialised before the view,
 * which registers on the objects InitModel creates.
 */
#include "startup/log_in.h"

#include <algorithm>

#include <fmt/format.h>

#include "foundation/app_version_data.h"
#include "foundation/zb_log.h"
#include "online/backend_connector.h"
#include "data/ui_text_replace.h"
#include "platform/engine.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "services/audio_manager.h"
#include "startup/zorbel_managers.h"
#include "tasks/frame_update.h"
#include "tasks/task_extensions.h"

using Zorbel::Base::ZbLog;
using Zorbel::Online::BackendConnector;
using Zorbel::Online::ErrorType;
using Zorbel::Online::PlayerDataMap;
using Zorbel::Platform::WhileAlive;

Zorbel::Base::ZbEvent<> LogInC::LogInEvent;
std::string LogInC::StoreName = LogInC::DEFAULT_STORE_NAME;
std::string LogInC::StoreUrl;

// --- model ---

void LogInM::InitModel() {
  // DelayLogin waits for this flag; a true left from an earlier login would let it finish before
  // the new data is in.
  if (IsLogIn) IsLogIn->SetValue(false);
  LoadProgress = std::make_shared<Zorbel::Data::ObservableObject<float>>();
  LoadingPercent = std::make_shared<Zorbel::Data::ObservableObject<int>>();
  LoadProgress->SetValue(0.0f);
  LoadingPercent->SetValue(0);
  if (ErrorTracker) {
    ErrorTracker->NoOfRetries = 0;
    ErrorTracker->PanelVisible = false;
  }
}

// --- domain ---

void LogIn::StartMusic() {
  auto& audio = Zorbel::Audio::AudioManager::Instance();
  audio.BGMFadeIn(3.0f);
  if (Model() && Model()->BGMClip) audio.PlayBGM(Model()->BGMClip, 0.0f);
}

Zorbel::Platform::FrameRoutine LogIn::PreStart() {
  // Plain statements around the wait: no temporaries live across the suspension.
  StartMusic();
  Zorbel::Platform::FrameRoutine services =
      Zorbel::Task::TaskExtensions::ToEnumerator(ZorbelManagers::Of(scene()).Init());
  co_await services;
}

// --- controller ---

LogInM& LogInC::Model() const {
  // Throws instead of returning null, so callers can use the reference without a check.
  auto* domain = DomainAs<LogIn>();
  if (domain == nullptr || domain->Model() == nullptr) throw Zorbel::Base::ZbException("LogInC has no LogInM");
  return *domain->Model();
}

void LogInC::InitController() {
  LogInM& model = Model();
  engine().application().SetTargetFrameRate(60);
  if (model.ErrorTracker) {
    const ErrorType current = model.ErrorTracker->Type.Value();
    // A login error or timeout stays in the tracker; other errors are cleared before this login
    // begins.
    if (current != ErrorType::NONE && current != ErrorType::LOGIN_ERROR && current != ErrorType::LOGIN_TIMEOUT) {
      model.ErrorTracker->Type.SetValue(ErrorType::NONE);
    }
  }
  BackendConnector& connector = BackendConnector::Instance(scene());
  _iData = &connector;
  _iLogin = &connector;
  _iVersionCheck = &connector;
  const std::string deviceId = engine().application().deviceUniqueIdentifier();
  ZbLog::Log("-------device id is " + deviceId + "----------");
  _iLogin->LogInWithDeviceID(
      deviceId, WhileAlive(this, [this](const std::string& id, bool created) { OnPlayerLogIn(id, created); }),
      WhileAlive(this, [this] { OnError(); }));
  // Started without waiting for the login's answer, so the bar moves while the request is under
  // way.
  StartCoroutine(DelayLogin());
  // The connector's object has to survive the change to the start scene.
  scene().DontDestroyOnLoad(connector.gameObject());
  // Counts every error of the run; never unregistered (the tracker outlives this screen).
  if (model.ErrorTracker) {
    auto tracker = model.ErrorTracker;
    // The tracker stores this listener, so a captured shared pointer would form a cycle and keep
    // the tracker alive for good.
    std::weak_ptr<Zorbel::Online::GameError> weak = tracker;
    tracker->Type.RegisterOnChange(OnNotify<ErrorType>::FromCallable([weak](const ErrorType& type) {
      auto live = weak.lock();
      if (live && type != ErrorType::NONE) live->NoOfRetries += 1;
    }));
  }
}

void LogInC::OnPlayerLogIn(const std::string& logInID, bool isNewlyCreated) {
  ZbLog::Log(std::string("Player logged in. ") + (isNewlyCreated ? "New" : "Returning"));
  if (Model().PlayerID) Model().PlayerID->SetValue(logInID);
  ZbLog::Log("------player id is " + logInID + "-----------");
  // The player's data is read only after this set-up has reported back.
  _iLogin->ReturningPlayerSetUp(WhileAlive(this, [this] { UpdateClientPlayerData(); }));
}

// Only logs; the error panel is opened by LogInV when the tracker's type changes.
void LogInC::OnError() { ZbLog::Warning("Log in error!"); }

// Builds the task without starting it. The task completes only when an answer holds as many
// entries as there were keys, so a partial answer is never handed on.
std::shared_ptr<Zorbel::Task::ZbTask<PlayerDataMap>> LogInC::UpdateClientPlayerDataAsync() {
  LogInM& model = Model();
  std::vector<std::string> keys;
  for (const Zorbel::Data::IDataField* field : std::initializer_list<const Zorbel::Data::IDataField*>{
           model.PlayerXp, model.PlayerLevel, model.PlayerCoins, model.PlayerLastRecharge, model.PlayerSpins,
           model.PlayerQuestId, model.PlayerQuestPts}) {
    // Fields the model lacks are not asked for, which keeps the expected count right: seven fields
    // and the tutorial key make 8.
    if (field) keys.push_back(field->StringName());
  }
  keys.emplace_back(TUTORIAL_INDEX_FIELD_KEY);
  const std::string playerId = model.PlayerID ? model.PlayerID->Value() : std::string();
  // The task captures copies and the data interface instead of `this`, so it does not reach into a
  // controller that has gone.
  Zorbel::Online::IData* data = _iData;
  return std::make_shared<Zorbel::Task::ZbTask<PlayerDataMap>>(
      [data, keys, playerId](Zorbel::Task::CancelTokenPtr token) -> Zorbel::Task::ZbAsync<PlayerDataMap> {
        // Shared with the callbacks, so an answer that comes late still has a valid place to be
        // written.
        auto latest = std::make_shared<std::optional<PlayerDataMap>>();
        auto ask = [data, keys, playerId, latest] {
          data->GetPlayerData(playerId, keys, [latest](const PlayerDataMap& answer) { *latest = answer; });
        };
        ask();
        while (!latest->has_value()) co_await Zorbel::Task::FrameUpdate::NextUpdate();
        // The first loop guarantees an answer to look at. From then on each short answer leads to
        // a new request and a 3 second pause, and the newest answer replaces the one before: 5
        // entries for 8 keys means asking again.
        while ((*latest)->size() != keys.size()) {
          ZbLog::Log(fmt::format("-----attempt result count is {}", (*latest)->size()));
          ask();
          co_await Zorbel::Task::FrameUpdate::Delay(3.0f, token);
        }
        co_return **latest;
      });
}

void LogInC::UpdateClientPlayerData() {
  auto sync = UpdateClientPlayerDataAsync();
  // Held in a member so that the task stays referenced after this method returns.
  _sync =
      std::make_shared<Zorbel::Task::ZbTask<bool>>([self = Zorbel::Platform::WeakRef<LogInC>(this),
                                                    sync](Zorbel::Task::CancelTokenPtr) -> Zorbel::Task::ZbAsync<bool> {
        const PlayerDataMap data = co_await sync;
        // By now the read may have failed or the controller may be gone; then nothing is applied
        // and IsLogIn is not set.
        if (sync->IsSuccess() && self) self->ApplyPlayerData(data);
        co_return true;
      });
  Zorbel::Task::TaskExtensions::Start(_sync);
}

void LogInC::ApplyPlayerData(const PlayerDataMap& data) {
  LogInM& model = Model();
  // The value's type is taken from the field, so one helper serves the int, int64 and string
  // fields. A missing entry or unreadable text leaves the field as it was.
  const auto apply = [&data](auto* field, auto convert) {
    if (field == nullptr) return;
    const auto found = data.find(field->FieldName);
    if (found == data.end()) return;
    std::remove_cvref_t<decltype(field->Value())> value{};
    if (convert(found->second, value)) {
      field->SetValue(value);
    } else {
      ZbLog::Error("player data " + field->FieldName + " (\"" + found->second + "\") cannot be read");
    }
  };
  const auto number = [](const std::string& text, auto& value) {
    return Zorbel::Online::ConvertStoredValue(text, value);
  };
  apply(model.PlayerSpins, number);
  apply(model.PlayerXp, number);
  apply(model.PlayerLevel, number);
  apply(model.PlayerLastRecharge, number);
  apply(model.PlayerCoins, number);
  apply(model.PlayerQuestId, number);
  apply(model.PlayerQuestPts, number);
  const auto tutorial = data.find(TUTORIAL_INDEX_FIELD_KEY);
  if (tutorial != data.end()) {
    ZbLog::Log("====get player data tutorial index " + tutorial->second + " ===========");
    int storedId = 0;
    Zorbel::Online::ConvertStoredValue(tutorial->second, storedId);
    // The table is loaded before the id is mapped to a step. Each hook is optional, and without a
    // mapping the stored id itself serves as the index.
    if (Tutorial.LoadTable) Tutorial.LoadTable(model);
    const int index = Tutorial.GetTutorialIndex ? Tutorial.GetTutorialIndex(storedId) : storedId;
    ZbLog::Log(fmt::format("tutorial index is {}", index));
    if (Tutorial.SetStartIndex) Tutorial.SetStartIndex(index);
  }
  // Comes after all fields are applied, because it releases DelayLogin and the event tells
  // listeners that the data is in.
  if (model.IsLogIn) model.IsLogIn->SetValue(true);
  LogInEvent.Invoke();
}

Zorbel::Platform::FrameRoutine LogInC::DelayLogin() {
  float elapsed = 0.0f;
  while (elapsed < _fakeLoadingTime) {
    co_await Zorbel::Platform::EndOfFrame{};
    elapsed += engine().clock().deltaTime();
    // Capped at 90 %: the last frame may pass the fake time, and only the data fills the rest.
    Model().LoadProgress->SetValue(std::min(elapsed, _fakeLoadingTime) / _fakeLoadingTime * 0.9f);
    // With the 2 second fake time, 1 second gives 0.5 * 0.9 = 0.45 and so 45. Rounding keeps a
    // float just under a whole number from losing a percent.
    Model().LoadingPercent->SetValue(static_cast<int>(std::lround(Model().LoadProgress->Value() * 100.0f)));
  }
  while (!(Model().IsLogIn && Model().IsLogIn->Value())) co_await Zorbel::Platform::EndOfFrame{};
  // Progress is set first, so the slider is already full when 100 makes the view invoke
  // _hookFullyLoaded.
  Model().LoadProgress->SetValue(1.0f);
  Model().LoadingPercent->SetValue(100);
  co_await VersionCheck();
}

Zorbel::Platform::FrameRoutine LogInC::VersionCheck() {
  // Cleared before the request, since clearing it afterwards could wipe out an answer that came at
  // once.
  _versionReceived = false;
  _iVersionCheck->GetMinVersion(
      WhileAlive(this, [this](const Zorbel::Online::JsonObject& versions) { OnGetMinVersion(versions); }));
  float elapsed = 0.0f;
  while (!_versionReceived && elapsed <= VERSION_CHECK_TIMEOUT) {
    co_await Zorbel::Platform::NextFrame{};
    elapsed += engine().clock().deltaTime();
  }
  // Silence from the version service does not hold the player here; the start scene is loaded
  // without a check.
  if (elapsed > VERSION_CHECK_TIMEOUT) {
    ZbLog::Error("version check timeout.");
    GotoStartScene();
  }
}

void LogInC::OnGetMinVersion(const Zorbel::Online::JsonObject& versions) {
  const std::string& local = engine().application().version();
  // Call only after the key is known to exist, because indexing a const JSON object with a missing
  // key is undefined. A value that is not a string is used in its JSON form, so the number 2
  // becomes "2".
  const auto text = [&versions](const char* key) {
    const auto& value = versions[key];
    return value.is_string() ? value.get<std::string>() : value.dump();
  };
  if (versions.is_object() && versions.contains("minVersion") && versions.contains("currentVersion")) {
    const std::string minVersion = text("minVersion");
    ZbLog::Log("min version is " + minVersion + " local version is " + local);
    const bool needUpdate = Zorbel::Base::AppVersionData::NeedUpdate(local, minVersion);
    const bool canUpdate = Zorbel::Base::AppVersionData::NeedUpdate(local, text("currentVersion"));
    ZbLog::Log(
        fmt::format("need update {} can update {}", needUpdate ? "True" : "False", canUpdate ? "True" : "False"));
    // The required update is tested first, so a version that fails both comparisons gets only that
    // prompt. Neither prompt loads the start scene; OnStartClicked does.
    if (needUpdate) {
      _needUpdate.Invoke();
    } else if (canUpdate) {
      _canUpdate.Invoke();
    } else {
      GotoStartScene();
    }
  } else {
    ZbLog::Error(fmt::format("invalid version data {}", versions.dump()));
    GotoStartScene();
  }
  // Malformed data counts as an answer too, so the wait in VersionCheck ends in every case.
  _versionReceived = true;
}

void LogInC::OnUpdateClicked() {
  if (!StoreUrl.empty()) {
    engine().application().OpenURL(StoreUrl);
  } else if (Model().GooglePlayUrl) {
    engine().application().OpenURL(Model().GooglePlayUrl->Value());
  }
}

void LogInC::OnStartClicked() { GotoStartScene(); }

void LogInC::GotoStartScene() { engine().LoadSceneAsync(START_SCENE); }

// --- view ---

void LogInV::InitView() {
  auto* domain = DomainAs<LogIn>();
  LogInM* model = domain ? domain->Model() : nullptr;
  if (model == nullptr) throw Zorbel::Base::ZbException("LogInV has no LogInM");
  if (_versionText) _versionText->SetText(engine().application().version());
  for (auto* text : {_forceUpdateInstructionText, _forceUpdateButtonText}) {
    if (text) text->UpdateText({LogInC::StoreName});
  }
  model->LoadProgress->RegisterOnChange(OnNotify<float>(this, &LogInV::OnProgress));
  model->LoadingPercent->RegisterOnChange(OnNotify<int>(this, &LogInV::OnPercent));
  if (model->ErrorTracker) {
    // The view keeps its own reference, so OnDestroy unregisters from the very tracker it
    // registered on, even if the model's pointer has changed.
    _registeredTracker = model->ErrorTracker;
    _registeredTracker->Type.RegisterOnChange(OnNotify<ErrorType>(this, &LogInV::OnErrorDetected));
  }
}

void LogInV::OnDestroy() {
  if (_registeredTracker)
    _registeredTracker->Type.UnRegisterOnChange(OnNotify<ErrorType>(this, &LogInV::OnErrorDetected));
}

void LogInV::OnProgress(const float& progress) {
  _sliderValue = progress;
  // Setting the value without notifying keeps the slider's own change event from firing for a
  // change that came from the model.
  if (_loadingSlider) _loadingSlider->SetValueWithoutNotify(progress);
}

void LogInV::OnPercent(const int& percent) {
  if (_percentText) _percentText->SetText(std::to_string(percent) + "%");
  // The fake loading stops at 90, so 100 is reached only through the final step of DelayLogin.
  if (percent == 100) _hookFullyLoaded.Invoke();
}

void LogInV::OnErrorDetected(const ErrorType& type) {
  // NONE means that an error was cleared, which is no reason to open the panel.
  if (type == ErrorType::NONE || _errorPanel == nullptr) return;
  if (_registeredTracker->NoOfRetries < BackendConnector::Instance(scene()).MaxRetries())
    _errorPanel->ShowSupport(true);
  _errorPanel->Open();
}
