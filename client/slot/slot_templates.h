#pragma once
// The templates of the slot screen's pooled pieces and the symbol catalogue drawn with the game's art:
// "SlotSymbol" (a plain symbol, dressed with the catalogue's pictures), one template per special symbol
// ("SlotSymbol_A" ... "SlotSymbol_X": bombs and collection symbols, each with its own picture) and
// "SlotSparkBurst" (the spark burst of clears and coin showers), "SlotMatchParticles" (small copies of
// a cleared symbol's picture thrown out of its cell: one particle material per symbol key, picked with
// ParticlesMatch::SetSymbol(MatchIndex(key)); the copy goes back to its pool when its particles die)
// and "SlotBird" (a decorative bird). Every symbol is a UI image of `symbolSize` board units with the
// symbol's reactions (symbol_effects.h) bound to its hooks; its clear burst has the symbol's own colour.
//
// Symbol pictures are "symbol_<key>" and "symbol_<key>_blur" of the art: each key has its own glyph
// (the digits also their own shape), so no symbol is told apart by colour alone.
#include <string>
#include <vector>

#include "slot/slot_types.h"

namespace Zorbel::Platform {
class Engine;
class GameObject;
class Scene;
class SpriteLibrary;
}  // namespace Zorbel::Platform

namespace SlotTemplates {

inline constexpr const char* PLAIN_SYMBOL = "SlotSymbol";
inline constexpr const char* SPARK_BURST = "SlotSparkBurst";
inline constexpr const char* BIRD = "SlotBird";
inline constexpr const char* SPECIAL_KEYS = "ABCVWX";
inline constexpr const char* MATCH_PARTICLES = "SlotMatchParticles";
// Every symbol key, in the order of the match particles' materials.
inline constexpr const char* SYMBOL_KEYS = "0123456789ABCVWX";
// The match particles' material index of `key` (-1 for a key without one).
int MatchIndex(char key);

// Registers the templates with the engine.
void Register(Zorbel::Platform::Engine& engine, float symbolSize);

// The template objects (built inactive in `scene`) that the view pools.
struct Prefabs {
  Zorbel::Platform::GameObject* Plain = nullptr;
  std::vector<Zorbel::Platform::GameObject*> Special;  // in the order of SPECIAL_KEYS
  Zorbel::Platform::GameObject* Burst = nullptr;
  Zorbel::Platform::GameObject* Bird = nullptr;
  Zorbel::Platform::GameObject* Match = nullptr;
};
Prefabs Build(Zorbel::Platform::Scene& scene);

// One catalogue entry per key of `keys` (in order), with its pictures; special keys name their template.
std::vector<SymbolData> Catalogue(const Zorbel::Platform::SpriteLibrary& sprites, const std::string& keys,
                                  const Prefabs& prefabs);

}  // namespace SlotTemplates
