// Whether the tests run in a sanitizer build, for the few tests that repeat a real-process
// scenario many times: under the sanitizers each run costs several times as much while more
// of the same runs find no more memory faults, so those tests do fewer of them there. The
// debug build always does the full count; BRIGHTSTAKE_FULL_REPEATS=1 asks for it under the
// sanitizers too.
#pragma once

#include <cstdlib>
#include <string_view>

namespace bs::testfiles {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// `full` normally; `sanitized` in a sanitizer build unless the full count is asked for.
inline int repeats(int full, int sanitized) {
    if (!kSanitizedBuild) return full;
    const char* all = std::getenv("BRIGHTSTAKE_FULL_REPEATS");
    return all && std::string_view(all) == "1" ? full : sanitized;
}

}  // namespace bs::testfiles
