#pragma once
// The slot screen's view: builds the reels and the symbol pools, turns every published board into
// symbols on the reels, starts and brakes the reels with the machine's state, and plays a spin's stored
// outcomes: matches (forming bombs), explosions, collections of bonus symbols and the refill drops
// between outcomes, showing the coins of every match and the bonus of a full collection.
//
// The clearing sequence never looks for matches itself: every position in an outcome names the symbol
// created for that board position, wherever it has fallen since. The coins shown are display values
// (the player's coins are the backend's): per match, the whole-number factor of the combo and size
// multipliers (each times 100, truncated, multiplied and divided by 10000 towards zero) times the level's
// pay-out times the bet.
//
// Publishing a board empties the bomb queue, so bombs of a cascade cut short never explode on the next.
// The coin burst follows the coins shown, and the banner is reset at the end of every spin.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/big_integer.h"
#include "foundation/domain.h"
#include "foundation/hook_event.h"
#include "platform/frame_routine.h"
#include "slot/slot_machine_m.h"

class Collection;
class MiniGame;
class UIFrameAnimator;
class Reel;
class Symbol;
class UICoinBanner;

namespace Zorbel::Audio {
class AudioTask;
}
namespace Zorbel::Platform {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace Zorbel::Platform

class SlotMachineV : public Zorbel::MVC::BaseView {
 public:
  using GameObject = Zorbel::Platform::GameObject;
  using Vector3 = Zorbel::Platform::Vector3;

  // Set where the screen is built.
  std::vector<Reel*> _reels;
  GameObject* _symbolPrefab = nullptr;
  // Each special template (bombs, collection symbols) that the catalogue's entries name.
  std::vector<GameObject*> _specialPrefabs;
  std::vector<GameObject*> _effectsPrefabs;
  int _normalSymbolSize = 0;
  int _specialSymbolSize = 0;
  int _effectsSize = 0;
  std::vector<ClearingPhase> _clearOrder{ClearingPhase::MATCH, ClearingPhase::EXPLODE, ClearingPhase::COLLECT};
  std::vector<bool> _waitPhase{true, true, true};
  bool _waitForCollectionBeforeDrop = true;
  std::array<Collection*, 3> _collectionSlots{};
  UICoinBanner* _spinCoinRewardBanner = nullptr;
  Zorbel::Platform::Text* _spinCoinAwardedText = nullptr;
  Zorbel::Platform::Text* _freeSpinRewardText = nullptr;
  Zorbel::Platform::Text* _questPointsRewardText = nullptr;
  Zorbel::Platform::Text* _miniGameRewardText = nullptr;
  Vector3 _spinIcon;
  Vector3 _questIcon;
  std::array<Vector3, 3> _miniGameChances{};
  std::vector<GameObject*> _collectionLights;
  // The spin button's frame sets ("Press", "Jam", "Release", each also "...NoText" for the levels before
  // auto spin) and the picture it shows while auto spin is on.
  UIFrameAnimator* _spinButtonAnim = nullptr;
  Zorbel::Platform::Image* _spinButtonImage = nullptr;
  const Zorbel::Platform::Sprite* _spinLockedButtonImage = nullptr;
  // Plays the mini game of a full mini-game collection (none: the collection only shows its bonus).
  MiniGame* _miniGame = nullptr;

  Zorbel::Base::HookEvent<> _hookUIReady;
  // Every press (true) and release (false) of the spin button.
  Zorbel::Base::HookEvent<bool> _hookSpinBtn;
  Zorbel::Base::HookEvent<> _hookSpinStart;
  Zorbel::Base::HookEvent<> _hookSpinBrake;
  Zorbel::Base::HookEvent<> _hookSpinFullStop;
  Zorbel::Base::HookEvent<> _hookBombsDestroyed;
  Zorbel::Base::HookEvent<> _hookAllOutcomesPlayed;
  // The near-win look (two slots filled) starts and ends; the full collection's bonus is paid (bonus
  // type, display amount); the mini game is to start (its payout factor and rate).
  Zorbel::Base::HookEvent<> _hookNearWinStart;
  Zorbel::Base::HookEvent<> _hookNearWinEnd;
  Zorbel::Base::HookEvent<int, int> _hookBonusShown;
  Zorbel::Base::HookEvent<int, int> _hookTriggerMiniGame;
  // Quests completed in the spin: the quest presenter grants them and then invokes
  // _hookAllOutcomesPlayed itself. Without a presenter the list is emptied and _hookQuestTotalsChanged
  // asks for the stored totals, which already hold the rewards.
  Zorbel::Base::HookEvent<> _hookGiveQuestRewards;
  Zorbel::Base::HookEvent<> _hookQuestTotalsChanged;
  // The coin text changed (the coins shown so far in this spin).
  Zorbel::Base::HookEvent<const Zorbel::Base::BigInteger&> _hookCoinDisplay;

