#pragma once
// Shared pieces of the task runtime tests: an engine whose clock the test steps by hand, a journal
// that records the order of what happens, and a log back end that keeps what ZbLog reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/zb_log.h"
#include "platform/engine.h"
#include "tasks/tasks.h"

namespace Zorbel::Task {
inline void PrintTo(ZbTaskStatus status, std::ostream* out) { *out << ToString(status); }
}  // namespace Zorbel::Task

namespace tasks_test {

using namespace Zorbel::Task;
using Zorbel::Base::ZbException;

// Keeps every message logged through ZbLog.
class KeptLog : public Zorbel::Base::ZbLogInstance {
 public:
  void Log(const std::string& log) override { logs.push_back(log); }
  void Warning(const std::string& warning) override { warnings.push_back(warning); }
  void Error(const std::string& error) override { errors.push_back(error); }
  std::vector<std::string> logs, warnings, errors;
};

class TaskTest : public ::testing::Test {
 protected:
  TaskTest();
  ~TaskTest() override;

  // One frame of `seconds` unscaled time.
  void Frame(float seconds = 0.05f) { engine->Tick(seconds); }
  void Frames(int count, float seconds = 0.05f) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  int64_t FrameCount() const { return engine->clock().frameCount(); }

  void Note(std::string entry) { journal.push_back(std::move(entry)); }
  // Notes "<label> start" and "<label> finished <STATUS>" from the task's events.
  void Watch(ZbTaskBase& task, const std::string& label);

  // A task whose body is `body` (a lambda returning ZbAsync<T>, taking the cancellation source).
  template <class T, class Body>
  static std::shared_ptr<ZbTask<T>> MakeTask(Body body) {
    return std::make_shared<ZbTask<T>>(AsyncFunc<T>(std::move(body)));
  }

  std::filesystem::path dataFolder;
  std::unique_ptr<Zorbel::Platform::Engine> engine;
  std::shared_ptr<KeptLog> log = std::make_shared<KeptLog>();
  std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

}  // namespace tasks_test
