#include "tests/tasks/task_test_support.h"

#include <unistd.h>

namespace tasks_test {

TaskTest::TaskTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dataFolder = std::filesystem::temp_directory_path() /
               ("zorbel-tasks-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
  Zorbel::Platform::EngineSettings settings;
  settings.dataFolder = dataFolder;
  settings.seed = 1;
  engine = std::make_unique<Zorbel::Platform::Engine>(settings);
  Zorbel::Base::ZbLog::Init(log);
}

TaskTest::~TaskTest() {
  Zorbel::Base::ZbLog::Init(nullptr);
  engine.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
}

void TaskTest::Watch(ZbTaskBase& task, const std::string& label) {
  task.OnTaskStart().AddListener(
      Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable([this, label](ZbTaskBase&) { Note(label + " start"); }));
  task.OnTaskFinished().AddListener(Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable(
      [this, label](ZbTaskBase& t) { Note(label + " finished " + ToString(t.Status())); }));
}

}  // namespace tasks_test
