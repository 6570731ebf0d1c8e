// A client's wall clock as its "set_player_info" timestamp shows it: the form the client writes
// dates and times in (month or day first, ISO, 12- or 24-hour, with or without a zone) and how
// far its clock is from ours. The server's "timestamp" is written back in the client's own form
// and on its own clock, so a client in any time zone or culture reads it as just sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bs::game {

class ClientClock {
public:
    // The client's form and offset from its timestamp `text`, read at our UTC second `utcNow`;
    // none when the text is no date and time. A date that reads either way (04/01) is taken in
    // the order that puts it nearer to now.
    static std::optional<ClientClock> read(std::string_view text, std::int64_t utcNow);

    // The client's clock minus UTC, in seconds (its time zone and any error of its clock).
    std::int64_t offset() const { return offset_; }
    // Our UTC second `utcNow` as the client's clock shows it, in the client's form.
    std::string format(std::int64_t utcNow) const;

private:
    enum class Field { Year, Month, Day, Hour, Minute, Second };
    struct Piece {
        std::string literal;          // text between the numbers, kept as the client wrote it
        std::optional<Field> field;   // or a number
        bool padded = false;          // written with two digits
    };
    std::vector<Piece> pieces_;
    bool twelveHour_ = false;
    std::int64_t offset_ = 0;
};

}  // namespace bs::game
