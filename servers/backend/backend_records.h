// The JSON forms the game speaks: the session record's keys, and the payloads and envelopes
// of the replies, members in the game's order.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace bs::backend {

using Json = nlohmann::ordered_json;

// The session record's keys in the order the game writes them.
const std::vector<std::string>& sessionKeys();

// The account as the game's registration payload: the session keys, with `userid` and `id`
// as numbers, then wins and the login times. Keys never uploaded get the values of a new
// player. `token`, when given, is added last.
Json registerPayload(const Account& account, int offsetMinutes, const std::string& token = {});
// The same with the account's record already at hand (the one just stored), so it is not read back.
Json registerPayload(const Account& account, const Json& record, int offsetMinutes, const std::string& token);

// The account as one public board row: what every player may see (no e-mail).
Json dashboardPayload(const Account& account, int offsetMinutes);

Json giftPayload(const GiftRecord& gift);
Json feedbackPayload(const FeedbackRecord& message);

// {"message":..., "payload":..., "success":...}
Json envelope(std::string_view message, Json payload, bool success);

}  // namespace bs::backend
