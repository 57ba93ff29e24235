/*
 * Plays named sprite sequences on an image. PlaySet looks a set up by name and either queues it or
 * starts the Play routine, which shows the frames at the set's rate and then takes the next queued
 * set. The queue and the routine hold pointers into _framesSets, so its elements must stay in
 * place meanwhile.
 */
#include "presentation/ui_frame_animator.h"

void UIFrameAnimator::IndexSets() {
  _framesSetDict.clear();
  for (std::size_t i = 0; i < _framesSets.size(); ++i) _framesSetDict.emplace(_framesSets[i].Name, i);
  _indexed = true;
}

const FramesSet* UIFrameAnimator::Find(std::string_view name) {
  // Indexed on first use; sets added later are not found until IndexSets runs again.
  if (!_indexed) IndexSets();
  const auto found = _framesSetDict.find(std::string(name));
  return found == _framesSetDict.end() ? nullptr : &_framesSets[found->second];
}

void UIFrameAnimator::PlaySet(std::string_view setName, bool isQueue) {
  const FramesSet* set = Find(setName);
  if (set == nullptr) return;
  // Without isQueue the new set replaces the current one at once, yet sets already queued remain
  // and follow it.
  if (_isPlaying && isQueue) {
    _queuedAnim.push_back(set);
    return;
  }
  StartPlaying(*set);
}

void UIFrameAnimator::OnDisable() {
  _isPlaying = false;
  _queuedAnim.clear();
}

void UIFrameAnimator::SwitchToSet(std::string_view setName) {
  if (_isPlaying) return;
  const FramesSet* set = Find(setName);
  // Checked before any change, so _shownSet keeps its old name when no frame can be shown.
  if (set == nullptr || set->Frames.empty() || _image == nullptr) return;
  _image->sprite = set->Frames.front();
  _shownSet = set->Name;
}

void UIFrameAnimator::StartPlaying(const FramesSet& set) {
  // Two routines would otherwise write to the same image.
  if (_routine.IsRunning()) StopCoroutine(_routine);
  // While inactive the request is dropped, not kept for later.
  if (!isActiveAndEnabled()) return;
  _isPlaying = true;
  _routine = StartCoroutine(Play(&set));
}

Zorbel::Platform::FrameRoutine UIFrameAnimator::Play(const FramesSet* set) {
  while (set != nullptr) {
    _shownSet = set->Name;
    // 12 frames per second gives about 0.083 s each; a rate of 0 or less gives a zero wait instead
    // of a division by zero.
    const float frameTime = set->FramesPerSec > 0 ? 1.0f / static_cast<float>(set->FramesPerSec) : 0.0f;
    for (const Zorbel::Platform::Sprite* frame : set->Frames) {
      if (_image != nullptr) _image->sprite = frame;
      co_await Zorbel::Platform::WaitForSeconds{frameTime};
    }
    _isPlaying = false;
    set = nullptr;
    if (!_queuedAnim.empty()) {
      set = _queuedAnim.front();
      _queuedAnim.pop_front();
    }
  }
}
