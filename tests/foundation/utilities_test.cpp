// ZbUtilities: list helpers, one pose of a clip, curve progress, unclamped lerp and alpha.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/zb_exception.h"
#include "foundation/zb_utilities.h"
#include "platform/engine.h"

using Zorbel::Base::ZbException;
using Zorbel::Base::ZbUtilities;
using namespace Zorbel::Platform;

TEST(ZbUtilitiesTest, ListHelpersTreatMissingAndEmptyAlike) {
  const std::vector<std::string> names{"a", "b", "c"};
  const std::vector<std::string> none;
  // A bare nullptr says nothing about the element type, so the template argument has to be given.
  EXPECT_TRUE(ZbUtilities::IsNullOrEmpty<int>(nullptr));
  EXPECT_TRUE(ZbUtilities::IsNullOrEmpty(&none));
  EXPECT_FALSE(ZbUtilities::IsNullOrEmpty(&names));
  EXPECT_EQ(ZbUtilities::First(names), "a");
  EXPECT_EQ(ZbUtilities::Last(names), "c");
  // With no element to return, the helpers give the default value of the element type: an empty
  // string here and 0 for int below.
  EXPECT_EQ(ZbUtilities::First(none), "");
  EXPECT_EQ(ZbUtilities::Last<int>(nullptr), 0);
}

TEST(ZbUtilitiesTest, CurveProgressScalesByTheKeySpanWithoutTheFirstKeyTime) {
  // A missing curve and one without keys both count as progress 0, so callers need no check of
  // their own.
  EXPECT_EQ(ZbUtilities::GetCurveProgress(nullptr, 0.5f), 0.0f);
  const AnimationCurve empty;
  EXPECT_EQ(ZbUtilities::GetCurveProgress(&empty, 0.5f), 0.0f);
  const AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f);
  // The keys span 2 seconds, so progress 0.5 is evaluated at time 1, halfway up to 10.
  EXPECT_FLOAT_EQ(ZbUtilities::GetCurveProgress(&line, 0.5f), 5.0f);
  // Keys from 1 to 3: the span is 2, evaluated at 2 * 0.5 = 1, i.e. at the first key.
  const AnimationCurve shifted = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 10.0f);
  // Adding the first key's time would evaluate at 2 and give 5, so this value pins the formula
  // down.
  EXPECT_FLOAT_EQ(ZbUtilities::GetCurveProgress(&shifted, 0.5f), 0.0f);
}

TEST(ZbUtilitiesTest, LerpIsUnclampedAndSetAlphaKeepsTheColour) {
  // 10 * 1.5 = 15 and -4 * 1.5 = -6; a clamped lerp would stop at (10, -4).
  EXPECT_EQ(ZbUtilities::ZbLerp({0, 0}, {10, -4}, 1.5f), Vector2(15, -6));
  EXPECT_EQ(ZbUtilities::SetAlpha(Color(0.1f, 0.2f, 0.3f, 1.0f), 0.25f), Color(0.1f, 0.2f, 0.3f, 0.25f));
}

TEST(ZbUtilitiesTest, SetProgressShowsOnePoseAndHoldsIt) {
  Engine engine;
  GameObject& object = engine.scene().CreateGameObject("Banner");
  Animation& animation = object.AddComponent<Animation>();
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "slide";
  // The empty path binds the curve to the object that carries the animation. X runs from 0 to 100
  // in one second, so a progress of 0.25 reads as 25.
  clip->bindings.push_back({"", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 100.0f)});
  animation.AddClip(clip);

  ZbUtilities::SetProgress(animation, "slide", 0.25f);
  EXPECT_FLOAT_EQ(object.transform().localPosition().x, 25.0f);
  // Half a second passes here; a clip playing on at normal speed would have moved X to about 75.
  for (int i = 0; i < 5; ++i) engine.Tick(0.1f);
  EXPECT_FLOAT_EQ(object.transform().localPosition().x, 25.0f) << "speed 0 holds the pose";
  EXPECT_THROW(ZbUtilities::SetProgress(animation, "missing", 0.5f), ZbException);
}
