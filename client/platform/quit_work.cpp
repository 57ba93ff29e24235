/*
 * Keeps the engine ticking after a quit until registered owners report nothing left or a deadline
 * passes. No count is stored: Pending and Describe call the owners' callbacks anew, so progress
 * made inside Tick shows up at the next check. QuitAndFinishWork raises the quit notice before
 * waiting, so work that owners take on while handling it is still counted.
 */
#include "platform/quit_work.h"

#include <thread>

#include <fmt/format.h>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/engine_log.h"

namespace Zorbel::Platform {

int QuitWork::Add(std::string what, std::function<std::size_t()> pending) {
  const int id = _nextId++;
  _entries.emplace(id, Entry{std::move(what), std::move(pending)});
  return id;
}

// An unknown id erases nothing. An owner has to leave before whatever its callback captured goes
// away, since the callback runs at each count.
void QuitWork::Remove(int id) { _entries.erase(id); }

std::size_t QuitWork::Pending() const {
  std::size_t total = 0;
  for (const auto& [id, entry] : _entries) total += entry.Pending();
  return total;
}

std::string QuitWork::Describe() const {
  std::string text;
  for (const auto& [id, entry] : _entries) {
    const std::size_t count = entry.Pending();
    if (count == 0) continue;
    if (!text.empty()) text += ", ";
    text += fmt::format("{} {}(s)", count, entry.What);
  }
  return text;
}

bool FinishQuitWork(Engine& engine, const QuitWaitSettings& settings) {
  const QuitWork& work = engine.application().quitWork();
  if (work.Pending() == 0) return true;
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  Debug::Log(fmt::format("quit: waiting up to {:.1f} s for {} to reach the backend",
                         std::chrono::duration<double>(settings.deadline).count(), work.Describe()));
  // Game time advances by a fixed step whatever the wall clock says; with the defaults, 5000 ms
  // and 16 ms sleeps allow roughly 312 ticks.
  while (work.Pending() > 0 && Clock::now() - started < settings.deadline) {
    engine.Tick(settings.step);
    std::this_thread::sleep_for(settings.tickInterval);
  }
  const double waited = std::chrono::duration<double>(Clock::now() - started).count();
  if (work.Pending() == 0) {
    Debug::Log(fmt::format("quit: everything queued reached the backend after {:.1f} s", waited));
    return true;
  }
  Debug::LogWarning(fmt::format(
      "quit: gave up after {:.1f} s with {} not answered by the backend; the next start checks the park against it",
      waited, work.Describe()));
  return false;
}

bool QuitAndFinishWork(Engine& engine, const QuitWaitSettings& settings) {
  engine.application().Quit();
  return FinishQuitWork(engine, settings);
}

}  // namespace Zorbel::Platform
