// Turns a received byte stream into text for the game-server connection.
#pragma once

#include <istream>
#include <string>

namespace bs {

enum class TextEncoding { Utf8, Ascii, Utf16, Other };

class CommunicationUtils {
public:
    // The whole stream, from its start, as UTF-8 text: a leading byte-order mark is dropped
    // and broken sequences become U+FFFD, so the text is always valid UTF-8. Any other
    // encoding, or a failure while reading, gives the empty text.
    static std::string StreamToString(std::istream& ms, TextEncoding encoding);
};

}  // namespace bs
