// scripts/play: the arguments it gives the game around the caller's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The game's arguments that scripts/play composes for `callerArguments` (headless or windowed).
std::vector<std::string> PlayArguments(bool headless, const std::string& callerArguments) {
  // Sourcing the script makes play_arguments callable by itself. The caller's text is pasted in
  // unquoted, so bash splits it into words and honours its double quotes; a single quote in it
  // would end the -c string. Error output joins the result and so shows up in a failed comparison.
  const std::string command = "bash -c 'source \"" + std::string(ZORBEL_SOURCE_DIR) +
                              "/scripts/play\" && play_arguments /content " + (headless ? "1" : "0") + " " +
                              callerArguments + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  // The last element is the argument being read; each NUL closes it by opening an empty one.
  std::vector<std::string> arguments(1);
  for (int c = pipe ? std::fgetc(pipe) : EOF; c != EOF; c = std::fgetc(pipe)) {
    if (c == '\0')
      arguments.emplace_back();
    else
      arguments.back() += static_cast<char>(c);
  }
  if (pipe) ::pclose(pipe);
  arguments.pop_back();  // after the last NUL
  return arguments;
}

using Arguments = std::vector<std::string>;

// The 120 second-long default name aside, --autoplay 120 is expected only in headless runs whose
// caller gave neither --autoplay nor --frames, also when written as --frames=10. Added arguments
// come before the caller's own.
TEST(PlayScript, AddsItsDefaultsOnlyWhereTheCallerGaveNone) {
  struct Case {
    bool headless;
    std::string caller;
    Arguments expected;
  };
  const Case cases[] = {
      {true, "", {"--content", "/content", "--headless", "--autoplay", "120"}},
      {true, "--frames 10", {"--content", "/content", "--headless", "--frames", "10"}},
      {true, "--autoplay 30", {"--content", "/content", "--headless", "--autoplay", "30"}},
      {true, "--frames=10 --headless", {"--content", "/content", "--frames=10", "--headless"}},
      {true, "--content /mine \"a b\"", {"--headless", "--autoplay", "120", "--content", "/mine", "a b"}},
      {false, "--seed 3", {"--content", "/content", "--seed", "3"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayArguments(c.headless, c.caller), c.expected) << c.caller;
}

}  // namespace
