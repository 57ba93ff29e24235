#pragma once
// Device services of the running application: version, device identifier, open URL, quit, frame
// rate and screen settings, and the focus, pause and quit notices.
#include <string>
#include <string_view>
#include <utility>

#include "platform/quit_work.h"
#include "platform/signal.h"

namespace Zorbel::Platform {

class DataFolder;
class Scene;

class Application {
 public:
  // How OpenURL reaches the outside: a desktop runs the system's URL opener, headless only logs.
  enum class UrlMode { Log, SystemOpener };
  static constexpr const char* DeviceIdFileName = "device-id";

  Application(std::string version, const DataFolder& folder, Scene& scene, UrlMode urlMode);

  const std::string& version() const { return _version; }
  // A stable identifier of this installation: made once (random, 32 hex digits) and kept in the
  // data folder. If it cannot be stored it still holds for this run (and an error is logged).
  const std::string& deviceUniqueIdentifier();

  // Opens an http or https address in the system browser (`xdg-open` with the address as its one
  // argument, no shell); headless, the address is logged. Other addresses are refused with an
  // error log. Answers whether the address was accepted (a failure of the opener itself is logged
  // when it exits).
  bool OpenURL(std::string_view url);
  static bool IsOpenableUrl(std::string_view url);

  // Asks the application to quit: raises the quit notice once; the runner stops after this frame.
  void Quit();
  bool quitRequested() const { return _quitRequested; }
  // Asks for the game to start again: a quit (with its notice) that the desktop front end follows by
  // running the same program with the same arguments once this run has ended.
  void Restart();
  bool restartRequested() const { return _restartRequested; }
  // What must be finished after the quit notice before the process ends (see FinishQuitWork).
  QuitWork& quitWork() { return _quitWork; }

  // Why this run cannot reach the game (a failed log-in, a required update), as the game reports it;
  // empty while nothing stands in the way. A run that ends with a reason exits non-zero.
  void ReportBlocked(std::string reason) { _blockedReason = std::move(reason); }
  void ClearBlocked() { _blockedReason.clear(); }
  const std::string& blockedReason() const { return _blockedReason; }

  // The platform reports focus and pause changes here; both reach components and listeners.
  void NotifyFocus(bool hasFocus);
  void NotifyPause(bool paused);
  bool isFocused() const { return _focused; }
  bool isPaused() const { return _paused; }

  int targetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
  bool keepScreenAwake() const { return _keepScreenAwake; }
  void SetKeepScreenAwake(bool value) { _keepScreenAwake = value; }

  Signal<bool> focusChanged;
  Signal<bool> pauseChanged;
  Signal<> quitting;

 private:
  std::string _version;
  const DataFolder& _folder;
  Scene& _scene;
  UrlMode _urlMode;
  std::string _deviceId;
  bool _quitRequested = false;
  bool _restartRequested = false;
  std::string _blockedReason;
  QuitWork _quitWork;
  bool _focused = true;
  bool _paused = false;
  int _targetFrameRate = -1;
  bool _keepScreenAwake = false;
};

}  // namespace Zorbel::Platform
