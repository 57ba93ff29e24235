// The real window on a real X server: Xvfb is started on a free display number for the test and
// stopped after it. The window must draw with an accelerated renderer whenever SDL offers one, and
// the test reports the renderer and the frame times the window logged. Skipped only where Xvfb is
// not installed (scripts/bootstrap installs it).
#include "desktop/desktop_runner.h"
#include "platform/asset_libraries.h"
#include "platform/engine_log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace desktop_test {
namespace {

using namespace Zorbel::Platform;
namespace fs = std::filesystem;

fs::path FindXvfb() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    fs::path candidate = fs::path(folders.substr(start, end - start)) / "Xvfb";
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// An X server of our own for the test's lifetime.
class Xvfb {
 public:
  explicit Xvfb(const fs::path& program) {
    // Free display numbers have neither a lock file nor a socket; another test may race us to one,
    // so a server that does not come up is retried on the next number.
    for (int display = 90 + static_cast<int>(::getpid() % 50); display < 400 && _pid <= 0; ++display) {
      if (fs::exists("/tmp/.X" + std::to_string(display) + "-lock") || fs::exists(Socket(display))) continue;
      Start(program, display);
    }
  }
  ~Xvfb() {
    if (_pid > 0) {
      ::kill(_pid, SIGTERM);
      ::waitpid(_pid, nullptr, 0);
    }
  }
  bool running() const { return _pid > 0; }
  std::string display() const { return ":" + std::to_string(_display); }

 private:
  static fs::path Socket(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }

  void Start(const fs::path& program, int display) {
    std::string name = ":" + std::to_string(display);
    const char* argv[] = {program.c_str(), name.c_str(), "-screen", "0", "1280x2048x24", "-nolisten", "tcp", nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return;  // it stopped: the number was taken
      if (fs::exists(Socket(display))) {
        _pid = pid;
        _display = display;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }

  pid_t _pid = -1;
  int _display = 0;
};

// Runs the window in a child process (GPU drivers keep memory to the end of the process, which
// the leak checker would report) and hands back its log lines and whether SDL offered acceleration.
std::string RunWindowInChild(const std::string& display) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("ZORBEL_AUDIO", "off", 1);
    unsetenv("SDL_RENDER_DRIVER");
    std::string report;
    {
      LogCapture log;
      auto folder = fs::temp_directory_path() / ("zorbel-xvfb-" + std::to_string(::getpid()));
      RunnerOptions options;
      options.frames = 120;
      options.contentFolder = ZORBEL_CONTENT_DIR;
      options.dataFolder = folder / "data";
      options.startScene = "XvfbWindow";
      GameRunner runner(options);
      runner.engine().scenes().Register("XvfbWindow", [](Scene& scene) {
        GameObject& root = scene.CreateGameObject("canvas");
        root.AddComponent<Canvas>();
        GameObject& panel = scene.CreateGameObject("panel", &root);
        panel.AddComponent<RectTransform>().SetSizeDelta({200, 120});
        panel.AddComponent<Image>().sprite = &scene.engine().assets().sprites().Get("ui_button");
      });
      runner.LoadArt();
      DisplayOptions display;
      display.vsync = false;
      int code = RunWindowed(runner, display);
      report = "exit " + std::to_string(code) + "\n";
      report += std::string("accelerated offered: ") + (AcceleratedRendererAvailable() ? "yes" : "no") + "\n";
      for (const std::string& line : log.Messages(LogLevel::Log)) report += line + "\n";
      for (const std::string& line : log.Messages(LogLevel::Error)) report += "error: " + line + "\n";
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
    ssize_t written = ::write(pipeEnds[1], report.data(), report.size());
    ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  return report;
}

TEST(XvfbWindow, DrawsWithTheAcceleratedRendererWhenOneIsOfferedAndReportsFrameTimes) {
  fs::path program = FindXvfb();
  if (program.empty())
    GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs it): the real window is not tested";
  Xvfb server(program);
  ASSERT_TRUE(server.running()) << "Xvfb did not start on any free display number";
  std::string report = RunWindowInChild(server.display());
  std::cout << report;
  EXPECT_NE(report.find("exit 0\n"), std::string::npos) << report;
  size_t drawing = report.find("zorbel-park: drawing with ");
  ASSERT_NE(drawing, std::string::npos) << "the renderer is logged at start";
  std::string renderer = report.substr(drawing, report.find('\n', drawing) - drawing);
  if (report.find("accelerated offered: yes") != std::string::npos) {
    EXPECT_NE(renderer.find("(accelerated"), std::string::npos) << renderer;
  }
  EXPECT_NE(report.find("zorbel-park: 120 frames in the window"), std::string::npos) << report;
}

}  // namespace
}  // namespace desktop_test
