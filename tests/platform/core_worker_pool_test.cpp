// The engine's worker threads: jobs run off the calling thread; shutting down joins the running
// job and drops the waiting ones.
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Zorbel::Platform::WorkerPool;

TEST(CoreWorkerPool, RunsJobsOffTheCallerAndShutdownJoinsTheRunningOneAndDropsTheRest) {
  WorkerPool pool(1);
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  std::atomic<int> ran{0};
  std::thread::id worker;
  pool.Run([&] {
    worker = std::this_thread::get_id();
    started = true;
    while (!release) std::this_thread::yield();
    ++ran;
  });
  pool.Run([&] { ++ran; });  // waits behind the first on the pool's one thread
  while (!started) std::this_thread::yield();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  pool.Shutdown();
  releaser.join();
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(ran, 1);         // the running job finished, the waiting one was dropped
  pool.Run([&] { ++ran; });  // after shutdown: dropped
  EXPECT_EQ(ran, 1);
}

}  // namespace
