// The short money texts, computed on whole numbers so that halves round exactly
// (1005 is "1.01K", not the "1K" that a binary float would give).
#include "profile/money_text.h"

namespace bs {
namespace {

std::uint64_t magnitude(std::int64_t n) {
    return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// n divided by 1000 per step, at most two decimals rounded half away from zero, trailing
// zeros dropped, then the letter.
std::string scaled(std::int64_t n, int steps, char letter) {
    std::uint64_t hundredth = 1;
    for (int i = 0; i < 3 * steps - 2; ++i) hundredth *= 10;
    const std::uint64_t mag = magnitude(n);
    std::uint64_t hundredths = mag / hundredth;
    if ((mag % hundredth) * 2 >= hundredth) ++hundredths;

    std::string text = n < 0 ? "-" : "";
    text += std::to_string(hundredths / 100);
    const std::uint64_t decimals = hundredths % 100;
    if (decimals != 0) {
        text += '.';
        text += static_cast<char>('0' + decimals / 10);
        if (decimals % 10 != 0) text += static_cast<char>('0' + decimals % 10);
    }
    text += letter;
    return text;
}

}  // namespace

std::string ToKMB(std::int64_t num) {
    const std::uint64_t mag = magnitude(num);
    if (mag <= 999) return std::to_string(num);
    if (mag <= 999'999) return scaled(num, 1, 'K');
    if (mag <= 999'999'999) return scaled(num, 2, 'M');
    return scaled(num, 3, 'B');
}

std::string ToKMBT(std::int64_t num) {
    const std::uint64_t mag = magnitude(num);
    if (mag <= 999'999'999'999) return ToKMB(num);
    return scaled(num, 4, 'T');
}

std::string ToBT(std::int64_t num) {
    const std::uint64_t mag = magnitude(num);
    if (mag <= 999'999'999) return std::to_string(num);
    if (mag <= 999'999'999'999) return scaled(num, 3, 'B');
    return scaled(num, 4, 'T');
}

}  // namespace bs
