// Clip animations and easing curves: sampling, wrap modes, stopping, events and content clips.
#include "platform/animation/animation.h"
#include "platform/world/animation_curve.h"
#include "platform/animation/animator.h"
#include "platform/engine_log.h"
#include "platform/ui/canvas.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace desktop_test {
namespace {

// Checks easing curves by themselves, then clips played by Animation, then the named states of an
// Animator. A clip binds a property on an object to a curve; Tick moves the playing time on and
// the sampled values are written to the scene objects, where the tests read them. MoveClip
// supplies the usual clip, with x going from 0 to 10 in one second, so x is ten times the time
// within the clip. A clip or state has to be added before it can be played by name.
TEST(AnimationCurve, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
  // From value 0 at time 0 to value 4 at time 2, so halfway gives 2. Outside the keys the nearest
  // end value holds; the line is not extended.
  AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(linear.Evaluate(1), 2);
  EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(linear.Evaluate(3), 4);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
  EXPECT_GT(ease.Evaluate(0.9f), 0.9f);  // slow stop
  // Steep tangents overshoot: curves may leave 0..1.
  AnimationCurve overshoot({{0, 0, 0, 0}, {0.7f, 1.2f, 0, 0}, {1, 1, 0, 0}});
  // At the middle key's own time the curve returns that key's value, with no limit at 1.
  EXPECT_FLOAT_EQ(overshoot.Evaluate(0.7f), 1.2f);
  // A curve without keys evaluates to 0 instead of failing.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  // Keys are kept in time order and the new key's index is returned: 0.5 falls between 0 and 0.7.
  EXPECT_EQ(overshoot.AddKey({0.5f, 3, 0, 0}), 1);
}

TEST(AnimationCurve, ReadsPresetsAndKeysAndRejectsBadContent) {
  EXPECT_FLOAT_EQ(AnimationCurve::FromJson("linear").Evaluate(0.25f), 0.25f);
  auto keyed = AnimationCurve::FromJson(nlohmann::json::parse(R"([{"time":0,"value":1},{"time":2,"value":3,"in":1}])"));
  EXPECT_EQ(keyed.Length(), 2);
  EXPECT_FLOAT_EQ(keyed.Keys()[1].inTangent, 1);
  // Three kinds of refusal with the same exception type: an unknown preset, a key without a value,
  // and JSON that is neither a preset name nor a list of keys.
  EXPECT_THROW(AnimationCurve::FromJson("bouncy"), std::invalid_argument);
  EXPECT_THROW(AnimationCurve::FromJson(nlohmann::json::parse(R"([{"time":0}])")), std::invalid_argument);
  EXPECT_THROW(AnimationCurve::FromJson(7), std::invalid_argument);
}

// Each call makes a new clip, so a test can add events to its own without affecting another.
std::shared_ptr<AnimationClip> MoveClip(WrapMode wrap) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "move";
  clip->wrapMode = wrap;
  clip->bindings.push_back({"", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 10)});
  return clip;
}

class EventLog : public Component, public IAnimationEventReceiver {
 public:
  // The name arrives as a view, so it is copied into a string that stays valid after the call.
  void OnAnimationEvent(std::string_view name) override { calls.emplace_back(name); }
  std::vector<std::string> calls;
};

TEST(Animation, PlaysAClipOnceToItsLastPoseAndStops) {
  EngineFixture f;
  GameObject& object = f.scene().CreateGameObject("mover");
  Animation& animation = object.AddComponent<Animation>();
  animation.AddClip(MoveClip(WrapMode::Once));
  EXPECT_FALSE(animation.Play("missing"));
  ASSERT_TRUE(animation.Play("move"));
  animation.Sample();  // the first pose at once
  EXPECT_FLOAT_EQ(object.transform().localPosition().x, 0);
  EXPECT_TRUE(animation.IsPlaying("move"));
  f.Tick(0.25f);
  EXPECT_NEAR(object.transform().localPosition().x, 2.5f, 1e-4f);
  f.Tick(0.5f);
  EXPECT_NEAR(object.transform().localPosition().x, 7.5f, 1e-4f);
  // The total is now 1.25 seconds, past the clip's end. The object gets the exact last pose,
  // playback stops, and the state's time goes back to 0 without moving the object back.
  f.Tick(0.5f);
  EXPECT_FLOAT_EQ(object.transform().localPosition().x, 10);
  EXPECT_FALSE(animation.isPlaying());
  EXPECT_FLOAT_EQ(animation["move"]->time, 0);
}

