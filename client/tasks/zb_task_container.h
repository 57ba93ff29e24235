#pragma once
// ZbTaskContainer<T>: the base of the task groups. Children are added with AddTask, kept in Tasks in
// that order, and take the container's cancellation source at the moment they are added (a source
// given to the container later does not reach them). The container keeps its children after a run;
// running it again re-runs the same children, which then need new sources.
//
// Progress: reading OnProgressChanged subscribes the container to the progress of every child (and
// of children added later); the container's Progress is then the weighted mean of its children's,
// sum(Progress * Weight) / sum(Weight), and each report is passed on with the child's value.
// OnChildStart / OnChildFinished are raised with the child when a child starts or finishes.
#include <cstddef>
#include <memory>
#include <vector>

#include "tasks/zb_task.h"

namespace Zorbel::Task {

template <class T>
class ZbTaskContainer : public ZbTask<T> {
 public:
  using TaskEvent = ZbTaskBase::TaskEvent;
  using ProgressEvent = ZbTaskBase::ProgressEvent;

  // The children, in the order they were added.
  std::vector<std::shared_ptr<ZbTaskBase>> Tasks;

  // Appends `child` and gives it the container's current cancellation source.
  virtual void AddTask(std::shared_ptr<ZbTaskBase> child) {
    child->SetCancelToken(this->CancelToken());
    AppendChild(std::move(child));
  }

  // Unsubscribes the container from every child, then empties Tasks.
  void RemoveAllTasks() {
    for (const auto& child : Tasks) Unsubscribe(*child);
    Tasks.clear();
  }

  TaskEvent& OnChildStart() {
    if (!InnerOnChildStart) {
      InnerOnChildStart = detail::EventShelf<TaskEvent>::Take();
      for (const auto& child : Tasks) child->OnTaskStart().AddListener(ChildStartListener());
    }
    return *InnerOnChildStart;
  }

  TaskEvent& OnChildFinished() {
    if (!InnerOnChildFinished) {
      InnerOnChildFinished = detail::EventShelf<TaskEvent>::Take();
      for (const auto& child : Tasks) child->OnTaskFinished().AddListener(ChildFinishedListener());
    }
    return *InnerOnChildFinished;
  }

  ProgressEvent& OnProgressChanged() override {
    const bool created = this->CreatedOnProgressChanged() == nullptr;
    ProgressEvent& event = ZbTaskBase::OnProgressChanged();
    if (created) {
      for (const auto& child : Tasks) child->OnProgressChanged().AddListener(ProgressListener());
    }
    return event;
  }

 protected:
  ZbTaskContainer() { Tasks.reserve(kInitialCapacity); }

  virtual void HandleOnChildStart(ZbTaskBase& child) { detail::RaiseHeld(InnerOnChildStart, child); }
  virtual void HandleOnChildFinished(ZbTaskBase& child) { detail::RaiseHeld(InnerOnChildFinished, child); }

  // Appends without touching the child's source, subscribing it to the container's existing events.
  void AppendChild(std::shared_ptr<ZbTaskBase> child) {
    if (this->CreatedOnProgressChanged()) child->OnProgressChanged().AddListener(ProgressListener());
    if (InnerOnChildStart) child->OnTaskStart().AddListener(ChildStartListener());
    if (InnerOnChildFinished) child->OnTaskFinished().AddListener(ChildFinishedListener());
    Tasks.push_back(std::move(child));
  }

  // At the end of every run: drops the child events, and withdraws the container from children
  // that are still running, so that they never call back into a container that may be gone.
  void OnClean() override {
    detail::DropEvent(InnerOnChildStart);
    detail::DropEvent(InnerOnChildFinished);
    for (const auto& child : Tasks) Unsubscribe(*child);
  }

 private:
  static constexpr std::size_t kInitialCapacity = 32;

  Base::ZbAction<ZbTaskBase&> ChildStartListener() { return {this, &ZbTaskContainer::HandleOnChildStart}; }
  Base::ZbAction<ZbTaskBase&> ChildFinishedListener() { return {this, &ZbTaskContainer::HandleOnChildFinished}; }
  Base::ZbAction<ZbTaskBase&, float> ProgressListener() { return {this, &ZbTaskContainer::HandleProgress}; }

  void HandleProgress(ZbTaskBase& child, float progress) {
    (void)child;
    float weighted = 0.0f;
    float weights = 0.0f;
    for (const auto& task : Tasks) {
      weighted += task->Progress() * static_cast<float>(task->Weight);
      weights += static_cast<float>(task->Weight);
    }
    this->SetProgress(weights > 0.0f ? weighted / weights : 0.0f);
    this->RaiseProgressChanged(progress);
  }

  void Unsubscribe(ZbTaskBase& child) {
    RemoveIfListening(child.CreatedOnTaskStart(), ChildStartListener());
    RemoveIfListening(child.CreatedOnTaskFinished(), ChildFinishedListener());
    RemoveIfListening(child.CreatedOnProgressChanged(), ProgressListener());
  }

  template <class Event, class Listener>
  static void RemoveIfListening(Event* event, const Listener& listener) {
    if (event && event->HasListener(listener)) event->RemoveListener(listener);
  }

  std::shared_ptr<TaskEvent> InnerOnChildStart;
  std::shared_ptr<TaskEvent> InnerOnChildFinished;
};

}  // namespace Zorbel::Task
