#pragma once
// Shared fixture pieces for the engine core tests: engine settings over a test's own data folder,
// and a component that records its life-cycle calls.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/temp_folder.h"

namespace core_test {

using namespace Zorbel::Platform;

using test_support::TempFolder;

EngineSettings SettingsIn(const TempFolder& folder, uint32_t seed = 7);

// Appends "<name>.<call>" to a shared journal for every life-cycle call.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>& journal, std::string label = "")
      : _journal(journal), _label(label.empty() ? gameObject().name() : std::move(label)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* call) { _journal.push_back(_label + "." + call); }
  std::vector<std::string>& _journal;
  std::string _label;
};

}  // namespace core_test
