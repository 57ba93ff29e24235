#pragma once
// The engine's worker threads: jobs handed to Run execute in order of arrival on one of a few
// threads, started on first use. Destroying the pool lets the running jobs finish, drops the ones
// not yet started and joins every thread, so no worker outlives the engine that owns the pool.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Zorbel::Platform {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads = 2);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Any thread. After shutdown began the job is dropped.
  void Run(std::function<void()> job);
  // Stops taking jobs, lets running ones finish, drops the waiting ones and joins the threads (not
  // from one of the pool's own jobs).
  void Shutdown();

 private:
  void Work();

  const std::size_t _size;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _jobs;
  std::vector<std::thread> _threads;
  bool _stopping = false;
};

}  // namespace Zorbel::Platform
