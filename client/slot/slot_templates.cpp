#include "slot/slot_templates.h"

#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "slot/bird_spawner.h"
#include "slot/symbol.h"
#include "slot/symbol_effects.h"

namespace SlotTemplates {
namespace {

using namespace Zorbel::Platform;

std::string SpecialName(char key) { return std::string(PLAIN_SYMBOL) + "_" + key; }

void BuildSymbol(GameObject& root, float size, const Sprite* picture, bool animated) {
  auto& rect = root.AddComponent<RectTransform>();
  rect.SetSizeDelta({size, size});
  auto& image = root.AddComponent<Image>();
  image.sprite = picture;
  image.preserveAspect = true;
  image.raycastTarget = false;
  auto& symbol = root.AddComponent<Symbol>();
  symbol._isAnimated = animated;
  auto& effects = root.AddComponent<SymbolEffects>();
  effects.Bind(symbol);
  if (picture) effects.BurstColour = picture->fill;
}

}  // namespace

void Register(Engine& engine, float symbolSize) {
  engine.templates().Register(PLAIN_SYMBOL,
                              [symbolSize](GameObject& root) { BuildSymbol(root, symbolSize, nullptr, false); });
  for (const char* key = SPECIAL_KEYS; *key != 0; ++key) {
    const char k = *key;
    engine.templates().Register(SpecialName(k), [symbolSize, k](GameObject& root) {
      BuildSymbol(root, symbolSize, root.scene().engine().assets().sprites().Find(std::string("symbol_") + k), true);
    });
  }
  engine.templates().Register(SPARK_BURST, [](GameObject& root) {
    root.AddComponent<RectTransform>().SetSizeDelta({10.0f, 10.0f});
    for (int i = 0; i < 8; ++i) {
      GameObject& spark = root.scene().CreateGameObject("Spark", &root);
      spark.AddComponent<RectTransform>().SetSizeDelta({22.0f, 22.0f});
      auto& image = spark.AddComponent<Image>();
      image.sprite = root.scene().engine().assets().sprites().Find(i % 2 == 0 ? "particle_spark" : "particle_dot");
      image.raycastTarget = false;
    }
    root.AddComponent<SparkBurst>();
  });
  engine.templates().Register(BIRD, [](GameObject& root) {
    root.AddComponent<RectTransform>().SetSizeDelta({64.0f, 26.0f});
    auto& image = root.AddComponent<Image>();
    image.sprite = root.scene().engine().assets().sprites().Find("bird");
    image.raycastTarget = false;
    root.AddComponent<Bird>();
  });
}

Prefabs Build(Scene& scene) {
  auto make = [&scene](const std::string& name) {
    GameObject& prefab = scene.Instantiate(name);
    prefab.SetActive(false);
    return &prefab;
  };
  Prefabs prefabs;
  prefabs.Plain = make(PLAIN_SYMBOL);
  for (const char* key = SPECIAL_KEYS; *key != 0; ++key) prefabs.Special.push_back(make(SpecialName(*key)));
  prefabs.Burst = make(SPARK_BURST);
  prefabs.Bird = make(BIRD);
  for (GameObject* symbol : prefabs.Special) symbol->GetComponent<SymbolEffects>()->BurstPrefab = prefabs.Burst;
  prefabs.Plain->GetComponent<SymbolEffects>()->BurstPrefab = prefabs.Burst;
  return prefabs;
}

std::vector<SymbolData> Catalogue(const SpriteLibrary& sprites, const std::string& keys, const Prefabs& prefabs) {
  const std::string special = SPECIAL_KEYS;
  std::vector<SymbolData> catalogue;
  for (char key : keys) {
    SymbolData entry;
    entry.Key = key;
    entry.Visual = sprites.Find(std::string("symbol_") + key);
    entry.BlurVisual = sprites.Find(std::string("symbol_") + key + "_blur");
    if (auto at = special.find(key); at != std::string::npos && at < prefabs.Special.size()) {
      entry.Prefab = prefabs.Special[at];
    }
    catalogue.push_back(entry);
  }
  return catalogue;
}

}  // namespace SlotTemplates
