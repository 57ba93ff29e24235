/*
 * Plays the whole game by handing an AutoplayPlayer a callback that steps frames, and gathers the
 * lines it prints for Output.
 */
#include "tests/autoplay/autoplay_game.h"

#include "platform/world/box_collider_2d.h"

namespace autoplay_test {

AutoplayGame::AutoplayGame(const test_support::WholeGameSettings& settings) : WholeGame(settings) {
  engine->SetTriggerStep(std::make_unique<Zorbel::Platform::TriggerContacts>());
}

int AutoplayGame::Play(double seconds, uint32_t seed, bool quitMidCascade) {
  Autoplay::AutoplaySettings settings;
  settings.seconds = seconds;
  settings.seed = seed;
  settings.quitMidCascade = quitMidCascade;
  // Nothing clears the lines, so a second Play appends to those of the first.
  settings.print = [this](const std::string& line) { _lines.push_back(line); };
  StartLogin();
  // Kept as a member because record() and agreement() dereference it after Play returns; before
  // Play it is null.
  _player = std::make_unique<Autoplay::AutoplayPlayer>(*engine, *assets, settings, [this] {
    RunFrames(1);
    return true;
  });
  return _player->Play();
}

std::string AutoplayGame::Output() const {
  std::string text;
  for (const auto& line : _lines) text += line + "\n";
  return text;
}

}  // namespace autoplay_test
