/*
 * Drives the error panel from the shared error tracker, whose PanelVisible flag is raised by Open
 * and lowered by OnReloadPress. Visual effects and the reload itself are left to the hooks.
 */
#include "online/ui_error_panel.h"

#include "data/language_data.h"
#include "online/backend_connector.h"
#include "platform/engine.h"
#include "platform/engine_log.h"

namespace Zorbel::Online {

void UIErrorPanel::Open() {
  // Without a tracker there is no flag to guard the panel, so it stays closed.
  if (!_errorTracker || _errorTracker->PanelVisible) return;
  gameObject().SetActive(true);
  _hookFadeIn.Invoke();
  _errorTracker->PanelVisible = true;
  ++_openCount;
}

void UIErrorPanel::ShowSupport(bool showSupport) {
  if (_supportButton) _supportButton->SetActive(showSupport);
  if (_playerIdText) _playerIdText->SetActive(showSupport);
}

void UIErrorPanel::OnReloadPress() {
  if (_errorTracker) {
    const ErrorType type = _errorTracker->Type.Value();
    // The limit itself already restarts: with a maximum of 3, the third counted retry does. The
    // two log-in errors restart whatever the count.
    if (_errorTracker->NoOfRetries >= BackendConnector::Instance(scene()).MaxRetries() ||
        type == ErrorType::LOGIN_TIMEOUT || type == ErrorType::LOGIN_ERROR) {
      engine().application().Restart();
    }
  }
  _hookReload.Invoke();
  // Lowered after the hook, so an Open called by a reload handler still finds the panel visible
  // and does nothing.
  if (_errorTracker) _errorTracker->PanelVisible = false;
}

void UIErrorPanel::OnSupportPress() {
  if (_localisation) {
    engine().application().OpenURL(_localisation->StringValue(SUPPORT_URL_KEY));
  } else {
    Zorbel::Platform::Debug::LogError("the error panel has no localisation data for its support link");
  }
  _hookSupport.Invoke();
}

}  // namespace Zorbel::Online