  // The spin button's press and release. With auto spin off, a press on an idle machine plays the
  // "Press" frames and the spin sound, a press on a busy machine the "Jam" frames and the jam sound, and
  // the release of a full press the "Release" frames after what plays; below SpinLockLvlReq the sets
  // without caption. Bound before the controller's press, so that it sees the state the press finds.
  void UISpinButtonPress(bool isPress);
  // Auto spin turned on shows the locked picture; turned off after a full press, the release frames.
  void SpinLockToggle(const bool& isLock);
  void StateChange(const SlotMachineState& state);
  void PushSymbolsIntoReels(const std::vector<char>& symbols);
  void MatchCoinsAward(int symbolCount, int comboCount);

  const std::vector<Reel*>& Reels() const { return _reels; }
  const std::vector<Symbol*>& AllSymbols() const { return _allSymbols; }
  const Zorbel::Base::BigInteger& CurrentCoinDisplay() const { return _currentCoinDisplay; }
  int CollectionIndex() const { return _collectionIndex; }
  std::size_t QueuedBombs() const { return _bombQueue.size() - _bombQueueHead; }
  // The keys the reels show from the bottom row up, row by row (Z where a reel has no symbol).
  std::string VisibleBoard() const;

 protected:
  void InitView() override;
  void Update() override;

 private:
  SlotMachineM& Model() const;
  void OnNewBoard(const std::vector<char>& board);
  Symbol& TakeSymbol(char key);
  Symbol& SymbolAt(int position) const;
  void Play(const Zorbel::Platform::AudioClip* clip);
  // The frame set `name`, or its set without caption below the auto-spin level.
  std::string SpinButtonSet(const char* name) const;
  void ShowCoins();

  Zorbel::Platform::FrameRoutine StopAllReels();
  Zorbel::Platform::FrameRoutine ClearSpinBoard();
  Zorbel::Platform::FrameRoutine PlayOutcomePhases();
  Zorbel::Platform::FrameRoutine ClearMatch();
  Zorbel::Platform::FrameRoutine ClearExplosions();
  // `clearIndices` is one of _explosionCells, kept until the explosions of the outcome have ended.
  Zorbel::Platform::FrameRoutine ClearSingleExplosion(char bombType, int bombIndex,
                                                      const std::vector<int>& clearIndices);
  Zorbel::Platform::FrameRoutine ClearCollection();
  Zorbel::Platform::FrameRoutine DoCollectionSymbolPreCollect(char symbolKey);
  Zorbel::Platform::FrameRoutine PayCollection();
  Zorbel::Platform::FrameRoutine DoCollectionSymbolFront(int bonusType);
  Zorbel::Platform::FrameRoutine DoCollectionSymbolReward(Vector3 pos1, Vector3 pos2, Vector3 pos3);
  Zorbel::Platform::FrameRoutine LightsFlicker();
  void StopLights();
  void EndNearWin();

  std::vector<Symbol*> _allSymbols;
  // Bombs formed and not yet exploded, oldest first.
  std::vector<std::pair<int, char>> _bombQueue;
  std::size_t _bombQueueHead = 0;
  bool _fullPress = false;
  int _comboCount = 0;
  bool _matching = false;
  bool _exploding = false;
  bool _collecting = false;
  int bombCounter = 0;
  int _collectionIndex = -1;
  std::shared_ptr<Zorbel::Audio::AudioTask> _nearWinAudioLoop;
  Zorbel::Platform::RoutineHandle _lightsFlickerCO;
  bool _nearWinShown = false;
  Zorbel::Base::BigInteger _currentCoinDisplay;
  std::string _coinText;  // its decimal text, kept to reuse the memory
  // Scratch lists of the positions of the match, of each explosion and of the collection in play.
  std::vector<int> _matchCells;
  std::vector<std::vector<int>> _explosionCells;
  std::vector<int> _collectCells;
};
