// 100 spins in a row against the embedded backend (SQLite in a fresh data folder), each sent in
// the frame the previous one was answered, with frames paced at 60 Hz as the windowed game paces
// them. Reports the worst and the mean main-thread frame time (the frame's tick, without the wait
// for the next frame) and the frames the 100 spins took.
#include "online/sdk/backend_client.h"
#include "online/sdk/embedded_transport.h"
#include "platform/engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace Zorbel::Platform;
using Clock = std::chrono::steady_clock;

void BM_EmbeddedBackendSpinsInARow(benchmark::State& state) {
  auto folder = std::filesystem::temp_directory_path() / "zorbel-bench-embedded";
  for (auto _ : state) {
    std::filesystem::remove_all(folder);
    EngineSettings settings;
    settings.dataFolder = folder;
    settings.seed = 1;
    Engine engine(settings);
    auto backend = EmbeddedTransport::OpenBackend(folder / "backend.db", ZORBEL_CONTENT_DIR);
    BackendClient client(std::make_unique<EmbeddedTransport>(engine, backend), "ZorbelTitle");
    bool loggedIn = false;
    client.LoginWithAndroidDeviceID(
        "bench-device", true, [&](const LoginResult&) { loggedIn = true; }, [](const BackendError&) {});
    for (int i = 0; i < 600 && !loggedIn; ++i) engine.Tick(1.0f / 60);

    int sent = 0, answered = 0, refused = 0;
    bool waiting = false;
    double worst = 0, total = 0;
    int frames = 0;
    const auto frameTime = std::chrono::microseconds(16667);
    while (answered < 100 && frames < 100000) {
      auto start = Clock::now();
      if (!waiting && sent < 100) {
        waiting = true;
        ++sent;
        client.ExecuteFunction(
            "doSpin", {{"noOfSpinsBet", 1}}, [&](const nlohmann::json&) { ++answered, waiting = false; },
            [&](const BackendError&) { ++answered, ++refused, waiting = false; });
      }
      engine.Tick(1.0f / 60);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      worst = std::max(worst, ms);
      total += ms;
      ++frames;
      std::this_thread::sleep_until(start + frameTime);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = total / std::max(1, frames);
    state.counters["frames"] = frames;
    state.counters["refused_spins"] = refused;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EmbeddedBackendSpinsInARow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