TEST(Animation, WrapModesAndSpeed) {
  struct Case {
    WrapMode wrap;
    float speed;
    float seconds;
    float expectedX;
    bool playing;
  };
  // After 1.25 seconds Loop is 0.25 into its second lap, giving 2.5, while PingPong is on its way
  // back at 0.75, giving 7.5. ClampForever holds the end and still counts as playing, unlike Once.
  // Speed 2 for 0.25 seconds reaches 0.5, and at speed 0 even Once never ends.
  const Case cases[] = {
      {WrapMode::Loop, 1, 1.25f, 2.5f, true},         {WrapMode::PingPong, 1, 1.25f, 7.5f, true},
      {WrapMode::ClampForever, 1, 3.0f, 10.0f, true}, {WrapMode::Once, 2, 0.25f, 5.0f, true},
      {WrapMode::Once, 0, 5.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    EngineFixture f;
    GameObject& object = f.scene().CreateGameObject("mover");
    Animation& animation = object.AddComponent<Animation>();
    animation.AddClip(MoveClip(c.wrap));
    animation.Play("move");
    animation["move"]->speed = c.speed;
    // Steps of 0.125 add up exactly in a float, and the small margin keeps the loop from running
    // one step too many.
    for (float t = 0; t < c.seconds - 1e-4f; t += 0.125f) f.Tick(0.125f);
    EXPECT_NEAR(object.transform().localPosition().x, c.expectedX, 1e-3f) << static_cast<int>(c.wrap);
    EXPECT_EQ(animation.isPlaying(), c.playing) << static_cast<int>(c.wrap);
  }
}

TEST(Animation, PlayingAnotherClipStopsTheFirstAndStopRewinds) {
  EngineFixture f;
  GameObject& object = f.scene().CreateGameObject("mover");
  Animation& animation = object.AddComponent<Animation>();
  animation.AddClip(MoveClip(WrapMode::Loop));
  auto fade = std::make_shared<AnimationClip>();
  fade->name = "fade";
  fade->bindings.push_back({"", AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 1, 1, 2)});
  animation.AddClip(fade);
  // The first clip added becomes the default, and that is the one Play() starts when given no
  // name.
  EXPECT_EQ(animation.defaultClip, "move");
  EXPECT_EQ(animation.GetClipCount(), 2);
  animation.Play();
  f.Tick(0.5f);
  animation.Play("fade");
  EXPECT_FALSE(animation.IsPlaying("move"));
  EXPECT_FLOAT_EQ(animation["move"]->time, 0);
  f.Tick(0.5f);
  EXPECT_NEAR(object.transform().localScale().x, 1.5f, 1e-4f);
  // The fade clip has no curve for the position, so x stays at the 5 reached halfway through
  // "move", even though that clip's time was rewound.
  EXPECT_NEAR(object.transform().localPosition().x, 5.0f, 1e-4f);  // left where it was
  animation.Stop();
  EXPECT_FALSE(animation.isPlaying());
  EXPECT_FLOAT_EQ(animation["fade"]->time, 0);
}

TEST(Animation, AnimatesChildrenUiPropertiesAndTheActiveFlag) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RectTransform& panel = f.MakeRect(canvas.gameObject(), "panel", {100, 100});
  RectTransform& badge = f.MakeRect(panel.gameObject(), "badge", {10, 10});
  CanvasGroup& group = badge.gameObject().AddComponent<CanvasGroup>();
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "pop";
  // The path names a child of the object that carries the Animation, here the panel.
  clip->bindings.push_back({"badge", AnimatedProperty::AnchoredPositionY, AnimationCurve::Linear(0, 0, 1, 40)});
  clip->bindings.push_back({"badge", AnimatedProperty::CanvasGroupAlpha, AnimationCurve::Linear(0, 1, 1, 0)});
  // The flag is driven by a number: halfway, at 0.5, the badge still counts as active, and it
  // switches off when the curve reaches 0 at the end.
  clip->bindings.push_back({"badge", AnimatedProperty::Active, AnimationCurve({{0, 1, 0, 0}, {1, 0, 0, 0}})});
  Animation& animation = panel.gameObject().AddComponent<Animation>();
  animation.AddClip(clip);
  animation.Play("pop");
  f.Tick(0.5f);
  EXPECT_NEAR(badge.anchoredPosition().y, 20, 1e-3f);
  EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
  EXPECT_TRUE(badge.gameObject().activeSelf());
  f.Tick(0.5f);
  EXPECT_FALSE(badge.gameObject().activeSelf());
}

