/*
 * Registers the builder functions of the slot screen's pooled objects, makes inactive template
 * objects from them, and joins symbol keys to pictures and templates. Register comes first,
 * because Build instantiates by the names registered there, and Catalogue then needs the objects
 * Build returns. The symbol builders share one holder of effect prefabs, which is filled only at
 * the end of Build. Key order ties the parts together: special templates and particle materials
 * are found by a key's position in its key string.
 */
#include "slot/slot_templates.h"

#include <memory>
#include <string_view>

#include "foundation/pool_mgr.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "slot/bird_spawner.h"
#include "platform/world/particle_system.h"
#include "presentation/particles_components.h"
#include "slot/symbol.h"
#include "slot/symbol_effects.h"

namespace SlotTemplates {
namespace {

using namespace Zorbel::Platform;

// Key A gives SlotSymbol_A. Register and Build both take the name from here, so the two stay in
// step.
std::string SpecialName(char key) { return std::string(PLAIN_SYMBOL) + "_" + key; }

// Builds plain and special symbols alike. A plain one passes a null picture, so its image starts
// without a sprite and BurstColour keeps its default.
void BuildSymbol(GameObject& root, float size, const Sprite* picture, bool animated,
                 const std::shared_ptr<SymbolEffectPrefabs>& effectPrefabs) {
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
  // Only the pointer is copied, so prefabs entered in the holder later are also seen by symbols
  // built earlier.
  effects.Prefabs = effectPrefabs;
  if (picture) effects.BurstColour = picture->fill;
}

// A short burst of little symbol pictures in board units, falling as they fade.
void BuildMatchParticles(GameObject& root, float symbolSize,
                         const std::vector<std::shared_ptr<Zorbel::Platform::Material>>& materials) {
  root.AddComponent<RectTransform>().SetSizeDelta({symbolSize, symbolSize});
  auto& system = root.AddComponent<ParticleSystem>();
  system.loop = false;
  system.playOnAwake = false;
  system.duration = 0.1f;
  // With a zero rate the particles come from the burst entry alone, whose 7 stay within the cap of
  // 8.
  system.rateOverTime = 0.0f;
  system.bursts = {{0.0f, 7}};
  system.maxParticles = 8;
  system.shape = ParticleSystem::ShapeType::Circle;
  // Radius, speed and sizes are multiples of the symbol size, so the effect scales with the board:
  // a size of 100 gives a radius of 25, a speed of 240 and particles of 22 to 34.
  system.radius = symbolSize * 0.25f;
  system.startSpeed = symbolSize * 2.4f;
  system.startLifetime = 0.45f;
  system.startSizeMin = symbolSize * 0.22f;
  system.startSizeMax = symbolSize * 0.34f;
  system.gravityModifier = 0.6f;
  system.endSizeMultiplier = 0.4f;
  auto& renderer = *root.GetComponent<ParticleSystemRenderer>();  // made with the system
  auto& match = root.AddComponent<ParticlesMatch>();
  match._symbolsPSystem = &renderer;
  // The list must keep the order of SYMBOL_KEYS, since a material is picked by the number
  // MatchIndex returns.
  match._symbolsMat = materials;
  auto& stopped = root.AddComponent<ParticlesStoppedEventTrigger>();
  // The listener refers to the root it was built on and sits on a component of that root, so each
  // run of this builder hands back its own object.
  stopped._onParticlesStopped.AddListener([&root] { Zorbel::Pool::PoolMgr::Instance().Destroy(root); });
}

}  // namespace

// The result is the position in SYMBOL_KEYS: 0 gives 0, A gives 10, V gives 13 and X gives 15. A
// key such as Z gives -1, which is not a valid vector index.
int MatchIndex(char key) {
  const std::string_view keys = SYMBOL_KEYS;
  const auto at = keys.find(key);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The builders look up their sprites when they run, but the match materials are looked up during
// this call, so the symbol pictures must already be in the sprite library.
void Register(Engine& engine, float symbolSize) {
  // Filled by Build once the effect templates exist.
  auto effects = std::make_shared<SymbolEffectPrefabs>();
  engine.templates().Register(PLAIN_SYMBOL, [symbolSize, effects](GameObject& root) {
    BuildSymbol(root, symbolSize, nullptr, false, effects);
  });
  for (const char* key = SPECIAL_KEYS; *key != 0; ++key) {
    // The builder runs after the loop has moved on, so it captures the character by value and not
    // the moving pointer.
    const char k = *key;
    engine.templates().Register(SpecialName(k), [symbolSize, k, effects](GameObject& root) {
      BuildSymbol(root, symbolSize, root.scene().engine().assets().sprites().Find(std::string("symbol_") + k), true,
                  effects);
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
  // One material per symbol key (its picture), shared by every copy.
  std::vector<std::shared_ptr<Material>> materials;
  for (const char* key = SYMBOL_KEYS; *key != 0; ++key) {
    auto material = std::make_shared<Material>();
    material->name = std::string("symbol_") + *key;
    material->mainTexture = engine.assets().sprites().Find(material->name);
    materials.push_back(std::move(material));
  }
  // The lambda copies a list of shared pointers, so the materials outlive this call without being
  // duplicated.
  engine.templates().Register(
      MATCH_PARTICLES, [symbolSize, materials](GameObject& root) { BuildMatchParticles(root, symbolSize, materials); });
}

Prefabs Build(Scene& scene) {
  auto make = [&scene](const std::string& name) {
    GameObject& prefab = scene.Instantiate(name);
    prefab.SetActive(false);
    return &prefab;
  };
  Prefabs prefabs;
  prefabs.Plain = make(PLAIN_SYMBOL);
  // Pushed in the order of SPECIAL_KEYS, because Catalogue uses a key's position there as the
  // index into Special.
  for (const char* key = SPECIAL_KEYS; *key != 0; ++key) prefabs.Special.push_back(make(SpecialName(*key)));
  prefabs.Burst = make(SPARK_BURST);
  prefabs.Bird = make(BIRD);
  prefabs.Match = make(MATCH_PARTICLES);
  // Every symbol template shares one holder: setting it reaches the pooled copies as well.
  SymbolEffectPrefabs& effects = *prefabs.Plain->GetComponent<SymbolEffects>()->Prefabs;
  // The holder dates from Register, so a later Build points these same entries at its own objects.
  effects.Burst = prefabs.Burst;
  effects.Match = prefabs.Match;
  return prefabs;
}

// Keys are handled one by one: a repeated key gives a repeated entry, and an empty string gives an
// empty catalogue.
std::vector<SymbolData> Catalogue(const SpriteLibrary& sprites, const std::string& keys, const Prefabs& prefabs) {
  const std::string special = SPECIAL_KEYS;
  std::vector<SymbolData> catalogue;
  for (char key : keys) {
    SymbolData entry;
    entry.Key = key;
    entry.Visual = sprites.Find(std::string("symbol_") + key);
    entry.BlurVisual = sprites.Find(std::string("symbol_") + key + "_blur");
    // W is at position 4 of ABCVWX and takes Special[4]. A normal key is not found and keeps a
    // null Prefab, as does a special key beyond the end of a shorter Special list.
    if (auto at = special.find(key); at != std::string::npos && at < prefabs.Special.size()) {
      entry.Prefab = prefabs.Special[at];
    }
    catalogue.push_back(entry);
  }
  return catalogue;
}

}  // namespace SlotTemplates
