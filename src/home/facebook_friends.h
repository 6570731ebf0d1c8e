// The social network's friends reply as the boards and the gifts read it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bs {

struct FacebookC {
    std::string name;
    std::string id;
};

struct Facebookheader {
    std::vector<FacebookC> data;
};

// Nothing when the text is not an object with a `data` array; entries without an id are skipped.
std::optional<Facebookheader> readFacebookFriends(const std::string& rawJson);

}  // namespace bs