TEST(Animation, EventsFireOncePerPass) {
  EngineFixture f;
  GameObject& object = f.scene().CreateGameObject("mover");
  EventLog& log = object.AddComponent<EventLog>();
  Animation& animation = object.AddComponent<Animation>();
  auto clip = MoveClip(WrapMode::Loop);
  clip->events.push_back({0.5f, "Half"});
  // Placed exactly at the clip's end, where a loop wraps round, so it must fire neither twice nor
  // get lost.
  clip->events.push_back({1.0f, "End"});
  animation.AddClip(clip);
  animation.Play("move");
  f.Tick(0.25f);
  EXPECT_TRUE(log.calls.empty());
  f.Tick(0.5f);  // passes 0.5
  f.Tick(0.5f);  // passes 1.0
  // Time runs from 1.25 to 2.25 in a single tick, so both events are due and must arrive in time
  // order.
  f.Tick(1.0f);  // a whole lap: passes 1.5 and 2.0
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Half", "End", "Half", "End"}));
}

TEST(AnimationClip, ReadsContentAndNamesFaults) {
  auto json = nlohmann::json::parse(R"({
    "name": "bounce", "wrap": "ping_pong",
    "curves": [{"path": "icon", "property": "local_scale_y", "keys": "ease_in_out"}],
    "events": [{"time": 0.5, "function": "Land"}]})");
  AnimationClip clip = AnimationClip::FromJson(json);
  EXPECT_EQ(clip.name, "bounce");
  EXPECT_EQ(clip.wrapMode, WrapMode::PingPong);
  ASSERT_EQ(clip.bindings.size(), 1u);
  EXPECT_EQ(clip.bindings[0].property, AnimatedProperty::LocalScaleY);
  // The length comes from the curve: the preset's last key is at time 1, later than the event at
  // 0.5.
  EXPECT_FLOAT_EQ(clip.length(), 1.0f);
  json["curves"][0]["property"] = "wobble";
  // Caught by hand because the message matters too: it has to name both the clip and the bad
  // property so that the content can be found.
  try {
    AnimationClip::FromJson(json);
    FAIL() << "an unknown property must be refused";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("bounce"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("wobble"), std::string::npos);
  }
  EXPECT_THROW(AnimationClip::FromJson(nlohmann::json::parse(R"({"wrap": "once"})")), std::invalid_argument);
}

TEST(Animator, PlaysItsDefaultStateAndSwitchesByName) {
  EngineFixture f;
  GameObject& object = f.scene().CreateGameObject("gate");
  object.SetActive(false);
  Animator& animator = object.AddComponent<Animator>();
  // The last argument decides whether the state loops, and it wins over the clip's wrap mode: this
  // clip says Once, yet after 1.5 seconds it is in its second lap.
  animator.AddState("Idle", MoveClip(WrapMode::Once), true);
  auto drop = std::make_shared<AnimationClip>();
  drop->name = "drop";
  drop->bindings.push_back({"", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 2, -4)});
  animator.AddState("Drop", drop, false);
  // The states were added while the object was inactive; once it is active the default state is
  // current without a call to Play.
  object.SetActive(true);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Idle"));
  f.Tick(1.5f);
  EXPECT_NEAR(object.transform().localPosition().x, 5, 1e-4f);  // looping: half into the second lap
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo().normalizedTime, 1.5f, 1e-4f);

  animator.Play("Drop");
  animator.Advance(0);  // the new state's first pose at once
  EXPECT_FLOAT_EQ(object.transform().localPosition().y, 0);
  f.Tick(3.0f);
  EXPECT_FLOAT_EQ(object.transform().localPosition().y, -4);  // held at the end
  // Normalized time counts clip lengths and runs on past the end, even while the pose is held: 3
  // seconds / 2 seconds = 1.5.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo().normalizedTime, 1.5f, 1e-4f);
  animator.Play("Drop", 0, 1.0f);  // jump to the end
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo().normalizedTime, 1.0f, 1e-4f);

  // Has to exist before the call below so that the error is captured. An unknown state is logged,
  // not thrown, and the current state stays as it was.
  LogCapture capture;
  animator.Play("Fly");
  EXPECT_TRUE(capture.Has(LogLevel::Error, "Animator on gate has no state Fly."));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Drop"));
}

}  // namespace
}  // namespace desktop_test
