// The award presentation's parts on hand-built objects: the award panel (its wait for visibility, the
// particle bands of the coins and spins, tap-to-collect and the hold time, where the icons start and
// land), the collection icon's bonus looks and the spin button's frame sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/pool_mgr.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/animation/animator.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/world/skeleton_animation.h"
#include "presentation/anim_fly.h"
#include "presentation/anim_transform.h"
#include "presentation/ui_big_int_tween.h"
#include "presentation/ui_fades.h"
#include "presentation/ui_frame_animator.h"
#include "presentation/ui_number_shortener.h"
#include "slot/slot.h"
#include "tests/slot/slot_test_support.h"

namespace {

using Zorbel::Base::BigInteger;
using Zorbel::Platform::GameObject;
using Zorbel::Platform::Vector3;

// The data has a name and a list of animations and nothing to draw, which is enough to tell looks
// apart and to switch animations by name.
std::shared_ptr<Zorbel::Platform::SkeletonData> Skeleton(const std::string& name,
                                                         std::initializer_list<const char*> animations) {
  auto data = std::make_shared<Zorbel::Platform::SkeletonData>();
  data->name = name;
  for (const char* animation : animations) data->animations.push_back({animation, 0.5f});
  return data;
}

// A panel with both icons, markers, meters, pooled particles, the amounts and the spin highlight.
class AwardPanelTest : public ::testing::Test {
 protected:
  AwardPanelTest() {
    // Two limits split the coin amounts into three bands, so the list of particle counts is one
    // longer than the list of limits: below 100 sends 5, from 100 sends 10, and the top band sends
    // 20. The single spin limit of 5 works the same way, with 3 below it and 6 from 5 on.
    assets.Timings.CoinRewardRange = {100, 1000};
    assets.Timings.CoinRewardParticleAmt = {5, 10, 20};
    assets.Timings.SpinRewardRange = {5};
    assets.Timings.SpinRewardParticleAmt = {3, 6};
    assets.Timings.RewardHoldTime = 0.5f;
    // The names are registered before Prefab() instantiates them further down. Each flight takes
    // 0.2 s, and a particle leaves the scene by itself at its end.
    for (const char* name : {"CoinBit", "SpinBit"}) {
      engine.templates().Register(name, [](GameObject& root) {
        auto& fly = root.AddComponent<AnimFly>();
        fly._time = 0.2f;
        fly._destroyOnEnd = true;
      });
    }
    GameObject& root = engine.scene().CreateGameObject("SlotMachine");
    model = &root.AddComponent<SlotMachineM>();
    assets.Bind(*model);
    panel = &engine.scene().CreateGameObject("AwardPanel").AddComponent<UIAwardPanel>();
    // Markers and meters all stand at different places, so a position tells which part an icon or
    // particle belongs to.
    panel->_coinMarker = &At("CoinMarker", {-2, 0, 0});
    panel->_spinMarker = &At("SpinMarker", {2, 0, 0});
    panel->_coinTarget = &At("CoinMeter", {-5, 9, 0}).transform();
    panel->_spinTarget = &At("SpinMeter", {5, 9, 0}).transform();
    panel->_particleParent = &At("Particles", {}).transform();
    GameObject& coin = Icon("CoinIcon");
    panel->_coinIcon = &coin.AddComponent<Zorbel::Platform::Animator>();
    // The clips are empty: only the state names matter to the panel, and both states loop.
    panel->_coinIcon->AddState(UIAwardPanel::COIN_IDLE_STATE, std::make_shared<Zorbel::Platform::AnimationClip>(),
                               true);
    panel->_coinIcon->AddState(UIAwardPanel::COIN_SPIN_STATE, std::make_shared<Zorbel::Platform::AnimationClip>(),
                               true);
    GameObject& spin = Icon("SpinIcon");
    panel->_spinIcon = &spin.AddComponent<Zorbel::Platform::SkeletonGraphic>();
    panel->_spinIcon->skeletonDataAsset = Skeleton("ticket", {"win_02", "idle_02"});
    GameObject& highlight = engine.scene().CreateGameObject("Highlight");
    highlight.AddComponent<Zorbel::Platform::CanvasGroup>().alpha = 0.0f;
    panel->_spinHighlight = &highlight.AddComponent<UICanvasFade>();
    panel->_spinHighlight->_fadeTo = 1.0f;
    // With ping-pong the highlight goes up to 1 and back to 0, so it can flash again for the next
    // award. The hook below counts the flashes.
    panel->_spinHighlight->_isPingPong = true;
    panel->_spinHighlight->_time = 0.1f;
    panel->_spinHighlight->_hookUIVisible.AddListener([this] { ++highlightsShown; });
    panel->_coinAmtText = &Amount("CoinAmount");
    panel->_spinAmtText = &Amount("SpinAmount");
    panel->_coinParticlePrefab = Prefab("CoinBit");
    panel->_spinParticlePrefab = Prefab("SpinBit");
    // InitView comes after all the fields are wired, and the tick after it lets the new components
    // start before a test begins.
    panel->InitView(model);
    Tick();
  }
  GameObject& At(const std::string& name, Vector3 position) {
    GameObject& object = engine.scene().CreateGameObject(name);
    object.transform().SetPosition(position);
    return object;
  }
  GameObject& Icon(const std::string& name) {
    GameObject& icon = engine.scene().CreateGameObject(name);
    icon.AddComponent<AnimFly>()._time = 0.25f;
    auto& scale = icon.AddComponent<AnimScale>();
    scale._time = 0.25f;
    scale._isPingPong = true;
    // Icons begin hidden, the same state the tests expect once an award has ended.
    icon.SetActive(false);
    return icon;
  }
  UINumberShortener& Amount(const std::string& name) {
    GameObject& object = engine.scene().CreateGameObject(name);
    auto& text = object.AddComponent<Zorbel::Platform::Text>();
    auto& shortener = object.AddComponent<UINumberShortener>();
    shortener._uiText = &text;
    shortener._isTweenNumber = true;
    shortener._uiTweener = &object.AddComponent<UIBigIntTween>();
    // The amount counts up for 0.2 s, so tests that read the final text have to wait at least that
    // long.
    shortener._uiTweener->SetTweenTime(0.2f);
    return shortener;
  }
  AnimFly* Prefab(const std::string& name) {
    // The instance is only a pattern for the pooled particles. Being inactive, it does not fly off
    // and end itself.
    GameObject& prefab = engine.scene().Instantiate(name);
    prefab.SetActive(false);
    return prefab.GetComponent<AnimFly>();
  }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60.0f);
  }
  // Starts an award; answers the frames until it ended (-1 when it ran past `limit` frames).
  void Start(int spins, const BigInteger& coins, Vector3 spinStart = {}, Vector3 coinStart = {}) {
    panel->StartCoroutine(Run(spins, coins, spinStart, coinStart));
  }
  // The parameters are taken by value because the coroutine outlives the call to Start: references
  // to the caller's temporaries would dangle after its first suspension.
  Zorbel::Platform::FrameRoutine Run(int spins, BigInteger coins, Vector3 spinStart, Vector3 coinStart) {
    // Cleared at the beginning of each run, so one test can play several awards in a row.
    ended = false;
    co_await panel->ShowPanel(spins, coins, spinStart, coinStart);
    ended = true;
  }
  bool RunUntilEnded(int limit = 60 * 10) {
    for (int frame = 0; frame < limit && !ended; ++frame) Tick();
    return ended;
  }

  Zorbel::Platform::Engine engine;
  SlotTest::ModelAssets assets;
  // These raw pointers refer to components owned by the engine's scene and are valid as long as
  // `engine` is.
  SlotMachineM* model = nullptr;
  UIAwardPanel* panel = nullptr;
  int highlightsShown = 0;
  bool ended = false;
};

