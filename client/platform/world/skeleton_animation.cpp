/*
 * Loads named skeleton descriptions and plays their animations on numbered tracks, with loops,
 * queues and events. The component owns a state object and feeds it the scaled frame time. Each
 * track has one current entry and a queue; an entry becomes current through Begin and leaves
 * through Finish, which keeps it alive until the next Update so that running callbacks can still
 * use it. SkeletonPose derives a small periodic motion from an entry's progress.
 */
#include "platform/world/skeleton_animation.h"

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/engine_log.h"
#include "platform/game_object.h"
#include "platform/json_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace Zorbel::Platform {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
}

// --- data ---

const SkeletonAnimationInfo* SkeletonData::FindAnimation(std::string_view animationName) const {
  // The first match wins. The returned pointer refers into the animations vector and lasts only as
  // long as that stays unchanged.
  for (const auto& a : animations) {
    if (a.name == animationName) return &a;
  }
  return nullptr;
}

void SkeletonLibrary::LoadFolder(const std::filesystem::path& contentDir, const SpriteLibrary& sprites) {
  const auto path = contentDir / "art" / "skeletons.json";
  const nlohmann::json json = ReadJsonArrayFile(path);
  // Skeletons are gathered here and added only after the whole file has been read, so a bad item
  // throws without leaving the library half loaded.
  std::vector<std::shared_ptr<SkeletonData>> loaded;
  std::set<std::string> names;
  for (const auto& item : json) {
    auto data = std::make_shared<SkeletonData>();
    try {
      data->name = item.at("name").get<std::string>();
      std::string spriteName = item.value("sprite", std::string());
      data->sprite = sprites.Find(spriteName);
      // A skeleton may leave out its sprite; only a name that cannot be found is an error.
      if (!spriteName.empty() && !data->sprite) throw std::invalid_argument("sprite \"" + spriteName + "\" not found");
      for (const auto& animation : item.at("animations")) {
        SkeletonAnimationInfo info{animation.at("name").get<std::string>(), animation.at("duration").get<float>()};
        // The negated comparison also rejects NaN. A duration of zero is accepted, and Update
        // treats it as an empty animation.
        if (!(info.duration >= 0))
          throw std::invalid_argument("animation \"" + info.name + "\" has a negative duration");
        data->animations.push_back(std::move(info));
      }
    } catch (const std::exception& e) {
      throw std::runtime_error(path.string() + ": skeleton \"" + data->name + "\": " + e.what());
    }
    if (!names.insert(data->name).second)
      throw std::runtime_error(path.string() + ": skeleton \"" + data->name + "\" is named twice");
    loaded.push_back(std::move(data));
  }
  for (auto& data : loaded) Add(std::move(data));
}

void SkeletonLibrary::Add(std::shared_ptr<const SkeletonData> data) {
  // A skeleton of the same name is replaced, while anyone holding the old one keeps it through the
  // shared pointer.
  if (data) _skeletons[data->name] = std::move(data);
}

std::shared_ptr<const SkeletonData> SkeletonLibrary::Find(std::string_view name) const {
  auto it = _skeletons.find(name);
  return it == _skeletons.end() ? nullptr : it->second;
}

// --- track entries and state ---

float SkeletonTrackEntry::animationTime() const {
  if (animationEnd <= 0) return 0;
  // A loop wraps around, so track time 2.5 with an end of 1 gives 0.5; without a loop the time
  // holds at the end.
  if (loop) return trackTime - std::floor(trackTime / animationEnd) * animationEnd;
  return std::min(trackTime, animationEnd);
}

void SkeletonAnimationState::SetData(std::shared_ptr<const SkeletonData> data) {
  // Tracks are cleared first, so End listeners still run with the old data in place.
  ClearTracks();
  _data = std::move(data);
}

SkeletonAnimationState::Track& SkeletonAnimationState::TrackAt(int track) {
  // Growing may move the tracks, so a Track reference taken earlier must not be used afterwards.
  // The index must not be negative, which MakeEntry checks for the callers.
  if (track >= static_cast<int>(_tracks.size())) _tracks.resize(static_cast<size_t>(track) + 1);
  return _tracks[static_cast<size_t>(track)];
}

std::unique_ptr<SkeletonTrackEntry> SkeletonAnimationState::MakeEntry(int track, std::string_view animationName,
                                                                      bool loop) {
  const SkeletonAnimationInfo* info = _data ? _data->FindAnimation(animationName) : nullptr;
  if (!info || track < 0) {
    Debug::LogError("Animation not found: " + std::string(animationName) +
                    (_data ? " (skeleton " + _data->name + ")" : std::string(" (no skeleton data)")));
    return nullptr;
  }
  auto entry = std::make_unique<SkeletonTrackEntry>();
  entry->_animation = info->name;
  entry->_track = track;
  entry->loop = loop;
  entry->animationEnd = info->duration;
  return entry;
}

void SkeletonAnimationState::Begin(Track& track, std::unique_ptr<SkeletonTrackEntry> entry) {
  // Installed before the events, so a Start listener that calls GetCurrent already sees the new
  // entry. The entry's own listeners hear before those of the state.
  track.current = std::move(entry);
  SkeletonTrackEntry& started = *track.current;
  started.Start.Invoke(started);
  Start.Invoke(started);
}

void SkeletonAnimationState::Finish(std::unique_ptr<SkeletonTrackEntry> entry) {
  if (!entry) return;
  SkeletonTrackEntry& ended = *entry;
  // Parked before the events, because listeners and callers may still hold a pointer to the entry.
  // The track's current slot is already empty when End is raised.
  _retired.push_back(std::move(entry));
  ended.End.Invoke(ended);
  End.Invoke(ended);
}

