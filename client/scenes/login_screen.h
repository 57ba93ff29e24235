#pragma once
// The login screen's picture, placed by "layout/login.json": backdrop, ground, the park's logo and
// title, the loading bar with its percent text, the version text, and the error panel (shade,
// window, title, the message of the current error, restart and support buttons, player id), which
// stays hidden until it is opened.
#include <memory>
#include <string>

#include "online/game_error.h"
#include "scenes/screen_layout.h"

class LanguageData;

namespace Zorbel::Data {
class IDataField;
}
namespace Zorbel::Online {
class UIErrorPanel;
}
namespace Zorbel::Platform {
class Scene;
class Slider;
class Text;
}  // namespace Zorbel::Platform

namespace GameScenes {

// The elements that the login view and its error panel drive.
struct LoginScreen {
  Zorbel::Platform::Slider* LoadingSlider = nullptr;
  Zorbel::Platform::Text* PercentText = nullptr;
  Zorbel::Platform::Text* VersionText = nullptr;
  // On the panel's object; its support button, player-id text, language, tracker and buttons are wired.
  Zorbel::Online::UIErrorPanel* ErrorPanel = nullptr;
  Zorbel::Platform::Text* ErrorMessage = nullptr;
};

// The language key ("error_login", ...) of the message the error panel shows for an error kind.
std::string ErrorMessageKey(Zorbel::Online::ErrorType type);

// Builds the screen in `scene`. `language` may be null (keys then show as themselves, and the
// missing table is logged); `playerId` fills the player-id text. Throws std::runtime_error naming the
// layout file when it lacks an element the screen needs.
LoginScreen BuildLoginScreen(Zorbel::Platform::Scene& scene, const ScreenLayout& layout, LanguageData* language,
                             Zorbel::Data::IDataField* playerId,
                             std::shared_ptr<Zorbel::Online::GameError> errorTracker);

}  // namespace GameScenes