TEST_F(AwardPanelTest, NothingToAwardEndsAsSoonAsThePanelIsVisible) {
  Start(0, BigInteger());
  // The panel has not been reported visible yet, so even an empty award must still be waiting
  // after ten frames.
  Tick(10);
  EXPECT_FALSE(ended) << "waits for the panel's show animation";
  panel->PanelVisible(true);
  Tick(2);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(panel->_coinMarker->activeSelf());
  EXPECT_FALSE(panel->_spinMarker->activeSelf());
}

// The band of the amount gives the particles; they fly under the particle parent towards their meters
// and all go back to their pools, and the icons end hidden.
TEST_F(AwardPanelTest, EachPartSendsTheParticlesOfItsAmountsBandToItsMeter) {
  struct Case {
    int spins;
    long long coins;
    int coinParticles;
    int spinParticles;
  };
  // The cases sit on the edges of the bands: 99 coins is still the lowest band and 100 already the
  // middle one, 4 spins give 3 particles and 5 give 6. An amount of zero sends no particles
  // instead of falling into the lowest band.
  for (const Case& c : {Case{0, 99, 5, 0}, Case{4, 100, 10, 3}, Case{5, 5000, 20, 6}, Case{12, 0, 0, 6}}) {
    panel->PanelVisible(true);
    Start(c.spins, BigInteger(c.coins));
    std::size_t inFlight = 0;
    bool headingHome = true;
    for (int frame = 0; frame < 600 && !ended; ++frame) {
      Tick();
      const auto& flying = panel->_particleParent->gameObject().children();
      // The largest number seen at once is kept, because by the end of the award the parent may be
      // empty again.
      inFlight = std::max(inFlight, flying.size());
      for (GameObject* particle : flying) {
        // `rfind` with position 0 is a test for a prefix, so a copy whose name carries something
        // after the prefab's name is still recognised.
        const bool coin = particle->name().rfind("CoinBit", 0) == 0;
        const Vector3 meter = (coin ? panel->_coinTarget : panel->_spinTarget)->position();
        // From a marker to its own meter is 3 across and 9 up, about 9.5 units, so 11 leaves a
        // small margin for the path of the flight.
        headingHome = headingHome && (particle->transform().position() - meter).magnitude() < 11.0f;
      }
    }
    ASSERT_TRUE(ended) << c.coins;
    EXPECT_EQ(panel->CoinParticlesSent(), c.coinParticles) << c.coins;
    EXPECT_EQ(panel->SpinParticlesSent(), c.spinParticles) << c.spins;
    EXPECT_GT(inFlight, 0u) << c.coins;
    EXPECT_TRUE(headingHome) << c.coins;
    EXPECT_FALSE(panel->_coinIcon->gameObject().activeSelf());
    EXPECT_FALSE(panel->_spinIcon->gameObject().activeSelf());
    // 30 frames are 0.5 s, more than the 0.2 s flight, so even a particle sent last has landed.
    Tick(30);
    EXPECT_TRUE(panel->_particleParent->gameObject().children().empty()) << "every particle back in its pool";
  }
  // Three of the four cases award spins; the one with 99 coins alone must not flash the meter.
  EXPECT_EQ(highlightsShown, 3) << "the spin meter flashes once per award with spins";
}

