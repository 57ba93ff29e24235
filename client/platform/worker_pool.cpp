#include "platform/worker_pool.h"

#include <algorithm>
#include <utility>

namespace Zorbel::Platform {

WorkerPool::WorkerPool(std::size_t threads) : _size(std::max<std::size_t>(1, threads)) {}

WorkerPool::~WorkerPool() { Shutdown(); }

void WorkerPool::Run(std::function<void()> job) {
  std::lock_guard lock(_mutex);
  if (_stopping) return;
  _jobs.push_back(std::move(job));
  // Threads start with the first jobs, up to the pool's size.
  if (_threads.size() < _size) _threads.emplace_back([this] { Work(); });
  _wake.notify_one();
}

void WorkerPool::Shutdown() {
  std::vector<std::thread> threads;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    dropped.swap(_jobs);
    threads.swap(_threads);
  }
  _wake.notify_all();
  for (std::thread& thread : threads) thread.join();
  // `dropped` goes here, outside the lock: a job's captures may run code when they are destroyed.
}

void WorkerPool::Work() {
  std::unique_lock lock(_mutex);
  while (true) {
    _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
    if (_stopping) return;
    std::function<void()> job = std::move(_jobs.front());
    _jobs.pop_front();
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
  }
}

}  // namespace Zorbel::Platform
