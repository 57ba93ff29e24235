/*
 * Drives a whole game run for the slot tests: a steering layer around the game's SDK decides how
 * each "doSpin" is answered, while the run starts the game, presses buttons by screen position and
 * reads or changes what the backend stored. Reaching the slot screen comes first, since it sets
 * the view, model, controller, developer backend and ticket that the other helpers use. Spin
 * answers are recorded on their way to the client, so a test can compare them with the reels. A
 * separate replay works out the final board from a stored result.
 */
#include "tests/slot/slot_run.h"

#include <stdexcept>
#include <sstream>

#include "cascade/board_state.h"
#include "platform/engine.h"
#include "platform/input/pointer_input.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "server/game_content.h"
#include "server/sqlite_storage.h"
#include "slot/mini_game.h"
#include "platform/ui/selectable.h"

namespace SlotTest {

using namespace Zorbel::Platform;

// Drop wins over a set answerSpin, and answerSpin wins over Hold. Calls other than "doSpin" pass
// straight through.
void SpinSteeringSdk::ExecuteFunction(const std::string& name, const nlohmann::json& args,
                                      std::function<void(const nlohmann::json&)> ok, BackendErrorCallback error) {
  if (name != "doSpin") return PassThroughSdk::ExecuteFunction(name, args, std::move(ok), std::move(error));
  if (spin == Spin::Drop) return;
  auto recording = [this, ok](const nlohmann::json& answer) {
    // Recorded before the client hears of it, so whatever the client does in response already
    // finds the answer in the list.
    answers.push_back(answer);
    ok(answer);
  };
  if (answerSpin) {
    // answerSpin runs now, during the request; only the delivery waits for DeliverAnswers. There
    // is one slot, so a second spin before delivery would replace the first.
    _answer = [recording, answer = answerSpin(args)] { recording(answer); };
    return;
  }
  if (spin == Spin::Hold) {
    // The backend is not asked until ReleaseHeldSpin, so a held spin changes no stored totals in
    // the meantime.
    _held = [this, name, args, recording, error] { inner().ExecuteFunction(name, args, recording, error); };
    return;
  }
  inner().ExecuteFunction(name, args, recording, std::move(error));
}

void SpinSteeringSdk::DeliverAnswers() {
  // The slot is emptied before the call, so a spin started from inside the callback can store its
  // own answer without losing it.
  if (_answer) std::exchange(_answer, nullptr)();
}

void SpinSteeringSdk::ReleaseHeldSpin() {
  if (_held) std::exchange(_held, nullptr)();
}

namespace {
test_support::WholeGameSettings RunSettings(bool drawn, int width, int height) {
  test_support::WholeGameSettings settings;
  settings.seed = 11;
  settings.width = width;
  settings.height = height;
  settings.drawn = drawn;
  return settings;
}
}  // namespace

SlotRun::SlotRun(bool drawn, int width, int height) : WholeGame(RunSettings(drawn, width, height)) {
  sdk = std::make_shared<SpinSteeringSdk>(assets->Sdk);
  assets->Sdk = sdk;
}

void SlotRun::BeforeFrame() {
  if (playMiniGames) PlayMiniGameStep();
  sdk->DeliverAnswers();
}

// Makes at most one click per call: the first cannon not yet clicked, and at the result the double
// or the continue button. Until StartToSlotScreen has found the view it does nothing.
void SlotRun::PlayMiniGameStep() {
  MiniGame* game = _view ? _view->_miniGame : nullptr;
  if (game == nullptr || !game->IsRunning()) return;
  if (game->IsInMiniGame()) {
    for (std::size_t i = 0; i < game->_cannons.size(); ++i) {
      if (!game->_cannons[i]->HasClicked()) return Click("MiniGameScreen/Cannon" + std::to_string(i));
    }
  }
  if (!game->IsAtResult()) return;
  if (doubleMiniGames && game->_miniGamePanel->_adButton->interactable && !game->DoublingInFlight()) {
    return Click("MiniGameScreen/ResultPanel/DoubleButton");
  }
  Click("MiniGameScreen/ResultPanel/ContinueButton");
}

void SlotRun::CheatBonusSpins(int bonusType) {
  // The ticket and developer backend are read when a spin is made, not here. The cheat stays on
  // for later spins until answerSpin is changed.
  sdk->answerSpin = [this, bonusType](const nlohmann::json& args) {
    nlohmann::json cheated = args;
    cheated["bonusCheat"] = bonusType;
    const auto answer = _developer->CallFunction(_ticket, "doSpin", cheated);
    if (!answer.Ok()) throw std::runtime_error("doSpin: " + answer.report);
    return answer.value;
  };
}

bool SlotRun::StartToSlotScreen() {
  StartLogin();
  const bool started = RunUntil(
      [&] {
        if (engine->scene().name() != GameScenes::MAIN_SCENE) return false;
        _model = engine->scene().FindObjectOfType<SlotMachineM>(true);
        // The view's symbols are part of the wait, because a model with its state set does not yet
        // mean the reels are filled.
        return _model && _model->State && !engine->scene().FindObjectOfType<SlotMachineV>(true)->AllSymbols().empty();
      },
      20.0f);
  if (!started || !CommonLayer().ReachTheSlotScreen()) return false;
  _view = engine->scene().FindObjectOfType<SlotMachineV>(true);
  _controller = engine->scene().FindObjectOfType<SlotMachineC>(true);
  _hud = engine->scene().FindObjectOfType<SlotHud>(true);
  RunFrames(2);
  using namespace Zorbel::Server;
  BackendOptions developer;
  developer.developerMode = true;
  // A second backend in developer mode, opened on the backend.db in the run's data folder and
  // logged in with the game's own device id, so its cheats act on the same player.
  _developer = std::make_unique<Backend>(std::make_shared<SqliteStorage>((dataFolder() / "backend.db").string()),
                                         GameContent::Load(ZORBEL_CONTENT_DIR), developer);
  const Response login = _developer->LoginWithDeviceId(
      {{"deviceId", engine->application().deviceUniqueIdentifier()}, {"createAccount", false}});
  if (!login.Ok()) return false;
  _ticket = login.value.at("sessionTicket").get<std::string>();
  return true;
}

Vector2 SlotRun::CentreOf(const std::string& element) const {
  GameObject* found = engine->scene().Find("Canvas/Screen/SlotScreen/" + element);
  if (found == nullptr) throw std::runtime_error("no element " + element);
  const auto corners = found->GetComponent<RectTransform>()->GetWorldCorners();
  // Corners 0 and 2 are diagonal opposites: (100, 40) and (300, 120) give (200, 80).
  return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

// Leaves the pointer down, so a caller can run frames before Release and thereby hold the button.
void SlotRun::Press(const std::string& element) {
  CommonLayer().ClearTheWayTo(CentreOf(element));
  pointer().PointerDown(-1, CentreOf(element));
}
void SlotRun::Release(const std::string& element) { pointer().PointerUp(-1, CentreOf(element)); }
void SlotRun::Click(const std::string& element) {
  Press(element);
  Release(element);
}

std::map<std::string, std::string> SlotRun::StoredPlayerData() {
  return _developer->ReadPlayerData(_model->PlayerBackendId->Value());
}

void SlotRun::GrantSpins(int spins) {
  const auto granted = _developer->CallFunction(_ticket, "spinCheat", {{"noOfSpins", spins}});
  if (!granted.Ok()) throw std::runtime_error("spinCheat: " + granted.report);
  // The cheat changes only the backend's count; the client has to fetch it, and the frames after
  // give that time to arrive.
  _controller->UpdateSpinData();
  RunFrames(3);
}

// Writes to the database directly and, unlike GrantSpins, does not tell the client.
void SlotRun::WriteStoredPlayerData(const std::string& key, const std::string& value) {
  Zorbel::Server::SqliteStorage storage((dataFolder() / "backend.db").string());
  auto tx = storage.Begin();
  tx->WriteData(_model->PlayerBackendId->Value(), key, value);
  tx->Commit();
}

void SlotRun::SavePicture(const std::filesystem::path& file) {
  if (drawn()) picture().SavePng(file.string());
}

std::string ReplayedFinalBoard(const std::string& board, const nlohmann::ordered_json& result, int width, int height) {
  using Zorbel::Content::BoardState;
  BoardState state(width, height);
  // Maps each position of the starting board to its symbol's id and is never updated. Positions in
  // the result therefore keep meaning the starting cells, even after symbols have moved. With
  // width 5, position 12 goes into column 2.
  std::vector<int> ids(board.size(), -1);
  for (std::size_t i = 0; i < board.size(); ++i) {
    if (board[i] != 'Z') ids[i] = state.AddSymbol(static_cast<int>(i % static_cast<std::size_t>(width)), board[i]);
  }
  auto positions = [](const std::string& list) {
    std::vector<int> out;
    std::stringstream stream(list);
    for (std::string piece; std::getline(stream, piece, ',');) out.push_back(std::stoi(piece));
    return out;
  };
  std::vector<std::pair<int, char>> bombs;
  // Explosions name no bomb: each takes the next one in the order formed, across all outcomes.
  // That order comes from the keys of "B", which ordered_json keeps as stored; sorted as text,
  // "10" would come before "9".
  std::size_t nextBomb = 0;
  for (const auto& outcome : result.at("O")) {
    if (outcome.contains("M")) {
      std::vector<std::pair<int, char>> formed;
      if (outcome.contains("B")) {
        for (const auto& [position, key] : outcome["B"].items())
          formed.emplace_back(std::stoi(position), key.get<std::string>()[0]);
      }
      bombs.insert(bombs.end(), formed.begin(), formed.end());
      for (const auto& match : outcome["M"]) {
        const std::vector<int> cells = positions(match.get<std::string>());
        int bombAt = -1;
        char bombKey = 0;
        // For a match "3,4,5" with a bomb formed at 4, cells 3 and 5 are destroyed and 4 turns
        // into the bomb. Without a bomb, bombAt stays -1 and the whole match goes.
        for (int p : cells) {
          for (const auto& [position, key] : formed) {
            if (position == p) {
              bombAt = p;
              bombKey = key;
            }
          }
        }
        for (int p : cells) {
          if (p == bombAt) {
            state.FormBomb(ids[static_cast<std::size_t>(p)], bombKey, state.Key(ids[static_cast<std::size_t>(p)]));
          } else {
            state.Destroy(ids[static_cast<std::size_t>(p)]);
          }
        }
      }
    }
    if (outcome.contains("E")) {
      for (const auto& explosion : outcome["E"]) {
        const auto [bombAt, key] = bombs.at(nextBomb++);
        (void)key;
        for (int p : positions(explosion.get<std::string>())) {
          const int id = ids[static_cast<std::size_t>(p)];
          // Apart from the bomb itself, a blast removes only symbols with digit keys; others in
          // its reach stay.
          if (p == bombAt || Zorbel::Content::IsDigitKey(state.Key(id))) state.Destroy(id);
        }
        state.Destroy(ids[static_cast<std::size_t>(bombAt)]);
      }
    }
    if (outcome.contains("C")) {
      for (int p : positions(outcome["C"].get<std::string>())) state.Destroy(ids[static_cast<std::size_t>(p)]);
    }
    // Once per outcome, after its matches, explosions and "C" cells, so all removals act on the
    // board as it stood before refilling.
    state.Refill();
  }
  std::string visible(static_cast<std::size_t>(width * height), 'Z');
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const int id = state.At(column, row);
      // Same row-by-row layout as the input, cut to the visible height; empty cells keep 'Z'.
      if (id >= 0) visible[static_cast<std::size_t>(row * width + column)] = state.Key(id);
    }
  }
  return visible;
}

}  // namespace SlotTest
