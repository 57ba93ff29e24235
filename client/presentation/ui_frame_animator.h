#pragma once
// Plays named frame-by-frame image sequences on a UI image.
// PlaySet(name, isQueue): unknown names are ignored. While a set plays, a queued play waits for it
// and any other play replaces it. A set shows each of its frames in order, one every
// 1 / FramesPerSec seconds; after its last frame the animator counts as not playing and starts the
// next queued play, if any (which then runs while the animator counts as not playing, so a new play
// replaces it at once). SwitchToSet(name): when not playing, shows that set's first frame.
// Playing allocates nothing per frame.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"

struct FramesSet {
  std::string Name;
  std::vector<const Zorbel::Platform::Sprite*> Frames;
  int FramesPerSec = 12;
};

class UIFrameAnimator : public Zorbel::Platform::Component {
 public:
  std::vector<FramesSet> _framesSets;
  Zorbel::Platform::Image* _image = nullptr;

  void PlaySet(std::string_view setName, bool isQueue = false);
  void SwitchToSet(std::string_view setName);
  bool IsPlaying() const { return _isPlaying; }
  // The set whose frames are on the image now (empty before any play).
  const std::string& ShownSet() const { return _shownSet; }

 protected:
  void Start() override { IndexSets(); }
  // The routine stops with the component; queued plays are dropped.
  void OnDisable() override;

 private:
  void IndexSets();
  const FramesSet* Find(std::string_view name);
  void StartPlaying(const FramesSet& set);
  Zorbel::Platform::FrameRoutine Play(const FramesSet* set);

  std::unordered_map<std::string, std::size_t> _framesSetDict;
  bool _indexed = false;
  bool _isPlaying = false;
  std::string _shownSet;
  Zorbel::Platform::RoutineHandle _routine;
  std::deque<const FramesSet*> _queuedAnim;
};
