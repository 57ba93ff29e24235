/*
 * Turns a JSON row of animation timings into a SlotMachineAnimationConfig. A table maps each
 * accepted name to a pointer to its field; FromRow looks up every item of the row there and lets
 * the field's type decide how the value is read. Plain numbers are read directly, while vectors
 * and lists go through Numbers, which splits comma-separated text. A bad name or value throws, so
 * the caller gets either a complete config or none.
 */
#include "slot/slot_types.h"

#include <map>
#include <sstream>
#include <string>
#include <variant>

#include "foundation/zb_exception.h"

namespace {

using Config = SlotMachineAnimationConfig;
using Member = std::variant<float Config::*, int Config::*, Zorbel::Platform::Vector2 Config::*,
                            std::vector<int> Config::*, std::vector<float> Config::*>;

// The members of a row, by name.
const std::map<std::string, Member>& Members() {
  // Built on the first call and reused afterwards. A new timing needs a line here, or FromRow
  // refuses its name as unknown. A field of a type outside the five in Member also needs an
  // alternative there and a matching branch in FromRow.
  static const std::map<std::string, Member> members = {
      {"ReelSpinSpeed", &Config::ReelSpinSpeed},
      {"ReelDropSpeed", &Config::ReelDropSpeed},
      {"ReelDropAcceleration", &Config::ReelDropAcceleration},
      {"DelayBeforeClear", &Config::DelayBeforeClear},
      {"DelayBeforeFirstMatch", &Config::DelayBeforeFirstMatch},
      {"DelayBeforeMatch", &Config::DelayBeforeMatch},
      {"DelayBeforeDrop", &Config::DelayBeforeDrop},
      {"DelayBeforeAreaExplosion", &Config::DelayBeforeAreaExplosion},
      {"DelayBeforeCrossExplosion", &Config::DelayBeforeCrossExplosion},
      {"DelayBeforeColourExplosion", &Config::DelayBeforeColourExplosion},
      {"DelayBetweenExplosions", &Config::DelayBetweenExplosions},
      {"DelayAfterClear", &Config::DelayAfterClear},
      {"ReelHorizontalSpacing", &Config::ReelHorizontalSpacing},
      {"ReelVerticalSpacing", &Config::ReelVerticalSpacing},
      {"DelayBeforeCoinsBurst", &Config::DelayBeforeCoinsBurst},
      {"DelayFixReelStopping", &Config::DelayFixReelStopping},
      {"DelayRangeReelStopping", &Config::DelayRangeReelStopping},
      {"ReelStoppingSpeedRange", &Config::ReelStoppingSpeedRange},
      {"DelayBeforePreCollection", &Config::DelayBeforePreCollection},
      {"DelayBeforeCollection", &Config::DelayBeforeCollection},
      {"DelayBeforeCollectionClear", &Config::DelayBeforeCollectionClear},
      {"DelayBetweenCollectionToFront", &Config::DelayBetweenCollectionToFront},
      {"DelayBeforeCollectionFrontAnimation", &Config::DelayBeforeCollectionFrontAnimation},
      {"DelayBetweenCollectionFrontAnimation", &Config::DelayBetweenCollectionFrontAnimation},
      {"CollectionSymbolFrontHold", &Config::CollectionSymbolFrontHold},
      {"DelayBetweenCollectionAward", &Config::DelayBetweenCollectionAward},
      {"AnimTimeLightsSwitching", &Config::AnimTimeLightsSwitching},
      {"AnimTimeSymbolsAbsorbed", &Config::AnimTimeSymbolsAbsorbed},
      {"AnimTimeSymbolsClear", &Config::AnimTimeSymbolsClear},
      {"AnimTimeMaxWin", &Config::AnimTimeMaxWin},
      {"DelayBeforeIntroMaxWinClear", &Config::DelayBeforeIntroMaxWinClear},
      {"DelayBeforeIntroBetClear", &Config::DelayBeforeIntroBetClear},
      {"DelayTotalCoinsCollection", &Config::DelayTotalCoinsCollection},
      {"DelayBetweenPicks", &Config::DelayBetweenPicks},
      {"DelayBeforeFinalResults", &Config::DelayBeforeFinalResults},
      {"AnimTimeFinalResults", &Config::AnimTimeFinalResults},
      {"DelayBeforeBetCalculations", &Config::DelayBeforeBetCalculations},
      {"AnimTimeFinalPlusBetResults", &Config::AnimTimeFinalPlusBetResults},
      {"DelayBeforeTapPrompt", &Config::DelayBeforeTapPrompt},
      {"DelayBeforeTransition", &Config::DelayBeforeTransition},
      {"RewardHoldTime", &Config::RewardHoldTime},
      {"CoinRewardParticleAmt", &Config::CoinRewardParticleAmt},
      {"CoinRewardRange", &Config::CoinRewardRange},
      {"SpinRewardParticleAmt", &Config::SpinRewardParticleAmt},
      {"SpinRewardRange", &Config::SpinRewardRange},
      {"RTPAnimThreshold", &Config::RTPAnimThreshold},
      {"DelayBeforeQuestReward", &Config::DelayBeforeQuestReward},
      {"IntervalMinBirdSpawn", &Config::IntervalMinBirdSpawn},
      {"IntervalMaxBirdSpawn", &Config::IntervalMaxBirdSpawn},
      {"HeightRangeBirdSpawn", &Config::HeightRangeBirdSpawn},
  };
  return members;
}

// Never returns, so callers can go on as if the value were good. The value is printed as JSON and
// text keeps its quotes, as in: slot animation timing RewardHoldTime: "x" is not a number.
[[noreturn]] void Fail(const std::string& name, const nlohmann::json& value, const char* expected) {
  throw Zorbel::Base::ZbException("slot animation timing " + name + ": " + value.dump() + " is not " + expected);
}

// "1,2.5" -> {1, 2.5}; also a single number.
std::vector<float> Numbers(const std::string& name, const nlohmann::json& value) {
  // A bare number counts as a list of one, so a row need not quote a single value.
  if (value.is_number()) return {value.get<float>()};
  if (!value.is_string()) Fail(name, value, "a comma-separated list of numbers");
  std::vector<float> numbers;
  std::stringstream stream(value.get<std::string>());
  // An empty text yields an empty list, and a trailing comma adds nothing: "1,2," gives two
  // numbers. An empty piece in the middle, as in "1,,2", reaches stof and is refused.
  for (std::string piece; std::getline(stream, piece, ',');) {
    try {
      std::size_t used = 0;
      // stof skips leading spaces, so "1, 2.5" works, and it reports in used how many characters
      // it read.
      numbers.push_back(std::stof(piece, &used));
      // stof stops quietly at the first character it cannot use. Only spaces may follow, so "2.5 "
      // passes and "2.5x" is refused.
      if (piece.find_first_not_of(' ', used) != std::string::npos) Fail(name, value, "a list of numbers");
    } catch (const std::logic_error&) {
      // stof throws invalid_argument for text that is no number and out_of_range for one too large
      // for a float. Both derive from logic_error and end here.
      Fail(name, value, "a comma-separated list of numbers");
    }
  }
  return numbers;
}

}  // namespace