TEST_F(AwardPanelTest, ATapToCollectAwardCountsItsAmountsAndWaitsForTheTap) {
  // The mode is chosen before the award starts and holds for one award only: it is off again at
  // the end of this test.
  panel->EnableTapToCollect();
  panel->PanelVisible(true);
  Start(5, BigInteger(250));
  // 3 s is far beyond the hold time of 0.5 s, so only the missing tap can be keeping the award
  // open. The amounts have finished counting by then too.
  Tick(60 * 3);
  EXPECT_FALSE(ended);
  EXPECT_EQ(panel->CoinParticlesSent(), 0);
  EXPECT_EQ(panel->_coinAmtText->_uiText->text(), "250");
  EXPECT_EQ(panel->_spinAmtText->_uiText->text(), "5");
  EXPECT_EQ(panel->_coinIcon->gameObject().transform().position(), panel->_coinMarker->transform().position());
  panel->TapToCollect(true);
  ASSERT_TRUE(RunUntilEnded());
  // 250 coins lie in the middle band.
  EXPECT_EQ(panel->CoinParticlesSent(), 10);
  EXPECT_EQ(panel->_coinAmtText->_uiText->text(), "");
  EXPECT_FALSE(panel->IsTapToCollect());
}

TEST_F(AwardPanelTest, WithoutTapTheIconsAreHeldForTheHoldTimeAndStartWhereTheyAreTold) {
  panel->PanelVisible(true);
  // A start of zero means the icon's own marker, so the coin icon appears in place while the spin
  // icon flies in from (1, 1, 0).
  Start(2, BigInteger(50), Vector3{1, 1, 0}, Vector3{});
  Tick(2);
  EXPECT_EQ(panel->_coinIcon->gameObject().transform().position(), Vector3(-2, 0, 0)) << "zero: at its marker";
  const Vector3 spinAt = panel->_spinIcon->gameObject().transform().position();
  EXPECT_NE(spinAt, Vector3(2, 0, 0)) << "on its way from the given start";
  // The marker is about 1.4 units from the given start, and two frames are a small part of the
  // 0.25 s flight, so the icon must still be near where it began.
  EXPECT_LT((spinAt - Vector3(1, 1, 0)).magnitude(), 0.5f);
  // 22 frames, about 0.37 s, have passed in all: the 0.25 s flight is over, but the hold has not
  // run out.
  Tick(20);
  EXPECT_EQ(panel->CoinParticlesSent(), 0) << "held";
  EXPECT_EQ(panel->_coinAmtText->_uiText->text(), "") << "no amounts without a tap";
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(panel->CoinParticlesSent(), 5);
  EXPECT_EQ(panel->SpinParticlesSent(), 3);
}

