// The payout tables' home: every lookup and amount is inline in the header, so the settlement
// of a roll makes no call for them. This file keeps one check of the build's float evaluation
// compiled into the rules library even where no other file includes the header.
#include "rules/payouts.h"

namespace bs::rules {

static_assert(kPassOddsFactor[4] == 2.0f && kBuyFactor[4] == 1.95f, "the factor tables are single precision");

}  // namespace bs::rules
