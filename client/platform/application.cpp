/*
 * Supplies the device identifier, opens web addresses and spreads quit, focus and pause changes. A
 * change is first stored in its flag, then sent to the scene, then to the signal's listeners, so
 * both can already read the new value. The identifier is read or made on first use and then held
 * in memory. Opening an address starts a child process, which a per-frame item of the engine's
 * scheduler collects later.
 */
#include "platform/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <random>

#include "platform/data_folder.h"
#include "platform/engine.h"
#include "platform/engine_log.h"
#include "platform/scene.h"

extern char** environ;

namespace Zorbel::Platform {
namespace {

// Upper-case hex digits pass as well, although NewDeviceId writes lower-case ones.
bool IsDeviceId(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string NewDeviceId() {
  std::random_device device;
  static constexpr char Digits[] = "0123456789abcdef";
  std::string id;
  // Four draws of eight digits give the 32 that IsDeviceId demands. The lowest four bits come
  // first, so 0x1234ABCD becomes "dcba4321".
  for (int i = 0; i < 4; ++i) {
    uint32_t bits = device();
    for (int d = 0; d < 8; ++d, bits >>= 4) id.push_back(Digits[bits & 0xF]);
  }
  return id;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

Application::Application(std::string version, const DataFolder& folder, Scene& scene, UrlMode urlMode)
    : _version(std::move(version)), _folder(folder), _scene(scene), _urlMode(urlMode) {}

const std::string& Application::deviceUniqueIdentifier() {
  if (!_deviceId.empty()) return _deviceId;
  try {
    if (auto stored = _folder.ReadAllText(DeviceIdFileName)) {
      // The file is written with a newline at its end; left in place, it would make 33 characters
      // and fail the length check.
      std::string text = *stored;
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
      if (IsDeviceId(text)) {
        _deviceId = text;
        return _deviceId;
      }
      Debug::LogWarning("The stored device identifier is damaged; a new one is made.");
    }
  } catch (const std::exception& error) {
    Debug::LogError(std::string("The device identifier could not be read: ") + error.what());
  }
  _deviceId = NewDeviceId();
  try {
    _folder.WriteAllText(DeviceIdFileName, _deviceId + "\n");
  } catch (const std::exception& error) {
    Debug::LogError(std::string("The device identifier could not be stored: ") + error.what());
  }
  return _deviceId;
}

// The character test runs on unsigned bytes, so UTF-8 bytes from 0x80 up pass instead of counting
// as negative.
bool Application::IsOpenableUrl(std::string_view url) {
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte == 0x7F) return false;  // no spaces or control characters
  }
  const std::size_t prefix = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
  return prefix != 0 && url.size() > prefix;
}

bool Application::OpenURL(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Debug::LogError("Refused to open \"" + std::string(url) + "\": only http and https addresses are opened.");
    return false;
  }
  const std::string address(url);
  if (_urlMode == UrlMode::Log) {
    Debug::Log("Open URL: " + address);
    return true;
  }
  char program[] = "xdg-open";
  // The argument array needs writable strings, hence the copy. It has to live only until the spawn
  // call returns.
  std::string argument = address;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  const int error = ::posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
  if (error != 0) {
    Debug::LogError("Could not open \"" + address + "\": " + std::strerror(error));
    return false;
  }
  // Collect the opener when it exits, so it leaves no zombie, without holding up the frame: the
  // engine looks once a frame (no thread of its own that could outlive the engine).
  _scene.engine().scheduler().AddPerFrameItem(FramePhase::Update, [child, address] {
    // Runs after OpenURL has returned, so child and address are captured by value. Answering true
    // keeps the item for the next frame, false ends it.
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == 0) return true;           // still running
    if (done < 0) return errno == EINTR;  // interrupted: look again; gone: nothing to collect
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      Debug::LogError("Could not open \"" + address + "\": xdg-open failed.");
    }
    return false;
  });
  return true;
}

void Application::Quit() {
  if (_quitRequested) return;
  // Set before the notices, so a handler that calls Quit again returns at once instead of starting
  // a second round.
  _quitRequested = true;
  _scene.SendQuit();
  quitting.InvokeEach();
}

void Application::Restart() {
  // Set before Quit so that quit handlers can already see it. After an earlier Quit it still takes
  // effect, but the notices are not repeated.
  _restartRequested = true;
  Quit();
}

void Application::NotifyFocus(bool hasFocus) {
  _focused = hasFocus;
  _scene.SendFocus(hasFocus);
  focusChanged.InvokeEach(hasFocus);
}

void Application::NotifyPause(bool paused) {
  _paused = paused;
  _scene.SendPause(paused);
  pauseChanged.InvokeEach(paused);
}

}  // namespace Zorbel::Platform
