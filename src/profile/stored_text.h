// The text forms in which the profile keeps booleans, 64-bit numbers and the progress float.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bs {

// "True" / "False" on write; any letter case, with surrounding blanks, on read.
std::string boolText(bool value);
std::optional<bool> parseBoolText(std::string_view text);

// Plain decimal; an optional sign on read. Out-of-range or non-numeric text gives nothing.
std::string int64Text(std::int64_t value);
std::optional<std::int64_t> parseInt64Text(std::string_view text);

// The shortest text that reads back as the same float; only finite values parse.
std::string floatText(float value);
std::optional<float> parseFloatText(std::string_view text);

}  // namespace bs
