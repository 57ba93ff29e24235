#pragma once
// The settings panel: sound, music and notification toggles and the player id for support. The
// toggles show and change what is kept on the device: effects and music mutes through the audio
// manager (which stores them under "EFFECT_MULTE" and "BGM_MUTE" and applies them at once) and
// notifications under "ENABLE_NOTIFICATION" (1 on, 0 off; on when never set).
#include <string>

#include "foundation/hook_event.h"
#include "platform/component.h"

class LanguageData;
class PanelFade;
class UIToggle;

namespace Zorbel::Data {
class DataFieldString;
}
namespace Zorbel::Platform {
class Text;
}  // namespace Zorbel::Platform

class UISettingPanel : public Zorbel::Platform::Component {
 public:
  static constexpr const char* ENABLE_NOTIFICATION = "ENABLE_NOTIFICATION";
  static constexpr const char* LOCALE_PLAYER_ID = "setting_ui_playerid";
  static constexpr const char* SUPPORT_URL_KEY = "setting_ui_btn_support_url";

  UIToggle* _soundToggle = nullptr;
  UIToggle* _musicToggle = nullptr;
  UIToggle* _notificationToggle = nullptr;
  PanelFade* _fade = nullptr;
  LanguageData* _localisation = nullptr;
  Zorbel::Platform::Text* _playerIdText = nullptr;
  Zorbel::Data::DataFieldString* _playerId = nullptr;
  // Fired when the panel has closed (the controller's settings flag follows it).
  Zorbel::Base::HookEvent<> _hookClosed;

  void Open();
  void OnSoundToggled(bool isOn);
  void OnMusicToggled(bool isOn);
  void OnNotificationToggled(bool isOn);
  void OnCloseButtonClicked();
  void OnSupportButtonClicked();
  bool IsOpen() const { return _connected; }

 protected:
  void OnDestroy() override { Disconnect(); }

 private:
  void Disconnect();

  bool _connected = false;
};
