#pragma once
// Shared pieces of the task runtime tests: an engine whose clock the test steps by hand, a journal
// that records the order of what happens, and a capture of what ZbLog reports.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tasks/tasks.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_engine.h"

namespace Zorbel::Task {
inline void PrintTo(ZbTaskStatus status, std::ostream* out) { *out << ToString(status); }
}  // namespace Zorbel::Task

namespace tasks_test {

using namespace Zorbel::Task;
using Zorbel::Base::ZbException;

class TaskTest : public ::testing::Test {
 protected:
  // One frame of `seconds` unscaled time.
  void Frame(float seconds = 0.05f) { engine->Tick(seconds); }
  void Frames(int count, float seconds = 0.05f) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  int64_t FrameCount() { return engine->engine().clock().frameCount(); }

  void Note(std::string entry) { journal.push_back(std::move(entry)); }
  // Notes "<label> start" and "<label> finished <STATUS>" from the task's events.
  void Watch(ZbTaskBase& task, const std::string& label);

  // A task whose body is `body` (a lambda returning ZbAsync<T>, taking the cancellation source).
  template <class T, class Body>
  static std::shared_ptr<ZbTask<T>> MakeTask(Body body) {
    return std::make_shared<ZbTask<T>>(AsyncFunc<T>(std::move(body)));
  }

  // A test may end the engine early (engine.reset()).
  std::unique_ptr<test_support::TestEngine> engine = std::make_unique<test_support::TestEngine>(1);
  test_support::LogCapture log;
  std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

}  // namespace tasks_test