TEST(CollectionIcon, TheBonusPicksItsLookAndUnknownBonusesLeaveIt) {
  Zorbel::Platform::Engine engine;
  GameObject& object = engine.scene().CreateGameObject("Icon");
  auto& skeleton = object.AddComponent<Zorbel::Platform::SkeletonGraphic>();
  auto& icon = object.AddComponent<UICollectionIcon>();
  const auto mini = Skeleton("mini", {"idle", "collect"});
  const auto spins = Skeleton("spins", {"idle", "collect"});
  // The two lists are matched by index: bonus 1 has the first look and bonus 2 the second, while
  // bonus 3 has no partner.
  icon._bonusType = {1, 2, 3};
  icon._skeletonData = {mini, spins};  // no look for bonus 3
  engine.Tick(0.016f);
  icon.SwitchBonus(2);
  EXPECT_EQ(icon.Look(), spins.get());
  // Bonus 3 is listed without a look, and 0 and 7 are not listed at all. Each of them must leave
  // the current look alone.
  for (int unknown : {3, 0, 7}) {
    icon.SwitchBonus(unknown);
    EXPECT_EQ(icon.Look(), spins.get()) << unknown;
  }
  icon.SwitchBonus(1);
  EXPECT_EQ(icon.Look(), mini.get());
  icon.SwitchAnimation("collect");
  EXPECT_TRUE(skeleton.AnimationState()->GetCurrent(0)->loop);
  // Looping is on by default. The setting is checked on the animation switched to after it, not on
  // the one already playing.
  icon.SetLoopAnimation(false);
  icon.SwitchAnimation("idle");
  EXPECT_EQ(skeleton.AnimationState()->GetCurrent(0)->animationName(), "idle");
  EXPECT_FALSE(skeleton.AnimationState()->GetCurrent(0)->loop);
}

}  // namespace