SkeletonTrackEntry* SkeletonAnimationState::SetAnimation(int track, std::string_view animationName, bool loop) {
  auto entry = MakeEntry(track, animationName, loop);
  if (!entry) return nullptr;
  SkeletonTrackEntry* result = entry.get();
  Track& t = TrackAt(track);
  // Queued entries never started, so they go without an End event, and pointers that AddAnimation
  // returned for them become invalid.
  t.queue.clear();
  Finish(std::move(t.current));
  // The track is looked up again because an End listener may have used a higher track and so moved
  // the vector's contents.
  Begin(TrackAt(track), std::move(entry));
  return result;
}

SkeletonTrackEntry* SkeletonAnimationState::AddAnimation(int track, std::string_view animationName, bool loop,
                                                         float delay) {
  auto entry = MakeEntry(track, animationName, loop);
  if (!entry) return nullptr;
  entry->delay = std::max(0.0f, delay);
  SkeletonTrackEntry* result = entry.get();
  Track& t = TrackAt(track);
  // On an idle track the entry starts at once, without waiting for its delay.
  if (!t.current)
    Begin(t, std::move(entry));
  else
    t.queue.push_back(std::move(entry));
  return result;
}

SkeletonTrackEntry* SkeletonAnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(_tracks.size())) return nullptr;
  return _tracks[static_cast<size_t>(track)].current.get();
}

void SkeletonAnimationState::ClearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(_tracks.size())) return;
  Track& t = _tracks[static_cast<size_t>(track)];
  t.queue.clear();
  Finish(std::move(t.current));
}

void SkeletonAnimationState::ClearTracks() {
  for (int i = 0; i < static_cast<int>(_tracks.size()); ++i) ClearTrack(i);
}

void SkeletonAnimationState::Update(float deltaTime) {
  // Entries that finished since the last update are destroyed here, so pointers to them must not
  // be kept beyond this point.
  _retired.clear();
  // Tracks are reached by index each time, since listeners may add tracks while the loop runs.
  for (size_t i = 0; i < _tracks.size(); ++i) {
    SkeletonTrackEntry* entry = _tracks[i].current.get();
    if (!entry) continue;
    entry->trackTime += deltaTime * TimeScale * entry->timeScale;
    // One Complete per end of the animation reached (at most one per update for empty animations).
    float end = entry->animationEnd;
    // A long step can pass several ends: with an end of 1, going from 0.9 to 2.1 raises Complete
    // twice for a loop and once otherwise. An empty loop completes once per update.
    int reached = end > 0 ? static_cast<int>(std::floor(entry->trackTime / end)) : entry->_completions + 1;
    if (!entry->loop) reached = std::min(reached, 1);
    while (entry->_completions < reached) {
      ++entry->_completions;
      entry->Complete.Invoke(*entry);
      Complete.Invoke(*entry);
      if (_tracks[i].current.get() != entry) break;  // a listener replaced the animation
      if (end <= 0) break;
    }
    // A queued entry waits until the current one has completed at least once, loops included.
    if (_tracks[i].current.get() != entry || _tracks[i].queue.empty() || entry->_completions == 0) continue;
    SkeletonTrackEntry& next = *_tracks[i].queue.front();
    // With an end of 2, one completion and a delay of 0.5, the switch is due at 2.5. If track time
    // is then 2.6, the next entry starts at 0.1 and no time is lost.
    float switchAt = end * static_cast<float>(std::max(1, entry->_completions)) + next.delay;
    if (entry->trackTime >= switchAt) {
      float overshoot = entry->trackTime - switchAt;
      // Taken out of the queue before Finish, whose listeners may clear that queue.
      auto following = std::move(_tracks[i].queue.front());
      _tracks[i].queue.erase(_tracks[i].queue.begin());
      following->trackTime = overshoot;
      Finish(std::move(_tracks[i].current));
      Begin(_tracks[i], std::move(following));
    }
  }
}

SkeletonPose SkeletonPose::Of(const SkeletonTrackEntry* entry) {
  // Without an entry, or with an empty animation, the default pose is returned, which also avoids
  // dividing by zero.
  if (!entry || entry->animationEnd <= 0) return {};
  float progress = entry->animationTime() / entry->animationEnd;
  // The first value swings once per run within 0.04 of zero, the second twice within 0.03 of one.
  // Both return to their starting values at the end, so a loop shows no jump.
  return {0.04f * std::sin(kTwoPi * progress), 1.0f + 0.03f * std::sin(2 * kTwoPi * progress)};
}

// --- components ---

void SkeletonAnimation::Awake() { Initialize(false); }

void SkeletonAnimation::Initialize(bool overwrite) {
  if (_state && !overwrite) return;
  // Overwriting creates a new state, so listeners attached to the old one must be attached again.
  _state = std::make_unique<SkeletonAnimationState>(skeletonDataAsset);
  // Start is raised inside this call, before outside code can attach a listener to the new state.
  if (!initialAnimation.empty() && skeletonDataAsset) _state->SetAnimation(0, initialAnimation, initialLoop);
}

void SkeletonAnimation::Update() {
  // This factor comes on top of the state's TimeScale and the entry's own timeScale, so the three
  // multiply.
  if (_state) _state->Update(engine().clock().deltaTime() * timeScale);
}

}  // namespace Zorbel::Platform
