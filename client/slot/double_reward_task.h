#pragma once
// The doubling of a mini game's win: shows the rewarded advert of `placementId` and, once it has been
// watched to the end, claims the doubling from the backend ("adsDoubleCoinRewardRequest"). The result
// is the extra coins the backend granted, or −1 when its answer has no "extraCoin" (nothing is added).
//
// The task fails (ZbException) when the advert task fails, when the advert does not finish ("ads
// finished with error Skipped/Failed/Timeout") or when no advert service exists; the mini game treats
// every failure as "no doubling". A claim that never answers keeps the task running. The claim's
// answer may arrive after the task was forgotten: it then changes nothing.
#include <memory>
#include <string>

#include "foundation/big_integer.h"
#include "tasks/zb_task.h"

namespace Zorbel::Ads {
class AdsManager;
}
namespace Zorbel::Online {
class IAds;
}

class DoubleRewardTask : public Zorbel::Task::ZbTask<Zorbel::Base::BigInteger> {
 public:
  // `ads` may be null (no advert service: the task fails); `backend` must outlive the task.
  DoubleRewardTask(std::string placementId, std::shared_ptr<Zorbel::Ads::AdsManager> ads,
                   Zorbel::Online::IAds& backend);

 protected:
  Zorbel::Task::ZbAsync<Zorbel::Base::BigInteger> Main() override;

 private:
  std::string _placementId;
  std::shared_ptr<Zorbel::Ads::AdsManager> _ads;
  Zorbel::Online::IAds& _backend;
  // Shared with the claim's callback, which may outlive the task.
  std::shared_ptr<Zorbel::Base::BigInteger> _doubleRewardCoins = std::make_shared<Zorbel::Base::BigInteger>();
};
