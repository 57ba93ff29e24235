/*
 * Plays music on one looping source and effects on a growing pool of sources, all components of a
 * single object made on first use. `PlayEffect` takes a source from the pool, wraps it in a task
 * and lists the pair as running; when the task ends or is destroyed, it gives the source back
 * through `EffectEnded`. Volume and mute changes reach the sources at once and are written to the
 * preferences. Fades run as per-frame items that ask each frame whether they are still wanted. The
 * factory and the click and enable components all play through `Instance()`.
 */
#include "services/audio_manager.h"

#include <utility>

#include "foundation/zb_exception.h"
#include "platform/engine.h"
#include "tasks/frame_update.h"
#include "tasks/task_extensions.h"

namespace Zorbel::Audio {

using Zorbel::Platform::AudioClip;
using Zorbel::Platform::AudioSource;
using Zorbel::Platform::Engine;

// Set at the end of `Instance()` and cleared by the destructor, so a manager destroyed with its
// engine is replaced on the next use.
AudioManager* AudioManager::_instance = nullptr;
std::function<bool()> PlaySfxOnInvoke::SceneReady;

// Both are held weakly because a caller may keep the task longer than the source or the manager
// exists. Music passes a null manager, so its end returns nothing to the effect pool.
InternalAudioTask::InternalAudioTask(AudioSource* source, AudioManager* manager)
    : _source(source), _manager(manager) {}

InternalAudioTask::~InternalAudioTask() { Release(); }

void InternalAudioTask::Release() {
  // Reached from the end of `Main`, from `OnClean` and from the destructor. Without the flag a
  // source could enter the pool twice, and two effects would then share it.
  if (std::exchange(_released, true)) return;
  if (AudioManager* manager = _manager.Get()) manager->EffectEnded(*this);
}

// The task keeps its own pause flag beside the source's state, since `Main` reads it to tell a
// paused sound from a finished one.
void InternalAudioTask::Pause(bool pause) {
  if (_paused == pause) return;
  _paused = pause;
  if (auto* source = _source.Get()) {
    if (pause) {
      source->Pause();
    } else {
      source->UnPause();
    }
  }
}

Zorbel::Task::ZbAsync<bool> InternalAudioTask::Main() {
  if (auto* source = _source.Get()) source->Play();
  while (true) {
    co_await Zorbel::Task::FrameUpdate::NextUpdate();
    AudioSource* source = _source.Get();
    // A paused source is not playing either, so the sound counts as finished only when neither the
    // source nor the task is paused. A looping sound leaves this loop when it is stopped or
    // cancelled, or when its source is gone.
    if (source == nullptr || (!source->isPaused() && !source->isPlaying() && !_paused)) break;
    // Checked on paused sounds too, so a paused effect can still be cancelled.
    if (Zorbel::Task::IsCancelled(CancelToken())) {
      source->Stop();
      break;
    }
  }
  // Hands the source back before the result is returned, so whoever waited for this effect can
  // find it idle already.
  Release();
  co_return true;
}

AudioManager::~AudioManager() {
  // Only the registered manager may clear the pointer; another instance going away must leave it
  // in place.
  if (_instance == this) _instance = nullptr;
}

AudioManager& AudioManager::Instance() {
  if (_instance != nullptr) return *_instance;
  auto* engine = Engine::Current();
  if (engine == nullptr) throw Zorbel::Base::ZbException("AudioManager needs a running engine");
  auto& object = engine->scene().CreateGameObject(GAME_OBJECT_NAME);
  engine->scene().DontDestroyOnLoad(object);
  auto& manager = object.AddComponent<AudioManager>();
  // `Init` runs before the pointer is published, so if it throws, `_instance` stays null and no
  // half-built manager is handed out.
  manager.Init();
  _instance = &manager;
  return manager;
}

void AudioManager::Init() {
  auto& preferences = engine().preferences();
  _BGMVolume = preferences.GetFloat(BGM_VOLUME, 0.5f);
  _effectVolume = preferences.GetFloat(EFFECT_VOLUME, 0.5f);
  _isBGMMuted = preferences.GetInt(BGM_MUTE, 0) > 0;
  _isEffectMuted = preferences.GetInt(EFFECT_MUTE, 0) > 0;
  _BGMSource = &gameObject().AddComponent<AudioSource>();
  _BGMSource->playOnAwake = false;
  _BGMSource->loop = true;
  // Muting means volume 0, not stopping: the music runs on silently and is heard again at its
  // current position when unmuted.
  _BGMSource->SetVolume(_isBGMMuted ? 0.0f : _BGMVolume);
  _runningEffects.clear();
  for (int i = 0; i < AUDIO_SOURCE_CACHE_COUNT; ++i) _audioSourcePool.push_back(&NewEffectSource());
}

AudioSource& AudioManager::NewEffectSource() {
  auto& source = gameObject().AddComponent<AudioSource>();
  source.playOnAwake = false;
  return source;
}

void AudioManager::SaveSettings() {
  auto& preferences = engine().preferences();
  preferences.SetFloat(BGM_VOLUME, _BGMVolume);
  preferences.SetFloat(EFFECT_VOLUME, _effectVolume);
  preferences.SetInt(BGM_MUTE, _isBGMMuted ? 1 : 0);
  preferences.SetInt(EFFECT_MUTE, _isEffectMuted ? 1 : 0);
  preferences.Save();
}

// The music starts here, not with the returned task. Starting another clip reuses the same source
// and so replaces the current music, and the volume is set anew because a fade may have left it at
// 0.
std::shared_ptr<AudioTask> AudioManager::PlayBGM(const AudioClip* clip, float time) {
  if (clip == nullptr) throw Zorbel::Base::ZbException("audio clip is null");
  _BGMSource->SetClip(clip);
  _BGMSource->SetVolume(_isBGMMuted ? 0.0f : _BGMVolume);
  _BGMSource->SetTime(time);
  _BGMSource->loop = true;
  _BGMSource->Play();
  return std::make_shared<InternalAudioTask>(_BGMSource, nullptr);
}

void AudioManager::Fade(float duration, std::function<bool()> live, std::function<void(float)> step,
                        std::function<void()> done) {
  // Shared storage, because the per-frame lambda cannot change its own copies and the count must
  // last from frame to frame.
  auto elapsed = std::make_shared<float>(0.0f);
  Engine* owner = &engine();
  owner->scheduler().AddPerFrameItem(Zorbel::Platform::FramePhase::Update, Zorbel::Platform::WhileAlive(this, [=] {
                                       if (!live()) return false;
                                       *elapsed += owner->clock().deltaTime();
                                       // With a duration of 2.0 and frames of 0.5, the steps are
                                       // 0.25, 0.5 and 0.75, and the fourth frame calls `done`. A
                                       // zero or negative duration goes straight to `done` on the
                                       // first frame, so there is no division by zero.
                                       if (*elapsed < duration) {
                                         step(*elapsed / duration);
                                         return true;
                                       }
                                       done();
                                       return false;
                                     }));
}

// The task is looked up by address and not dereferenced, so asking about an ended one is harmless.
bool AudioManager::PlaysOn(AudioTask* task, const AudioSource* source) const {
  const auto running = _runningEffects.find(task);
  return running != _runningEffects.end() && running->second == source;
}

// A music fade stops when the music is muted meanwhile: muting has set the volume to 0.
void AudioManager::BGMFadeIn(float duration) {
  if (_isBGMMuted) return;
  // `_BGMVolume` is read at every step, so a volume set during the fade is followed: at fraction
  // 0.5 a volume of 0.8 gives 0.4. `done` sets the full volume because the fraction passed to a
  // step stays below 1.
  Fade(
      duration, [this] { return !_isBGMMuted; }, [this](float f) { _BGMSource->SetVolume(f * _BGMVolume); },
      [this] { _BGMSource->SetVolume(_BGMVolume); });
}

// The music keeps playing at volume 0 afterwards, and the stored volume is untouched. `PlayBGM` or
// `PauseBGM(false)` makes it audible again.
void AudioManager::BGMFadeOut(float duration) {
  if (_isBGMMuted) return;
  Fade(
      duration, [this] { return !_isBGMMuted; }, [this](float f) { _BGMSource->SetVolume((1.0f - f) * _BGMVolume); },
      [this] { _BGMSource->SetVolume(0.0f); });
}

void AudioManager::PauseBGM(bool pause) {
  if (pause) {
    _BGMSource->Pause();
    return;
  }
  _BGMSource->UnPause();
  if (!_isBGMMuted) _BGMSource->SetVolume(_BGMVolume);
}

void AudioManager::StopBGM() {
  if (_BGMSource->isPlaying()) _BGMSource->Stop();
}

// The task holds its source from this call on, even when `startNow` is false; dropping it unplayed
// returns the source. The pool grows when it is empty and does not shrink, so it settles at the
// highest number of effects held at once.
std::shared_ptr<AudioTask> AudioManager::PlayEffect(const AudioClip* clip, bool startNow, bool loop) {
  AudioSource* source = nullptr;
  if (_audioSourcePool.empty()) {
    source = &NewEffectSource();
  } else {
    source = _audioSourcePool.front();
    _audioSourcePool.erase(_audioSourcePool.begin());
  }
  source->playOnAwake = false;
  source->SetClip(clip);
  source->loop = loop;
  source->SetVolume(_isEffectMuted ? 0.0f : _effectVolume);
  auto task = Zorbel::Task::MakeRecycled<InternalAudioTask>(source, this);
  task->UseOwnCancelToken();
  // Listed before the start, so that the end of the task finds an entry to erase. The map holds
  // plain pointers and keeps no task alive.
  _runningEffects.emplace(task.get(), source);
  if (startNow) Zorbel::Task::TaskExtensions::Start(task);
  return task;
}

void AudioManager::EffectEnded(InternalAudioTask& effect) {
  _runningEffects.erase(&effect);
  // Returned at the back while `PlayEffect` takes from the front. A source already destroyed is
  // null here and is left out.
  if (AudioSource* live = effect.Source()) _audioSourcePool.push_back(live);
}

void AudioManager::PauseEffects(bool pause) {
  // Goes through the task and not the source, so the flag that `Main` checks changes as well.
  for (const auto& [task, source] : _runningEffects) task->Pause(pause);
}

void AudioManager::EffectFadeOut(const std::shared_ptr<AudioTask>& task, float duration) {
  const auto running = _runningEffects.find(task.get());
  // A null task or one that has already ended is not in the map, so fading it does nothing.
  if (running == _runningEffects.end()) return;
  if (_isEffectMuted) {
    task->Cancel();
    return;
  }
  AudioSource* source = running->second;
  // The fade must not prolong the effect's life: if the caller drops the task, `live` sees it gone
  // and the fade stops.
  std::weak_ptr<AudioTask> weak = task;
  // The fade lets go once the effect has ended (its source may already play another effect), and
  // effects muted meanwhile end the effect at once, as a fade of a muted effect does.
  const auto live = [this, source, weak] {
    const auto effect = weak.lock();
    if (!effect || !PlaysOn(effect.get(), source)) return false;
    if (_isEffectMuted) {
      effect->Cancel();
      return false;
    }
    return true;
  };
  Fade(
      duration, live, [this, source](float f) { source->SetVolume((1.0f - f) * _effectVolume); },
      [source, weak] {
        // The zero volume does not carry over to the next effect on this source, since
        // `PlayEffect` sets the volume each time.
        source->SetVolume(0.0f);
        if (auto effect = weak.lock()) effect->Cancel();
      });
}

void AudioManager::MuteBGM(bool mute) {
  if (_isBGMMuted == mute) return;
  _isBGMMuted = mute;
  _BGMSource->SetVolume(mute ? 0.0f : _BGMVolume);
  SaveSettings();
}

void AudioManager::MuteEffect(bool mute) {
  if (_isEffectMuted == mute) return;
  _isEffectMuted = mute;
  for (const auto& [task, source] : _runningEffects) source->SetVolume(mute ? 0.0f : _effectVolume);
  SaveSettings();
}

// The new volume is stored even while muted, but reaches the source only when `MuteBGM(false)`
// applies it.
void AudioManager::SetBGMVolume(float volume) {
  _BGMVolume = volume;
  engine().preferences().SetFloat(BGM_VOLUME, volume);
  engine().preferences().Save();
  if (!_isBGMMuted) _BGMSource->SetVolume(volume);
}

void AudioManager::SetEffectVolume(float volume) {
  _effectVolume = volume;
  engine().preferences().SetFloat(EFFECT_VOLUME, volume);
  engine().preferences().Save();
  if (!_isEffectMuted) {
    for (const auto& [task, source] : _runningEffects) source->SetVolume(volume);
  }
}

std::shared_ptr<Zorbel::Task::ZbTaskBase> AudioTaskFactory::CreateTask() {
  // Returned unstarted, so whoever runs the task waits for the sound itself. The source is taken
  // now, when the task is made, not when it runs.
  if (_blocking) return AudioManager::Instance().PlayEffect(clip, false, _doLoop);
  // Copied out of the factory so that the task does not depend on it, or on later changes to its
  // fields.
  const auto* sound = clip;
  const bool loop = _doLoop;
  return std::make_shared<Zorbel::Task::ZbTask<bool>>(
      [sound, loop](Zorbel::Task::CancelTokenPtr) -> Zorbel::Task::ZbAsync<bool> {
        AudioManager::Instance().PlayEffect(sound, true, loop);
        co_return true;
      });
}

void PlaySfxOnInvoke::PlayEffect() {
  if (SceneReady && !SceneReady()) return;
  AudioManager::Instance().PlayEffect(clip, true, false);
}

void PlaySfxOnActive::OnEnable() {
  if (_onEnable) PlayEffect();
}

void PlaySfxOnActive::OnDisable() {
  if (_onDisable) PlayEffect();
}

void PlaySfxOnPointerClick::OnPointerClick(Zorbel::Platform::PointerEventData&) { PlayEffect(); }

}  // namespace Zorbel::Audio
