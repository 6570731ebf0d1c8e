// The checks of the speech query, with their messages for the caller.
#include "speech_query.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "url_query.h"

namespace bs::speech {
namespace {

// Turns a query string into a speech job or the message explaining its refusal. checkSpeechQuery()
// stops at the first failed check: query syntax, encoding, language, then text. voiceForLanguage()
// maps tags through a fixed table, and utf8Length() both validates the text and counts its
// characters, so the length limit applies to code points, not bytes. The functions keep no state
// between calls.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct LanguageVoice {
    std::string_view tag;
    std::string_view voice;
};

// Tags are compared whole, so a region not listed, such as en-GB, is refused. Tags with the same
// voice also share cached renderings, since the cache key holds the voice, not the tag.
constexpr std::array<LanguageVoice, 6> kLanguages{{
    {"en-US", "en-us"},
    {"en", "en-us"},
    {"vi-VN", "vi"},
    {"vi", "vi"},
    {"id-ID", "id"},
    {"id", "id"},
}};

}  // namespace

std::optional<std::string> voiceForLanguage(std::string_view tag) {
    for (const auto& entry : kLanguages) {
        if (equalsIgnoringCase(tag, entry.tag)) return std::string(entry.voice);
    }
    return std::nullopt;
}

std::optional<std::size_t> utf8Length(std::string_view text) {
    std::size_t count = 0;
    // count rises once per sequence while i jumps over its bytes, so both advance only after a
    // sequence has passed every check.
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            point = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // Leads 0xC0 and 0xC1 could only begin overlong two-byte forms, so the range starts at
            // 0xC2.
            extra = 1;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            point = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + extra >= text.size()) return std::nullopt;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: for C3 A9, 0x03 becomes (0x03 << 6) | 0x29 =
            // 0xE9.
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong three- and four-byte forms, UTF-16 surrogates and values past U+10FFFF.
        if ((extra == 2 && point < 0x800) || (extra == 3 && point < 0x10000) ||
            (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
            return std::nullopt;
        }
        i += 1 + extra;
    }
    return count;
}

SpeechQueryCheck checkSpeechQuery(std::string_view query, std::size_t maxTextChars) {
    const QueryParse parsed = parseQuery(query);
    if (!parsed.ok()) return {std::nullopt, "Bad query: " + parsed.error + "."};

    if (const auto* ie = findParam(parsed.params, "ie"); ie && !equalsIgnoringCase(*ie, "UTF-8")) {
        return {std::nullopt, "Unsupported input encoding \"ie\": only UTF-8 is accepted."};
    }

    SpeechJob job;
    const auto* tl = findParam(parsed.params, "tl");
    // The default covers an absent key only; a tl present but empty matches no tag and is refused.
    job.language = tl ? *tl : "en-US";
    auto voice = voiceForLanguage(job.language);
    if (!voice) {
        return {std::nullopt, "Unknown language in \"tl\": use en-US, en, vi-VN, vi, id-ID or id."};
    }
    job.voice = std::move(*voice);

    const auto* q = findParam(parsed.params, "q");
    if (!q) return {std::nullopt, "Missing query key \"q\": the text to speak."};
    if (q->empty()) return {std::nullopt, "Empty \"q\": there is no text to speak."};
    const auto length = utf8Length(*q);
    if (!length) return {std::nullopt, "\"q\" is not valid UTF-8."};
    // NUL is valid UTF-8, so utf8Length() lets it through and it needs its own check.
    if (q->find('\0') != std::string::npos) return {std::nullopt, "\"q\" contains a NUL character."};
    if (*length > maxTextChars) {
        return {std::nullopt, "\"q\" is too long: " + std::to_string(*length) + " characters, at most " +
                                  std::to_string(maxTextChars) + "."};
    }
    job.text = *q;
    return {std::move(job), {}};
}

}  // namespace bs::speech
