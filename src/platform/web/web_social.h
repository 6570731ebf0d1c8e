// The social login in the browser: the network's login page in a popup, with PKCE, against the
// login and token addresses of the settings ("social.login_url", "social.token_url"); the
// graph over HTTP ("social.graph").
#pragma once

#include "platform/headless/headless.h"

namespace bs::platform {

class WebSocial : public OfflineSocial {};

}  // namespace bs::platform
