// The clearing sequence of SlotMachineV: the stored outcomes of a spin played phase by phase, the
// refill between outcomes, the coin burst and the bonus of a full collection.
#include <algorithm>

#include "foundation/zb_exception.h"
#include "platform/game_object.h"
#include "platform/ui/text.h"
#include "services/audio_manager.h"
#include "slot/collection.h"
#include "slot/mini_game.h"
#include "slot/reel.h"
#include "slot/slot_machine_v.h"
#include "slot/slot_tutorial_hooks.h"
#include "slot/spin_results.h"
#include "slot/symbol.h"
#include "slot/ui_coin_banner.h"

using Zorbel::Base::BigInteger;
using Zorbel::Platform::FrameRoutine;
using Zorbel::Platform::NextFrame;
using Zorbel::Platform::WaitForSeconds;
using Zorbel::Platform::WaitUntil;

namespace {

// The comma-separated positions of `list` into `positions`, reusing its storage.
void ReadPositions(const std::string& list, std::vector<int>& positions) {
  // "3, 12" gives 3 and 12. Empty entries are dropped, so "3,,5" gives 3 and 5, and blanks are
  // skipped even inside a number. Any other character, a minus sign included, throws.
  positions.clear();
  int value = 0;
  bool any = false;
  for (char c : list) {
    if (c == ',') {
      if (any) positions.push_back(value);
      value = 0;
      any = false;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else if (c != ' ') {
      throw Zorbel::Base::ZbException("outcome positions \"" + list + "\" are not comma-separated numbers");
    }
  }
  if (any) positions.push_back(value);
}

bool IsDigit(char key) { return key >= '0' && key <= '9'; }

}  // namespace

// Plays one spin from its first outcome to its end. Each round clears the outcome's symbols,
// closes the gaps, waits for the reels to land and only then moves to the next outcome. After the
// last one come the coin burst, the collection's pay-out or clearing, and the completed quests.
// The spin ends either here or, when quests are handed over to a listener, in that listener.
FrameRoutine SlotMachineV::ClearSpinBoard() {
  SlotMachineM& model = Model();
  SpinResults& results = *model.SpinResults;
  const SlotMachineAnimationConfig& timings = *model.AnimConfig;
  const std::size_t width = static_cast<std::size_t>(model.BoardWidth->Value());
  co_await WaitForSeconds{timings.DelayBeforeClear};
  // Reset once per spin, so the combo runs on across outcomes: two matches followed by one in the
  // next outcome count 1, 2, 3.
  _comboCount = 0;
  _currentCoinDisplay = 0;
  while (results.HasOutcomes) {
    co_await PlayOutcomePhases();
    co_await WaitForSeconds{timings.AnimTimeSymbolsClear};
    co_await WaitForSeconds{timings.DelayBeforeDrop};
    for (std::size_t k = 0; k < width; ++k) {
      // Each call closes one gap and returns false, so the loop runs until the reel reports none.
      while (!_reels[k]->MoveTopmostEmptySymbol()) {
      }
    }
    Play(model.SlotDropClip);
    co_await NextFrame{};
    // Every reel within the board's width has to be at rest before the next outcome is selected.
    for (std::size_t k = 0; k < width; ++k) {
      while (!_reels[k]->AllInPlace()) co_await NextFrame{};
    }
    results.NextOutcome();
  }
  // The burst follows the coins the spin showed (tutorial and default boards select no index row).
  if (_currentCoinDisplay > 0) {
    co_await WaitForSeconds{timings.DelayBeforeCoinsBurst};
    if (_spinCoinRewardBanner) _spinCoinRewardBanner->DoCoinBurst();
  }
  // Three filled slots pay the bonus; one or two are just cleared. At two the near-win lights and
  // sound may be running, so they are ended as well.
  if (_collectionIndex == 3) {
    co_await PayCollection();
  } else if (_collectionIndex > 0) {
    co_await WaitForSeconds{timings.DelayBeforeCollectionClear};
    for (Collection* slot : _collectionSlots) {
      if (slot) slot->Clear();
    }
    if (_collectionIndex == 2) EndNearWin();
  }
  co_await WaitForSeconds{timings.DelayAfterClear};
  if (_spinCoinRewardBanner) _spinCoinRewardBanner->ResetBanner();
  if (!model.CompletedQuests.empty()) {
    if (_hookGiveQuestRewards.ListenerCount() > 0) {
      _hookGiveQuestRewards.Invoke();
      // Returning here keeps the end-of-spin hook from being raised before the quests are
      // collected.
      co_return;
    }
    // With nobody to present them, the quests are dropped from the list and only the change of
    // totals is announced.
    model.CompletedQuests.clear();
    _hookQuestTotalsChanged.Invoke();
  }
  _hookAllOutcomesPlayed.Invoke();
  SlotTutorialHooks::Current().Fire("SpinFinishedEvent");
}

// Starts the outcome's phases in the configured order. A phase flagged in _waitPhase finishes
// before the next starts; others overlap with it. At the end matches and explosions are always
// waited for, a collection only if _waitForCollectionBeforeDrop is set.
FrameRoutine SlotMachineV::PlayOutcomePhases() {
  SpinResults& results = *Model().SpinResults;
  _collecting = _matching = _exploding = false;
  for (std::size_t i = 0; i < _clearOrder.size(); ++i) {
    bool started = false;
    switch (_clearOrder[i]) {
      case ClearingPhase::MATCH:
        if (results.HasMatches) {
          // The flag is raised before the coroutine starts, because the coroutine lowers it as its
          // last step; raised afterwards, it could stay set and the waits would never end.
          _matching = started = true;
          StartCoroutine(ClearMatch());
        }
        break;
      case ClearingPhase::EXPLODE:
        if (results.HasExplosions) {
          _exploding = started = true;
          StartCoroutine(ClearExplosions());
        }
        break;
      case ClearingPhase::COLLECT:
        if (results.HasCollects) {
          _collecting = started = true;
          StartCoroutine(ClearCollection());
        }
        break;
    }
    // A phase with nothing to play, or beyond the end of _waitPhase, is not waited for.
    if (!started || i >= _waitPhase.size() || !_waitPhase[i]) continue;
    switch (_clearOrder[i]) {
      case ClearingPhase::MATCH:
        while (_matching) co_await NextFrame{};
        break;
      case ClearingPhase::EXPLODE:
        while (_exploding) co_await NextFrame{};
        break;
      case ClearingPhase::COLLECT:
        while (_collecting) co_await NextFrame{};
        break;
    }
  }
  while (_matching || _exploding || (_collecting && _waitForCollectionBeforeDrop)) co_await NextFrame{};
}

// Plays the outcome's matches one after another. A match with a bomb position swaps the bomb in
// and draws the other cells into it; a match without one simply clears its cells.
FrameRoutine SlotMachineV::ClearMatch() {
  SlotMachineM& model = Model();
  SpinResults& results = *model.SpinResults;
  const SlotMachineAnimationConfig& timings = *model.AnimConfig;
  if (results.HasBombs) {
    // The bombs are queued before any match plays, so that ClearExplosions can take them from the
    // head of the queue, one per explosion.
    for (const auto& [position, key] : results.BombsString) _bombQueue.emplace_back(std::stoi(position), key);
  }
  bool anyBombFormed = false;
  for (std::size_t m = 0; m < results.MatchString.size(); ++m) {
    ReadPositions(results.MatchString[m], _matchCells);
    const std::vector<int>& positions = _matchCells;
    // Stays -1 while the match forms no bomb, which later decides between clearing and combining.
    int bombPosition = -1;
    char bombKey = '0';
    ++_comboCount;
    co_await WaitForSeconds{m == 0 ? timings.DelayBeforeFirstMatch : timings.DelayBeforeMatch};
    if (results.HasBombs) {
      for (int p : positions) {
        auto entry = std::find_if(results.BombsString.begin(), results.BombsString.end(),
                                  [p](const auto& bomb) { return std::stoi(bomb.first) == p; });
        if (entry == results.BombsString.end()) continue;
        bombPosition = p;
        bombKey = entry->second;
        Symbol& old = SymbolAt(p);
        // The position is read before the swap, since both the new bomb and the old symbol's
        // combine animation use it.
        const Vector3 where = old.transform().position();
        Symbol& bomb = TakeSymbol(bombKey);
        old.SwapSymbols(bomb);
        // The board's list has to follow the swap, or position p would still lead to the replaced
        // symbol.
        _allSymbols[static_cast<std::size_t>(p)] = &bomb;
        bomb.transform().SetPosition(where);
        old.CombineSymbol(where);
      }
    }
    // Holds the match until something outside this routine lowers the flag; the event is fired
    // once, before the wait.
    if (model.SpinPauseBeforeMatch) {
      SlotTutorialHooks::Current().Fire("SlotPauseBeforeMatchEvent");
      while (model.SpinPauseBeforeMatch) co_await NextFrame{};
    }
    bool inBombQueue = false;
    for (int p : positions) {
      // With a bomb, its own cell is left out, because it already holds the new symbol.
      if (bombPosition < 0) {
        SymbolAt(p).ClearSymbol();
      } else if (p != bombPosition) {
        SymbolAt(p).CombineSymbol(SymbolAt(bombPosition).transform().position());
        anyBombFormed = true;
      }
      // Looks only from the queue's head on, so bombs that have already exploded don't count. One
      // hit among the match's cells selects the bomb sound instead of the match sounds.
      for (std::size_t b = _bombQueueHead; b < _bombQueue.size(); ++b) inBombQueue |= _bombQueue[b].first == p;
    }
    MatchCoinsAward(static_cast<int>(positions.size()), _comboCount);
    if (inBombQueue) {
      // A key without a clip plays nothing.
      if (auto clip = model.BombFormClipsDict.find(bombKey); clip != model.BombFormClipsDict.end()) Play(clip->second);
    } else {
      if (!model.ComboMatchClips.empty()) {
        // Combos beyond the list keep the last clip: with 4 clips, combo 2 plays index 2 and combo
        // 6 plays index 3.
        const int last = static_cast<int>(model.ComboMatchClips.size()) - 1;
        Play(model.ComboMatchClips[static_cast<std::size_t>(std::clamp(_comboCount, 0, last))]);
      }
      Play(model.SlotMatchClip);
    }
  }
  // Gives the last symbols time to reach their bomb before the phase counts as finished.
  if (anyBombFormed) co_await WaitForSeconds{timings.AnimTimeSymbolsAbsorbed};
  _matching = false;
}

// Starts the explosions at fixed intervals, so they may overlap, and uses bombCounter to learn
// when all have ended. Each one takes the next bomb from the queue for its type and position.
FrameRoutine SlotMachineV::ClearExplosions() {
  SpinResults& results = *Model().SpinResults;
  const SlotMachineAnimationConfig& timings = *Model().AnimConfig;
  bombCounter = 0;
  // Every explosion of the outcome has ended before the next outcome's start here: the lists are free.
  if (_explosionCells.size() < results.ExplosionString.size()) _explosionCells.resize(results.ExplosionString.size());
  for (std::size_t e = 0; e < results.ExplosionString.size(); ++e) {
    if (_bombQueueHead >= _bombQueue.size()) throw Zorbel::Base::ZbException("an explosion with no bomb queued");
    const auto [position, key] = _bombQueue[_bombQueueHead++];
    ++bombCounter;
    ReadPositions(results.ExplosionString[e], _explosionCells[e]);
    StartCoroutine(ClearSingleExplosion(key, position, _explosionCells[e]));
    co_await WaitForSeconds{timings.DelayBetweenExplosions};
  }
  while (bombCounter > 0) co_await NextFrame{};
  _hookBombsDestroyed.Invoke();
  _exploding = false;
}

// Clears the cells of one explosion in two steps, a pre-clear and, after a delay set by the bomb's
// type, the clear itself. Only digit-keyed symbols and the bomb's own cell are affected; other
// letter-keyed symbols in range stay on the board.
FrameRoutine SlotMachineV::ClearSingleExplosion(char bombType, int bombIndex, const std::vector<int>& clearIndices) {
  SlotMachineM& model = Model();
  const SlotMachineAnimationConfig& timings = *model.AnimConfig;
  bool bombCovered = false;
  for (int p : clearIndices) {
    Symbol& symbol = SymbolAt(p);
    if (p == bombIndex) {
      symbol.PreClearSymbol(0);
      bombCovered = true;
    } else if (IsDigit(symbol.SymbolKey)) {
      symbol.PreClearSymbol(bombType);
    }
  }
  const float wait = bombType == 'A'   ? timings.DelayBeforeAreaExplosion
                     : bombType == 'B' ? timings.DelayBeforeCrossExplosion
                     : bombType == 'C' ? timings.DelayBeforeColourExplosion
                                       : 0.0f;
  co_await WaitForSeconds{wait};
  for (int p : clearIndices) {
    Symbol& symbol = SymbolAt(p);
    // The same choice as before the wait, so a cell skipped by the pre-clear for its letter key is
    // normally skipped here too.
    if (IsDigit(symbol.SymbolKey) || p == bombIndex) symbol.ClearSymbol();
  }
  auto clip = model.BombExplodeClipsDict.find(bombType);
  if (clip == model.BombExplodeClipsDict.end()) {
    throw Zorbel::Base::ZbException(std::string("no explosion sound for bomb ") + bombType);
  }
  Play(clip->second);
  // The cell list need not contain the bomb itself; this clears it in that case without clearing
  // it twice in the other.
  if (!bombCovered) SymbolAt(bombIndex).ClearSymbol();
  // ClearExplosions waits for this count to reach zero, so it is lowered last.
  --bombCounter;
}

// Moves each collected symbol into the next free slot. _collectionIndex is the number of slots
// filled so far and carries over from outcome to outcome, so symbols of later outcomes go on where
// earlier ones stopped.
FrameRoutine SlotMachineV::ClearCollection() {
  SlotMachineM& model = Model();
  SpinResults& results = *model.SpinResults;
  const SlotMachineAnimationConfig& timings = *model.AnimConfig;
  ReadPositions(results.CollectString, _collectCells);
  const std::vector<int>& positions = _collectCells;
  co_await WaitForSeconds{timings.DelayBeforePreCollection};
  for (int p : positions) {
    if (_collectionIndex >= static_cast<int>(_collectionSlots.size())) {
      throw Zorbel::Base::ZbException("more than three collection symbols in one spin");
    }
    Collection& slot = *_collectionSlots[static_cast<std::size_t>(_collectionIndex)];
    Symbol& symbol = SymbolAt(p);
    // Without a real bonus type, the fake one decides how the slot presents the symbol.
    slot.PreCollectSymbol(symbol, results.BonusType < 1 ? results.FakeBonusType : results.BonusType);
    // Started before the index goes up, so an index of 1 inside that coroutine means that the
    // second symbol is on its way.
    StartCoroutine(DoCollectionSymbolPreCollect(symbol.SymbolKey));
    co_await WaitForSeconds{timings.DelayBeforeCollection};
    slot.CollectSymbol(symbol);
    ++_collectionIndex;
  }
  // The loop is started at two symbols and faded at three. When one outcome brings all three, it
  // was never started and nothing has to be faded.
  if (_collectionIndex == 3 && _nearWinAudioLoop) {
    Zorbel::Audio::AudioManager::Instance().EffectFadeOut(_nearWinAudioLoop, 1.0f);
    _nearWinAudioLoop = nullptr;
  }
  if (_collectionIndex == 2 && model.MiniNearWinClip) {
    _nearWinAudioLoop = Zorbel::Audio::AudioManager::Instance().PlayEffect(model.MiniNearWinClip, true, true);
  }
  _collecting = false;
}

FrameRoutine SlotMachineV::DoCollectionSymbolPreCollect(char symbolKey) {
  SlotMachineM& model = Model();
  Play(symbolKey == 'X'   ? model.QuestPointSymbolAppearClip
       : symbolKey == 'W' ? model.FreeSpinSymbolAppearClip
       : symbolKey == 'V' ? model.MiniGameSymbolAppearClip
                          : nullptr);
  // The flag lets the near-win start only once until EndNearWin or the reward animation lowers it.
  if (_collectionIndex == 1 && !_nearWinShown) {
    _nearWinShown = true;
    _hookNearWinStart.Invoke();
    _lightsFlickerCO = StartCoroutine(LightsFlicker());
  }
  co_return;
}

FrameRoutine SlotMachineV::LightsFlicker() {
  for (GameObject* light : _collectionLights) light->SetActive(true);
  // The loop has no end of its own while there are lights; StopLights stops the coroutine. With no
  // lights it ends at once.
  while (!_collectionLights.empty()) {
    _collectionLights.front()->SetActive(!_collectionLights.front()->activeSelf());
    co_await WaitForSeconds{Model().AnimConfig->AnimTimeLightsSwitching};
  }
}

void SlotMachineV::StopLights() {
  // The flicker is stopped first, otherwise it could switch a light on again after the loop below.
  StopCoroutine(_lightsFlickerCO);
  for (GameObject* light : _collectionLights) light->SetActive(false);
}

void SlotMachineV::EndNearWin() {
  StopLights();
  // The end hook is raised only after a start hook, which keeps the two paired.
  if (_nearWinShown) _hookNearWinEnd.Invoke();
  _nearWinShown = false;
  if (_nearWinAudioLoop) Zorbel::Audio::AudioManager::Instance().EffectFadeOut(_nearWinAudioLoop, 1.0f);
  _nearWinAudioLoop = nullptr;
}

// Pays a full collection: the symbols come to the front, fly to the place of their reward, and
// then the bonus is shown. Free spins and quest points are multiplied by the bet; the mini game
// runs to its end before the sequence goes on.
FrameRoutine SlotMachineV::PayCollection() {
  SlotMachineM& model = Model();
  SpinResults& results = *model.SpinResults;
  co_await DoCollectionSymbolFront(results.BonusType);
  const int bet = model.BetMultiplier->Value();
  switch (results.BonusType) {
    case 1:
      // The targets are passed in reverse, so the first slot flies to the third chance and the
      // last slot to the first.
      co_await DoCollectionSymbolReward(_miniGameChances[2], _miniGameChances[1], _miniGameChances[0]);
      _hookTriggerMiniGame.Invoke(results.MiniRtp, results.MiniRatePercent);
      if (_miniGame) co_await _miniGame->TriggerMiniGame(results.MiniRtp, results.MiniRatePercent);
      _hookBonusShown.Invoke(1, 0);
      break;
    case 2: {
      co_await DoCollectionSymbolReward(_spinIcon, {}, {});
      // The level's row is selected before its free spins are read (another screen may have moved it).
      model.SelectPlayerLevelRow();
      // A level with 5 free spins at a bet of 3 shows "+15".
      const int won = model.PlayerLevelFreeSpin->Value() * bet;
      if (_freeSpinRewardText) {
        _freeSpinRewardText->SetText("+" + std::to_string(won));
        _freeSpinRewardText->gameObject().SetActive(true);
      }
      _hookBonusShown.Invoke(2, won);
      co_await WaitForSeconds{1.0f};
      break;
    }
    case 3: {
      co_await DoCollectionSymbolReward(_questIcon, {}, {});
      // Row 3 is the quest-point row of bonus type 3, the type this case handles.
      model.QuestPointsTable->SetRow("3");
      const int points = model.QuestTriggerPoints->Value() * bet;
      if (_questPointsRewardText) {
        _questPointsRewardText->SetText("+" + std::to_string(points));
        _questPointsRewardText->gameObject().SetActive(true);
      }
      _hookBonusShown.Invoke(3, points);
      co_await WaitForSeconds{1.0f};
      break;
    }
    default:
      // No bonus is paid here; the fake type only chooses the icon the symbols fly to.
      co_await DoCollectionSymbolReward(results.FakeBonusType < 3 ? _spinIcon : _questIcon, {}, {});
      break;
  }
  if (results.BonusType >= 1 && results.BonusType <= 3 && _spinCoinAwardedText) {
    _spinCoinAwardedText->gameObject().SetActive(false);
  }
}

// Brings the slots to the centre one by one, then holds while SpinPauseBeforeReward is set. The
// bonus sound waits for the pause to end.
FrameRoutine SlotMachineV::DoCollectionSymbolFront(int bonusType) {
  SlotMachineM& model = Model();
  for (Collection* slot : _collectionSlots) {
    slot->BringToCentre();
    co_await WaitForSeconds{model.AnimConfig->DelayBetweenCollectionToFront};
  }
  if (model.SpinPauseBeforeReward) {
    SlotTutorialHooks::Current().Fire("SlotPauseBeforeRewardEvent");
    while (model.SpinPauseBeforeReward) co_await NextFrame{};
  }
  Play(bonusType == 1   ? model.MiniGameGetClip
       : bonusType == 2 ? model.FreeSpinGetClip
       : bonusType == 3 ? model.QuestPointGetClip
                        : nullptr);
}

// Sends the three slots to their targets after the centre animation. A zero vector for the second
// or third target means that the slot shares pos1, which is how a single icon receives all three
// symbols.
FrameRoutine SlotMachineV::DoCollectionSymbolReward(Vector3 pos1, Vector3 pos2, Vector3 pos3) {
  const SlotMachineAnimationConfig& timings = *Model().AnimConfig;
  StopLights();
  co_await WaitForSeconds{timings.DelayBeforeCollectionFrontAnimation};
  for (Collection* slot : _collectionSlots) {
    slot->OnReachCentre();
    co_await WaitForSeconds{timings.DelayBetweenCollectionFrontAnimation};
  }
  co_await WaitForSeconds{timings.CollectionSymbolFrontHold};
  if (_nearWinShown) _hookNearWinEnd.Invoke();
  // Lowered together with the end hook, so a later EndNearWin doesn't raise it a second time.
  _nearWinShown = false;
  const Vector3 zero{};
  for (std::size_t i = 0; i < _collectionSlots.size(); ++i) {
    Vector3 target = pos1;
    // A target that really lies at the origin can't be told from an absent one and falls back to
    // pos1.
    if (i == 1 && !(pos2 == zero)) target = pos2;
    if (i == 2 && !(pos3 == zero)) target = pos3;
    _collectionSlots[i]->FlyToReward(target);
    co_await WaitForSeconds{timings.DelayBetweenCollectionAward};
  }
}
