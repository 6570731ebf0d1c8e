// The backend's session tokens: the servers' shared token code, under the backend's names.
#pragma once

#include "common/session_token.h"

namespace bs::backend {
using servers::bearerToken;
using servers::issueSessionToken;
using servers::randomSecret;
using servers::verifySessionToken;
}  // namespace bs::backend
