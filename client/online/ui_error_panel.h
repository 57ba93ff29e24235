#pragma once
// The error panel: opened by the screens' error handlers, at most one at a time (GameError's
// PanelVisible). Reload restarts the game (a quit, which the desktop front end follows with a fresh
// start) after too many errors or after a log-in failure; support opens the support page that the
// localisation table names.
#include <memory>

#include "foundation/hook_event.h"
#include "online/game_error.h"
#include "platform/component.h"

class LanguageData;

namespace Zorbel::Online {

class UIErrorPanel : public Zorbel::Platform::Component {
 public:
  static constexpr const char* SUPPORT_URL_KEY = "setting_ui_btn_support_url";

  std::shared_ptr<GameError> _errorTracker;
  Zorbel::Platform::GameObject* _supportButton = nullptr;
  Zorbel::Platform::GameObject* _playerIdText = nullptr;
  ::LanguageData* _localisation = nullptr;
  // The panel's fade-in (wired by the content); the panel object is shown before it runs.
  Zorbel::Base::HookEvent<> _hookFadeIn;
  Zorbel::Base::HookEvent<> _hookReload;
  Zorbel::Base::HookEvent<> _hookSupport;

  // Does nothing while a panel is open; otherwise shows the panel and starts its fade-in.
  void Open();
  void ShowSupport(bool showSupport);
  void OnReloadPress();
  void OnSupportPress();
  // How often Open actually opened the panel (the console and tests read it).
  int OpenCount() const { return _openCount; }

 private:
  int _openCount = 0;
};

}  // namespace Zorbel::Online
