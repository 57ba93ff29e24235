#pragma once
// Music and sound effects through the engine's audio sources. One music source (looping) and a pool
// of effect sources on the "AudioManager" object, which survives scene loads; each playing sound is
// an AudioTask that callers can wait for, pause, cancel or fade out. Volumes and mutes are kept in
// the preferences store. Playing an effect costs no heap allocation once the run has played as many
// at once before: tasks, their bookkeeping and their coroutine frames live in recycled memory.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/component.h"
#include "platform/ui/pointer_events.h"
#include "platform/weak_ref.h"
#include "tasks/recycled_memory.h"
#include "tasks/task_factory.h"
#include "tasks/zb_task.h"

namespace Zorbel::Audio {

class AudioManager;

// A playing sound: ends (true) when the sound has finished or the task is cancelled.
class AudioTask : public Zorbel::Task::ZbTask<bool> {
 public:
  virtual void Pause(bool pause) = 0;
};

// An effect hands its source back to `manager` when it ends (music has no manager to tell).
class InternalAudioTask : public AudioTask {
 public:
  InternalAudioTask(Zorbel::Platform::AudioSource* source, AudioManager* manager);
  // A sound let go of without ever having played still hands its source back.
  ~InternalAudioTask() override;
  void Pause(bool pause) override;
  Zorbel::Platform::AudioSource* Source() const { return _source.Get(); }

 protected:
  Zorbel::Task::ZbAsync<bool> Main() override;
  // Every run ends here, also one cancelled before it played.
  void OnClean() override { Release(); }

 private:
  // Tells the manager once (while it exists) that the effect has ended.
  void Release();

  Zorbel::Platform::WeakRef<Zorbel::Platform::AudioSource> _source;
  Zorbel::Platform::WeakRef<AudioManager> _manager;
  bool _released = false;
  bool _paused = false;
};

class AudioManager : public Zorbel::Platform::Component {
 public:
  static constexpr const char* GAME_OBJECT_NAME = "AudioManager";
  static constexpr int AUDIO_SOURCE_CACHE_COUNT = 2;
  static constexpr const char* BGM_VOLUME = "BGM_VOLUME";
  static constexpr const char* EFFECT_VOLUME = "EFFECT_VOLUME";
  static constexpr const char* BGM_MUTE = "BGM_MUTE";
  static constexpr const char* EFFECT_MUTE = "EFFECT_MULTE";

  ~AudioManager() override;

  // The manager; made on first use (on the current engine) with its object "AudioManager".
  static AudioManager& Instance();

  float BGMVolume() const { return _BGMVolume; }
  float EffectVolume() const { return _effectVolume; }
  bool IsBGMMuted() const { return _isBGMMuted; }
  bool IsEffectMuted() const { return _isEffectMuted; }
  bool IsBGMPlaying() const { return _BGMSource && _BGMSource->isPlaying(); }

  // Throws ZbException "audio clip is null" without a clip. The task is not started.
  std::shared_ptr<AudioTask> PlayBGM(const Zorbel::Platform::AudioClip* clip, float time);
  void BGMFadeIn(float duration);
  void BGMFadeOut(float duration);
  void PauseBGM(bool pause);
  void StopBGM();
  std::shared_ptr<AudioTask> PlayEffect(const Zorbel::Platform::AudioClip* clip, bool startNow, bool loop);
  void PauseEffects(bool pause);
  void EffectFadeOut(const std::shared_ptr<AudioTask>& task, float duration);
  void MuteBGM(bool mute);
  void MuteEffect(bool mute);
  void SetBGMVolume(float volume);
  void SetEffectVolume(float volume);

  // Idle effect sources and effects playing (tests and the console read them).
  std::size_t IdleSourceCount() const { return _audioSourcePool.size(); }
  std::size_t RunningEffectCount() const { return _runningEffects.size(); }

 private:
  friend class InternalAudioTask;
  using RunningEffects =
      std::map<AudioTask*, Zorbel::Platform::AudioSource*, std::less<>,
               Zorbel::Task::RecyclingAllocator<std::pair<AudioTask* const, Zorbel::Platform::AudioSource*>>>;

  void Init();
  void SaveSettings();
  // An effect's end: it is no longer running and its source (if still there) is idle again.
  void EffectEnded(InternalAudioTask& effect);
  Zorbel::Platform::AudioSource& NewEffectSource();
  // Steps `step(fraction)` every frame until `duration` has passed, then calls `done()`; stops at
  // once, without `done`, on the first frame `live()` answers false.
  void Fade(float duration, std::function<bool()> live, std::function<void(float fraction)> step,
            std::function<void()> done);
  // Whether `task` is a running effect still playing on `source`.
  bool PlaysOn(AudioTask* task, const Zorbel::Platform::AudioSource* source) const;

  float _BGMVolume = 0.5f;
  float _effectVolume = 0.5f;
  bool _isBGMMuted = false;
  bool _isEffectMuted = false;
  Zorbel::Platform::AudioSource* _BGMSource = nullptr;
  std::vector<Zorbel::Platform::AudioSource*> _audioSourcePool;  // idle sources, the longest idle first
  RunningEffects _runningEffects;

  static AudioManager* _instance;
};

// Plays an effect: blocking waits until the sound ends, otherwise the task starts it and ends at once.
class AudioTaskFactory : public Zorbel::Task::MonoTaskFactory {
 public:
  const Zorbel::Platform::AudioClip* clip = nullptr;
  bool _doLoop = false;
  bool _blocking = false;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> CreateTask() override;
};

// Plays its clip once, while the main scene is ready (the common view sets the gate).
class PlaySfxOnInvoke : public Zorbel::Platform::Component {
 public:
  // Whether sounds may play now; unset, they always may.
  static std::function<bool()> SceneReady;
  const Zorbel::Platform::AudioClip* clip = nullptr;
  void PlayEffect();
};

class PlaySfxOnActive : public PlaySfxOnInvoke {
 public:
  bool _onEnable = true;
  bool _onDisable = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class PlaySfxOnPointerClick : public PlaySfxOnInvoke, public Zorbel::Platform::IPointerClickHandler {
 public:
  void OnPointerClick(Zorbel::Platform::PointerEventData& e) override;
};

}  // namespace Zorbel::Audio
