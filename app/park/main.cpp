// zorbel-park: the game client's command-line front end.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  CLI::App app{"Zorbel Park"};
  app.set_version_flag("--version", std::string("zorbel-park ") + ZORBEL_VERSION);
  bool headless = false;
  int frames = 0;
  std::string content = ZORBEL_DEFAULT_CONTENT_DIR;
  app.add_flag("--headless", headless, "Run without a window at a fixed time step");
  app.add_option("--frames", frames, "Frames to run headless (0: until the game quits)");
  app.add_option("--content", content, "Content folder");
  CLI11_PARSE(app, argc, argv);
  std::printf("zorbel-park %s: nothing to run yet\n", ZORBEL_VERSION);
  return 0;
}
