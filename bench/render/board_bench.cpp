// The screens the game is heading for, drawn in software on one core:
// - the board-like scene: a 5 x 5 board of symbols pulsing in scale, 24 building-sized sprites,
//   about 900 particles and 60 UI elements (half of them texts), at 540 x 960 and at 1080 x 1920
//   (drawn at full size, and drawn at 540 x 960 and scaled up as a high-DPI software window is);
// - 30 coin counters whose numbers change every frame (only the counters are drawn); with argument 0
//   the numbers stay, so the difference between the two is what changing them costs.
#include "bench/render/render_fixture.h"

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/world/camera.h"
#include "platform/world/particle_system.h"
#include "platform/world/sprite_renderer.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace Zorbel::Platform;

GameObject& MakeCamera(Scene& scene) {
  GameObject& cameraObject = scene.CreateGameObject("camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  cameraObject.AddComponent<Camera>().orthographicSize = 4.8f;
  return cameraObject;
}

Canvas& MakeScaledCanvas(Scene& scene) {
  GameObject& canvasObject = scene.CreateGameObject("canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {540, 960};
  return canvas;
}

struct Board {
  std::vector<Transform*> symbols;

  void Build(Scene& scene) {
    MakeCamera(scene);
    const std::string keys = "1234567890ABCVWX";
    for (int i = 0; i < 25; ++i) {  // the 5 x 5 board, 0.9 units a cell
      GameObject& object = scene.CreateGameObject("symbol");
      object.transform().SetPosition(
          {-1.8f + 0.9f * static_cast<float>(i % 5), -1.0f + 0.9f * static_cast<float>(i / 5), 0});
      SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
      renderer.sprite =
          &scene.engine().assets().sprites().Get(std::string("symbol_") + keys[static_cast<size_t>(i) % keys.size()]);
      renderer.sortingOrder = 2;
      symbols.push_back(&object.transform());
    }
    for (int i = 0; i < 24; ++i) {  // the park: buildings of four types and several levels
      GameObject& object = scene.CreateGameObject("building");
      object.transform().SetPosition({-2.2f + 0.9f * static_cast<float>(i % 6),
                                      -4.2f + 0.8f * static_cast<float>(i / 6) + (i / 6 >= 2 ? 5.8f : 0.0f), 0});
      SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
      renderer.sprite = &scene.engine().assets().sprites().Get("building_" + std::to_string(1 + i % 4) + "_" +
                                                               std::to_string(1 + i % 10));
      renderer.flipX = i % 3 == 0;
    }
    const char* pictures[3] = {"particle_spark", "particle_coin", "particle_dot"};
    for (int i = 0; i < 3; ++i) {  // three emitters of 300 particles each
      GameObject& sparks = scene.CreateGameObject("sparks");
      sparks.transform().SetPosition({-1.5f + 1.5f * static_cast<float>(i), 0, 0});
      ParticleSystem& system = sparks.AddComponent<ParticleSystem>();
      system.maxParticles = 300;
      system.rateOverTime = 300;
      system.startLifetime = 1.2f;
      system.startSizeMin = 0.08f;
      system.startSizeMax = 0.16f;
      system.shape = ParticleSystem::ShapeType::Circle;
      system.radius = 1.5f;
      ParticleSystemRenderer* look = sparks.GetComponent<ParticleSystemRenderer>();
      if (!look) look = &sparks.AddComponent<ParticleSystemRenderer>();
      look->sprite = &scene.engine().assets().sprites().Get(pictures[i]);
      look->sortingOrder = 5;
    }
    Canvas& canvas = MakeScaledCanvas(scene);
    for (int i = 0; i < 60; ++i) {
      GameObject& element = scene.CreateGameObject("element", &canvas.gameObject());
      RectTransform& rect = element.AddComponent<RectTransform>();
      rect.SetAnchors({0, 1}, {0, 1});
      rect.SetSizeDelta({120, 40});
      rect.SetAnchoredPosition({70.0f + 135.0f * static_cast<float>(i % 4),
                                -25.0f - 44.0f * static_cast<float>(i / 4) - (i >= 32 ? 260.0f : 0.0f)});
      if (i % 2 == 0) {
        element.AddComponent<Image>().sprite = &scene.engine().assets().sprites().Get("ui_button");
      } else {
        Text& text = element.AddComponent<Text>();
        text.SetText("Level " + std::to_string(i));
        text.fontSize = 20;
        text.alignment = TextAnchor::MiddleCenter;
      }
    }
  }

  // The symbols breathe between 0.9 and 1.1 of their size, each a little out of step.
  void Pulse(int64_t frame) {
    for (size_t i = 0; i < symbols.size(); ++i) {
      float s = 1.0f + 0.1f * std::sin(static_cast<float>(frame) * 0.1f + static_cast<float>(i));
      symbols[i]->SetLocalScale({s, s, 1});
    }
  }
};

void BM_RenderBoardScene(benchmark::State& state) {
  zorbel_bench::RenderRig rig(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Board board;
  rig.Measure(
      state, "Board", [&](Scene& scene) { board.Build(scene); }, [&](int64_t frame) { board.Pulse(frame); });
}
BENCHMARK(BM_RenderBoardScene)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// A 1080 x 1920 high-DPI window drawn in software: the frame at 540 x 960, scaled up once.
void BM_RenderBoardSceneScaledUp(benchmark::State& state) {
  zorbel_bench::RenderRig rig(1080, 1920, 540, 960);
  Board board;
  rig.Measure(
      state, "Board", [&](Scene& scene) { board.Build(scene); }, [&](int64_t frame) { board.Pulse(frame); });
}
BENCHMARK(BM_RenderBoardSceneScaledUp)->Unit(benchmark::kMillisecond);

void BM_RenderChangingCoinCounters(benchmark::State& state) {
  zorbel_bench::RenderRig rig(540, 960);
  std::vector<Text*> counters;
  auto build = [&](Scene& scene) {
    GameObject& cameraObject = MakeCamera(scene);
    cameraObject.GetComponent<Camera>()->clearFlags = Camera::ClearFlags::Nothing;
    Canvas& canvas = MakeScaledCanvas(scene);
    for (int i = 0; i < 30; ++i) {
      GameObject& element = scene.CreateGameObject("coins", &canvas.gameObject());
      RectTransform& rect = element.AddComponent<RectTransform>();
      rect.SetAnchors({0, 1}, {0, 1});
      rect.SetSizeDelta({160, 36});
      rect.SetAnchoredPosition(
          {90.0f + 180.0f * static_cast<float>(i % 3), -30.0f - 40.0f * static_cast<float>(i / 3)});
      Text& text = element.AddComponent<Text>();
      text.fontSize = 24;
      text.alignment = TextAnchor::MiddleRight;
      counters.push_back(&text);
    }
  };
  char digits[32];
  const bool changing = state.range(0) != 0;  // 0: the same numbers every frame, for the floor
  auto tick = [&](int64_t frame) {
    if (!changing) frame = 0;
    for (size_t i = 0; i < counters.size(); ++i) {
      int length = std::snprintf(digits, sizeof digits, "%lld",
                                 static_cast<long long>(100000 + frame * 37 + static_cast<int64_t>(i) * 1013));
      counters[i]->SetText(std::string_view(digits, static_cast<size_t>(length)));
    }
  };
  rig.Measure(state, "Counters", build, tick);
}
BENCHMARK(BM_RenderChangingCoinCounters)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
