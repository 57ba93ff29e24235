#pragma once
// The login screen: starts the shared services, logs the device in, prepares and reads the player's
// data, fills the loading bar, checks the minimum version and loads "MainThemePark".
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "data/data_field.h"
#include "data/data_table.h"
#include "foundation/domain.h"
#include "foundation/hook_event.h"
#include "foundation/observable_object.h"
#include "foundation/zb_event.h"
#include "online/backend_interfaces.h"
#include "online/game_error.h"
#include "online/ui_error_panel.h"
#include "tasks/zb_task.h"

namespace Zorbel::Localisation {
class TextTemplateReplace;
}

namespace Zorbel::Platform {
class AudioClip;
class Slider;
class Text;
}  // namespace Zorbel::Platform

class LogInM : public Zorbel::MVC::BaseModel {
 public:
  Zorbel::Data::DataFieldBool* IsLogIn = nullptr;
  Zorbel::Data::DataFieldString* GooglePlayUrl = nullptr;
  Zorbel::Data::DataFieldString* AppStoreUrl = nullptr;
  Zorbel::Data::DataFieldString* PlayerID = nullptr;
  Zorbel::Data::DataFieldInt* PlayerSpins = nullptr;
  Zorbel::Data::DataFieldInt64* PlayerLastRecharge = nullptr;
  Zorbel::Data::DataFieldString* PlayerCoins = nullptr;
  Zorbel::Data::DataFieldInt* PlayerXp = nullptr;
  Zorbel::Data::DataFieldInt* PlayerLevel = nullptr;
  Zorbel::Data::DataFieldInt* PlayerQuestId = nullptr;
  Zorbel::Data::DataFieldInt* PlayerQuestPts = nullptr;
  Zorbel::Data::DataFieldInt* TutorialSpinStartIndex = nullptr;
  Zorbel::Data::DataFieldString* TutorialSpins = nullptr;
  std::shared_ptr<Zorbel::Data::ObservableObject<float>> LoadProgress;
  std::shared_ptr<Zorbel::Online::GameError> ErrorTracker;
  std::shared_ptr<Zorbel::Data::ObservableObject<int>> LoadingPercent;
  // Login music.
  const Zorbel::Platform::AudioClip* BGMClip = nullptr;
  Zorbel::Data::DataTable* TutorialTable = nullptr;

 protected:
  void InitModel() override;
};

// What the login asks of the tutorial once the stored tutorial id is in (set by the tutorial manager
// when it exists): load the table, map the stored id to a step index and make it the start.
struct LoginTutorialHooks {
  std::function<void(LogInM& model)> LoadTable;
  std::function<int(int storedId)> GetTutorialIndex;
  std::function<void(int index)> SetStartIndex;
};

class LogIn;

class LogInC : public Zorbel::MVC::BaseController {
 public:
  // The store that the update prompts name and open (from the deployment settings). An empty address
  // opens the game settings' GooglePlayUrl.
  static constexpr const char* DEFAULT_STORE_NAME = "Google Play";
  static std::string StoreName;
  static std::string StoreUrl;
  static constexpr float VERSION_CHECK_TIMEOUT = 10.0f;
  static constexpr const char* TUTORIAL_INDEX_FIELD_KEY = "current_tutorial_id";
  static constexpr const char* START_SCENE = "MainThemePark";

  // Fired when the player data is in.
  static Zorbel::Base::ZbEvent<> LogInEvent;
  // What this login asks of the tutorial (the tutorial manager sets it on the controller).
  LoginTutorialHooks Tutorial;

  Zorbel::Base::HookEvent<> _needUpdate;
  Zorbel::Base::HookEvent<> _canUpdate;
  float _fakeLoadingTime = 2.0f;

  void OnUpdateClicked();
  void OnStartClicked();
  void GotoStartScene();

 protected:
  void InitController() override;

 private:
  LogInM& Model() const;
  void OnPlayerLogIn(const std::string& logInID, bool isNewlyCreated);
  void OnError();
  void UpdateClientPlayerData();
  std::shared_ptr<Zorbel::Task::ZbTask<Zorbel::Online::PlayerDataMap>> UpdateClientPlayerDataAsync();
  void ApplyPlayerData(const Zorbel::Online::PlayerDataMap& data);
  Zorbel::Platform::FrameRoutine DelayLogin();
  Zorbel::Platform::FrameRoutine VersionCheck();
  void OnGetMinVersion(const Zorbel::Online::JsonObject& versions);

  Zorbel::Online::IData* _iData = nullptr;
  Zorbel::Online::ILogin* _iLogin = nullptr;
  Zorbel::Online::IVersionCheck* _iVersionCheck = nullptr;
  bool _versionReceived = false;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> _sync;
};

class LogInV : public Zorbel::MVC::BaseView {
 public:
  Zorbel::Platform::Slider* _loadingSlider = nullptr;
  Zorbel::Platform::Text* _percentText = nullptr;
  Zorbel::Platform::Text* _versionText = nullptr;
  // The force-update texts; their one placeholder names the store.
  Zorbel::Localisation::TextTemplateReplace* _forceUpdateInstructionText = nullptr;
  Zorbel::Localisation::TextTemplateReplace* _forceUpdateButtonText = nullptr;
  Zorbel::Online::UIErrorPanel* _errorPanel = nullptr;
  // Fired when loading reaches 100 %.
  Zorbel::Base::HookEvent<> _hookFullyLoaded;
  // The slider's value (0 to 1), for a view that draws the bar.
  float SliderValue() const { return _sliderValue; }

 protected:
  void InitView() override;
  void OnDestroy() override;

 private:
  void OnErrorDetected(const Zorbel::Online::ErrorType& type);
  void OnProgress(const float& progress);
  void OnPercent(const int& percent);
  float _sliderValue = 0.0f;
  std::shared_ptr<Zorbel::Online::GameError> _registeredTracker;
};

class LogIn : public Zorbel::MVC::BaseDomain {
 public:
  LogInM* Model() const { return ModelAs<LogInM>(); }

 protected:
  // Starts the login music, then waits for the start-up services.
  Zorbel::Platform::FrameRoutine PreStart() override;

 private:
  void StartMusic();
};
