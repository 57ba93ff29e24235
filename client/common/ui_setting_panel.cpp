/*
 * Links the settings toggles to the stored preference and the audio manager while the panel is
 * open. Open shows the current values and registers the handlers, the handlers pass each change on
 * at once, and closing removes them. _connected records whether they are registered, which makes a
 * repeated Disconnect harmless.
 */
#include "common/ui_setting_panel.h"

#include "common/panel_fade.h"
#include "data/data_field.h"
#include "data/language_data.h"
#include "foundation/text_format.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/preferences.h"
#include "platform/ui/text.h"
#include "presentation/ui_toggle.h"
#include "services/audio_manager.h"

using Zorbel::Audio::AudioManager;

void UISettingPanel::Open() {
  // Opening twice without closing would otherwise register each handler twice.
  Disconnect();
  auto& audio = AudioManager::Instance();
  if (_notificationToggle) {
    // Init runs before the listener is added, so setting the starting state does not reach the
    // handler. Without a stored value the default of 1 shows notifications as on.
    _notificationToggle->Init(engine().preferences().GetInt(ENABLE_NOTIFICATION, 1) > 0);
    _notificationToggle->OnToggleChange.AddListener({this, &UISettingPanel::OnNotificationToggled});
  }
  if (_soundToggle) {
    _soundToggle->Init(!audio.IsEffectMuted());
    _soundToggle->OnToggleChange.AddListener({this, &UISettingPanel::OnSoundToggled});
  }
  if (_musicToggle) {
    _musicToggle->Init(!audio.IsBGMMuted());
    _musicToggle->OnToggleChange.AddListener({this, &UISettingPanel::OnMusicToggled});
  }
  _connected = true;
  if (_playerIdText) {
    const std::string pattern =
        _localisation ? _localisation->StringValue(LOCALE_PLAYER_ID) : std::string("[") + LOCALE_PLAYER_ID + "]";
    _playerIdText->SetText(Zorbel::Base::Format(pattern, "", _playerId ? _playerId->Value() : std::string()));
  }
  if (_fade) {
    _fade->FadeIn();
  } else {
    gameObject().SetActive(true);
  }
}

// The toggle means "on" while the manager is told "muted", hence the negation here and in Open.
void UISettingPanel::OnSoundToggled(bool isOn) { AudioManager::Instance().MuteEffect(!isOn); }

void UISettingPanel::OnMusicToggled(bool isOn) { AudioManager::Instance().MuteBGM(!isOn); }

void UISettingPanel::OnNotificationToggled(bool isOn) {
  auto& preferences = engine().preferences();
  preferences.SetInt(ENABLE_NOTIFICATION, isOn ? 1 : 0);
  preferences.Save();
}

void UISettingPanel::OnCloseButtonClicked() {
  // The handlers go before the fade starts, so a toggle cannot change a setting while the panel
  // disappears.
  Disconnect();
  // With a fade, the hook fires only once the fade has ended; the lambda holds this, so the panel
  // must live until then.
  auto closed = [this] { _hookClosed.Invoke(); };
  if (_fade) {
    _fade->FadeOut(closed);
  } else {
    gameObject().SetActive(false);
    closed();
  }
}

void UISettingPanel::OnSupportButtonClicked() {
  if (_localisation) engine().application().OpenURL(_localisation->StringValue(SUPPORT_URL_KEY));
}

void UISettingPanel::Disconnect() {
  if (!_connected) return;
  if (_soundToggle) _soundToggle->OnToggleChange.RemoveListener({this, &UISettingPanel::OnSoundToggled});
  if (_musicToggle) _musicToggle->OnToggleChange.RemoveListener({this, &UISettingPanel::OnMusicToggled});
  if (_notificationToggle) {
    _notificationToggle->OnToggleChange.RemoveListener({this, &UISettingPanel::OnNotificationToggled});
  }
  _connected = false;
}
