// The name check of the shared helpers.
#include "profile/helpers.h"

namespace bs {

bool isAlphaNumeric(std::string_view strToCheck) {
    return std::all_of(strToCheck.begin(), strToCheck.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

}  // namespace bs
