/*
 * Shares one heap number between the coroutine and the backend's callback: the advert's outcome
 * decides whether the claim is sent, the callback stores the parsed amount, and the coroutine
 * looks at it once a frame.
 */
#include "slot/double_reward_task.h"

#include "foundation/zb_exception.h"
#include "foundation/zb_log.h"
#include "online/backend_interfaces.h"
#include "services/ads_manager.h"
#include "tasks/frame_update.h"
#include "tasks/task_extensions.h"

using Zorbel::Base::BigInteger;

namespace {

// The extra coins of a claim answer; −1 (logged) when it has none.
BigInteger ExtraCoins(const Zorbel::Online::JsonObject& answer) {
  BigInteger coins;
  if (answer.is_object() && answer.contains("extraCoin")) {
    const auto& cell = answer.at("extraCoin");
    // A string cell is taken without its quotes and another kind is dumped, so "250" and 250 both
    // parse as 250.
    if (BigInteger::TryParse(cell.is_string() ? cell.get<std::string>() : cell.dump(), coins)) return coins;
  }
  Zorbel::Base::ZbLog::Error("no double reward amount " + answer.dump());
  // Zero means no answer yet to the loop in Main, so a missing amount needs another value to end
  // the wait.
  return BigInteger(-1);
}

}  // namespace

DoubleRewardTask::DoubleRewardTask(std::string placementId, std::shared_ptr<Zorbel::Ads::AdsManager> ads,
                                   Zorbel::Online::IAds& backend)
    : _placementId(std::move(placementId)), _ads(std::move(ads)), _backend(backend) {}

Zorbel::Task::ZbAsync<BigInteger> DoubleRewardTask::Main() {
  if (!_ads) throw Zorbel::Base::ZbException("ads finished with error Failed");
  auto show = _ads->ShowAd(_placementId);
  co_await show;
  // Raises the advert task's own error before its result is read.
  Zorbel::Task::TaskExtensions::EnsureSuccess(*show);
  if (show->GetResult() != Zorbel::Ads::ShowAdResult::Finished) {
    throw Zorbel::Base::ZbException(std::string("ads finished with error ") +
                                    Zorbel::Ads::ShowAdResultName(show->GetResult()));
  }
  *_doubleRewardCoins = BigInteger(0);
  std::shared_ptr<BigInteger> coins = _doubleRewardCoins;
  _backend.ClaimDoubleReward(true, [coins](const Zorbel::Online::JsonObject& answer) { *coins = ExtraCoins(answer); });
  while (coins->IsZero()) co_await Zorbel::Task::FrameUpdate::NextUpdate();
  co_return *coins;
}
