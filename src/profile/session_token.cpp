// The session token in the preference store.
#include "profile/session_token.h"

#include "engine/services.h"

namespace bs {

std::string SessionToken::get() {
    const engine::Preferences* prefs = engine::services().prefs;
    return prefs ? prefs->getString(kKey, "") : std::string();
}

void SessionToken::set(const std::string& token) {
    engine::Preferences* prefs = engine::services().prefs;
    if (!prefs) return;
    // An empty token deletes the key instead of storing an empty text. The flush below covers both
    // branches; without preferences the token is not kept.
    if (token.empty())
        prefs->deleteKey(kKey);
    else
        prefs->setString(kKey, token);
    prefs->flush();
}

}  // namespace bs
