#pragma once
// Work that must be finished before the process ends after a quit: requests still on their way to the
// backend (the park's building actions). Their owners add a count of what they still hold; after the
// quit notice the runner keeps ticking the engine (so answers arrive and queues move on) until every
// count is zero or the deadline passes, and logs which of the two ended the wait.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace Zorbel::Platform {

class Engine;

class QuitWork {
 public:
  // `what` names one unit of the work in the log ("park action"); `pending` answers how many are
  // left. Answers an id for Remove.
  int Add(std::string what, std::function<std::size_t()> pending);
  void Remove(int id);
  std::size_t Pending() const;
  // What is left, for the log: "2 park action(s)", several owners joined by ", ".
  std::string Describe() const;

 private:
  struct Entry {
    std::string What;
    std::function<std::size_t()> Pending;
  };
  std::map<int, Entry> _entries;
  int _nextId = 1;
};

struct QuitWaitSettings {
  std::chrono::milliseconds deadline{5000};
  float step = 1.0f / 60.0f;                   // game time of one tick
  std::chrono::milliseconds tickInterval{16};  // wall time between ticks
};

// After the quit notice: ticks `engine` until its application's QuitWork has nothing pending or the
// deadline passes. Logs what it waits for and how the wait ended; answers whether everything finished.
bool FinishQuitWork(Engine& engine, const QuitWaitSettings& settings = {});
// How a run ends: raises the quit notice (once), then FinishQuitWork.
bool QuitAndFinishWork(Engine& engine, const QuitWaitSettings& settings = {});

}  // namespace Zorbel::Platform
