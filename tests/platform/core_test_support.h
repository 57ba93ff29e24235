#pragma once
// Shared fixture pieces for the engine core tests: an engine with its own data folder, and a
// component that records its life-cycle calls.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace core_test {

using namespace Zorbel::Platform;

// A fresh data folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
};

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
