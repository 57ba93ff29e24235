#pragma once
// The stand-in for the skeletal animation runtime. A skeleton's data names its animations and their
// durations (from the content's "art/skeletons.json"); an animation state plays them on numbered
// tracks with looping, queued follow-ups, time scale and start / complete / end notices, exactly as
// game code uses the runtime. What is drawn is the skeleton's procedural sprite, which bobs and pulses
// with the playing animation's progress: the timing is real, the pose is a simple stand-in.
#include "platform/component.h"
#include "platform/graphics/color.h"
#include "platform/graphics/sprite.h"
#include "platform/listener_list.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zorbel::Platform {

struct SkeletonAnimationInfo {
  std::string name;
  float duration = 1.0f;
};

class SkeletonData {
 public:
  std::string name;
  const Sprite* sprite = nullptr;
  std::vector<SkeletonAnimationInfo> animations;

  const SkeletonAnimationInfo* FindAnimation(std::string_view animationName) const;
};

// Every skeleton of the game by name. The game's library belongs to its engine (Engine::assets()).
class SkeletonLibrary {
 public:
  // Reads "<contentDir>/art/skeletons.json": [{"name", "sprite", "animations": [{"name",
  // "duration"}]}]. Sprites are looked up in `sprites`. Throws std::runtime_error naming the file
  // and the fault; the library is unchanged on a fault.
  void LoadFolder(const std::filesystem::path& contentDir, const SpriteLibrary& sprites);
  void Add(std::shared_ptr<const SkeletonData> data);
  std::shared_ptr<const SkeletonData> Find(std::string_view name) const;

 private:
  std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> _skeletons;
};

// One animation playing on a track.
class SkeletonTrackEntry {
 public:
  const std::string& animationName() const { return _animation; }
  int trackIndex() const { return _track; }
  bool loop = false;
  float timeScale = 1.0f;
  // Seconds to wait before a queued entry starts (from when the entry before it completes).
  float delay = 0.0f;
  // Seconds played so far (grows past the end while looping).
  float trackTime = 0.0f;
  float animationStart = 0.0f;
  float animationEnd = 0.0f;  // the animation's duration
  // The time inside the animation (wrapped while looping, held at the end otherwise).
  float animationTime() const;
  bool isComplete() const { return trackTime >= animationEnd; }

  ListenerList<SkeletonTrackEntry&> Start;
  ListenerList<SkeletonTrackEntry&> Complete;
  ListenerList<SkeletonTrackEntry&> End;

 private:
  friend class SkeletonAnimationState;
  std::string _animation;
  int _track = 0;
  int _completions = 0;
};

class SkeletonAnimationState {
 public:
  explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> data = nullptr) : _data(std::move(data)) {}

  float TimeScale = 1.0f;
  // Raised for every entry of every track.
  ListenerList<SkeletonTrackEntry&> Start;
  ListenerList<SkeletonTrackEntry&> Complete;
  ListenerList<SkeletonTrackEntry&> End;

  const std::shared_ptr<const SkeletonData>& data() const { return _data; }
  void SetData(std::shared_ptr<const SkeletonData> data);

  // Replaces what the track plays (the old entry ends) and answers the new entry; nullptr (with an
  // error log naming the animation) when the skeleton has no such animation.
  SkeletonTrackEntry* SetAnimation(int track, std::string_view animationName, bool loop);
  // Queues an animation to follow what the track plays (at once on an empty track).
  SkeletonTrackEntry* AddAnimation(int track, std::string_view animationName, bool loop, float delay);
  SkeletonTrackEntry* GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();
  // Advances every track by seconds times TimeScale times each entry's time scale.
  void Update(float deltaTime);

 private:
  struct Track {
    std::unique_ptr<SkeletonTrackEntry> current;
    std::vector<std::unique_ptr<SkeletonTrackEntry>> queue;
  };
  std::unique_ptr<SkeletonTrackEntry> MakeEntry(int track, std::string_view animationName, bool loop);
  Track& TrackAt(int track);
  void Begin(Track& track, std::unique_ptr<SkeletonTrackEntry> entry);
  void Finish(std::unique_ptr<SkeletonTrackEntry> entry);

  std::shared_ptr<const SkeletonData> _data;
  std::vector<Track> _tracks;
  // Ended entries are kept until the next update, so handles given out stay valid during callbacks.
  std::vector<std::unique_ptr<SkeletonTrackEntry>> _retired;
};

// A skeletal animation in the world, drawn like a sprite renderer.
class SkeletonAnimation : public Component {
 public:
  std::shared_ptr<const SkeletonData> skeletonDataAsset;
  std::string initialAnimation;
  bool initialLoop = true;
  float timeScale = 1.0f;
  Color color = Color::White();
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // The state exists once the component has awoken (or after Initialize).
  SkeletonAnimationState* AnimationState() { return _state.get(); }
  bool valid() const { return _state != nullptr; }
  // (Re)builds the state from skeletonDataAsset and starts the initial animation.
  void Initialize(bool overwrite);

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::unique_ptr<SkeletonAnimationState> _state;
};

// How far a stand-in pose bobs (fraction of the height, upwards) and pulses (scale factor) at an
// entry's progress; shared by the world and UI renderers (the UI one is ui/skeleton_graphic.h).
struct SkeletonPose {
  float lift = 0.0f;
  float scale = 1.0f;
  static SkeletonPose Of(const SkeletonTrackEntry* entry);
};

}  // namespace Zorbel::Platform