SlotMachineAnimationConfig SlotMachineAnimationConfig::FromRow(const nlohmann::json& row) {
  // Starts from the field defaults, so an empty object returns them unchanged.
  Config config;
  if (!row.is_object()) Fail("row", row, "an object");
  for (const auto& item : row.items()) {
    // Named variables: clang cannot capture a structured binding in the lambda below.
    const std::string& name = item.key();
    const nlohmann::json& value = item.value();
    auto member = Members().find(name);
    if (member == Members().end()) throw Zorbel::Base::ZbException("slot animation timing " + name + " is unknown");
    // The visitor is compiled once for each pointer type in Member, and the alternative stored for
    // this name picks which copy runs. Each copy keeps only the branch that fits its field.
    std::visit(
        [&](auto pointer) {
          auto& target = config.*pointer;
          using Target = std::decay_t<decltype(target)>;
          if constexpr (std::is_same_v<Target, float> || std::is_same_v<Target, int>) {
            // Text is refused here even when it spells a number: a bare 1.5 passes, a quoted one
            // does not. Booleans are refused too.
            if (!value.is_number()) Fail(name, value, "a number");
            target = value.get<Target>();
          } else if constexpr (std::is_same_v<Target, Zorbel::Platform::Vector2>) {
            const auto numbers = Numbers(name, value);
            // "0,1" becomes the vector (0, 1). A bare number gives a list of one and is refused,
            // so both parts must be written out.
            if (numbers.size() != 2) Fail(name, value, "two numbers");
            target = {numbers[0], numbers[1]};
          } else {
            // The row's list replaces the default and is not appended to it, which matters as soon
            // as a list field has a default that is not empty.
            target.clear();
            // Elements are parsed as floats even for int lists, where the cast drops the fraction:
            // 2.7 is stored as 2.
            for (float number : Numbers(name, value))
              target.push_back(static_cast<typename Target::value_type>(number));
          }
        },
        member->second);
  }
  return config;
}
