// Reading the run options: --name value or --name=value, each checked for range.
#include "sim/run_options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <thread>

#include "sim/strategies.h"

namespace bs::sim {
namespace {

// Turns the arguments after the command into a RunOptions or a message, stopping at the first
// error. The loop splits names from values and checks each number on its own; required options and
// the bound on totals wait until all arguments are read, so their order does not matter. A
// repeated option keeps its last value. Strategy names are tested here against makeStrategy, but
// the dice name is passed on as given.
template <class T>
std::optional<T> wholeNumber(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: '10x' stops at the x and is refused, as are an empty text
    // and a number too large for T.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string knownStrategies() {
    std::string names;
    for (const StrategyInfo& info : kStrategies) {
        if (!names.empty()) names += ", ";
        names += info.name;
    }
    return names;
}

// Whether every total of the run fits 64 bits: each roll stakes at most what the strategy puts
// down on one roll (and never more than the table limit holds), and every chip staked comes
// back at most kMostReturnedPerChip times.
bool totalsFit(const RunOptions& options) {
    // Relies on the parser having accepted the strategy name already, since the result is used
    // without a null test.
    const auto strategy = makeStrategy(options.strategy, options.stake);
    const std::int64_t perRoll = std::min(options.tableLimit, strategy->mostStakedPerRoll());
    // Widened before the first multiplication so the product cannot wrap in 64 bits. A billion
    // rolls at 10 chips give 310,000,000,000 and pass; 10^18 rolls at 10 chips give 3.1 * 10^20,
    // above the limit of about 9.2 * 10^18, and are refused.
    const __int128 mostReturned = static_cast<__int128>(options.rolls) * perRoll * kMostReturnedPerChip;
    return mostReturned <= std::numeric_limits<std::int64_t>::max();
}

}  // namespace

int machineThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // A count of 0 means the library cannot tell. The cap holds the default to the same limit as
    // --threads.
    return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMostThreads));
}

std::variant<RunOptions, std::string> parseRunOptions(const std::vector<std::string_view>& args) {
    RunOptions options;
    options.threads = machineThreads();
    bool haveStrategy = false, haveRolls = false, haveSeed = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=', so '--rolls=5' becomes '--rolls' and '5'. With '--rolls=' the
        // value is present but empty, and the number check refuses it.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--json" || name == "--list") {
            if (inlineValue) return std::string(name) + " takes no value";
            (name == "--json" ? options.json : options.list) = true;
            continue;
        }
        // Tested before a value is taken, so a misspelt last option is reported as unknown, not as
        // lacking a value. It also leaves --dice as the one name that reaches the final else.
        if (name != "--strategy" && name != "--rolls" && name != "--seed" && name != "--stake" &&
            name != "--table-limit" && name != "--dice" && name != "--threads") {
            return "unknown option '" + std::string(args[i]) + "'";
        }
        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like: in '--seed --json' the text '--json'
            // becomes the seed's value and is refused.
            value = args[++i];
        } else {
            return std::string(name) + " needs a value";
        }

        if (name == "--strategy") {
            // The strategy made with stake 1 is a probe for the name and is discarded; the real
            // stake may come later.
            if (!makeStrategy(value, 1)) {
                return "unknown strategy '" + std::string(value) + "'; known strategies: " + knownStrategies();
            }
            options.strategy = value;
            haveStrategy = true;
        } else if (name == "--rolls") {
            auto rolls = wholeNumber<std::int64_t>(value);
            if (!rolls || *rolls < 1) return "--rolls needs a whole number of at least 1, not '" + std::string(value) + "'";
            options.rolls = *rolls;
            haveRolls = true;
        } else if (name == "--seed") {
            auto seed = wholeNumber<std::uint64_t>(value);
            if (!seed) return "--seed needs a whole number from 0 to 18446744073709551615, not '" + std::string(value) + "'";
            options.seed = *seed;
            haveSeed = true;
        } else if (name == "--stake") {
            auto stake = wholeNumber<std::int32_t>(value);
            if (!stake || *stake < 1) return "--stake needs a whole number from 1 to 2147483647, not '" + std::string(value) + "'";
            options.stake = *stake;
        } else if (name == "--table-limit") {
            auto limit = wholeNumber<std::int64_t>(value);
            if (!limit || *limit < 1) return "--table-limit needs a whole number of at least 1, not '" + std::string(value) + "'";
            options.tableLimit = *limit;
        } else if (name == "--threads") {
            auto threads = wholeNumber<int>(value);
            if (!threads || *threads < 1 || *threads > kMostThreads) {
                return "--threads needs a whole number from 1 to " + std::to_string(kMostThreads) + ", not '" +
                       std::string(value) + "'";
            }
            options.threads = *threads;
        } else {
            options.dice = value;
        }
    }

    if (options.list) return options;
    if (!haveStrategy) return std::string("--strategy is required; known strategies: ") + knownStrategies();
    if (!haveRolls) return std::string("--rolls is required");
    if (!haveSeed) return std::string("--seed is required");
    if (!totalsFit(options)) {
        return "--rolls " + std::to_string(options.rolls) + " at --stake " + std::to_string(options.stake) +
               " could stake and return more chips than 64 bits count; lower --rolls, --stake or --table-limit";
    }
    return options;
}

}  // namespace bs::sim
