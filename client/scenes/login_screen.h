#pragma once
// The login screen's picture, placed by "layout/login.json": backdrop, ground, the park's logo and
// title, the loading bar with its percent text, the version text, and the error panel (shade,
// window, title, the message of the current error, restart and support buttons, player id), which
// stays hidden until it is opened, and the two update prompts (required and optional), hidden until
// the login finds the running version too old or a newer one on the store.
#include <memory>
#include <string>

#include "online/game_error.h"
#include "scenes/screen_layout.h"

class LanguageData;
class UITextReplace;

namespace Zorbel::Data {
class IDataField;
}
namespace Zorbel::Online {
class UIErrorPanel;
}
namespace Zorbel::Platform {
class Button;
class GameObject;
class Scene;
class Slider;
class Text;
}  // namespace Zorbel::Platform

namespace GameScenes {

// One update prompt: a shade over the whole canvas that takes every click (the prompt cannot be
// dismissed or clicked past), a window with the title, the instruction and the Update button, and on
// the optional prompt a second button that goes on to the game. Both texts whose "{1}" names the
// store hold their translated template until their owner fills it.
struct UpdatePanel {
  Zorbel::Platform::GameObject* Panel = nullptr;
  UITextReplace* Instruction = nullptr;
  UITextReplace* UpdateLabel = nullptr;
  Zorbel::Platform::Button* UpdateButton = nullptr;
  // Null on the required prompt.
  Zorbel::Platform::Button* ContinueButton = nullptr;
};

// The elements that the login view and its error panel drive.
struct LoginScreen {
  Zorbel::Platform::Slider* LoadingSlider = nullptr;
  Zorbel::Platform::Text* PercentText = nullptr;
  Zorbel::Platform::Text* VersionText = nullptr;
  // On the panel's object; its support button, player-id text, language, tracker and buttons are wired.
  Zorbel::Online::UIErrorPanel* ErrorPanel = nullptr;
  Zorbel::Platform::Text* ErrorMessage = nullptr;
  // Opened when the running version is below the backend's minimum.
  UpdatePanel RequiredUpdate;
  // Opened when the store has a newer version than the running one.
  UpdatePanel OptionalUpdate;
};

// The language key ("error_login", ...) of the message the error panel shows for an error kind.
std::string ErrorMessageKey(Zorbel::Online::ErrorType type);

// Builds the screen in `scene`. `language` may be null (keys then show as themselves, and the
// missing table is logged); `playerId` fills the player-id text, which the error panel leaves out
// while the id is empty. Throws std::runtime_error naming the
// layout file when it lacks an element the screen needs.
LoginScreen BuildLoginScreen(Zorbel::Platform::Scene& scene, const ScreenLayout& layout, LanguageData* language,
                             Zorbel::Data::IDataField* playerId,
                             std::shared_ptr<Zorbel::Online::GameError> errorTracker);

}  // namespace GameScenes
