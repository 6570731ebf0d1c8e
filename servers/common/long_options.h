// The servers' command lines: "--name value" or "--name=value" pairs, and --help / -h.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace bs::servers {

struct LongOptions {
    std::vector<std::pair<std::string, std::string>> options;  // names without "--", in order
    bool helpAsked = false;
    std::string error;  // the first argument that is not an option, or an option with no value
};

// Reads `args` from `first` on.
inline LongOptions readLongOptions(const std::vector<std::string>& args, std::size_t first = 0) {
    LongOptions result;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.helpAsked = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            result.error = "unexpected argument \"" + arg + "\"";
            return result;
        }
        std::string name = arg.substr(2);
        std::string value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            result.error = "--" + name + " needs a value";
            return result;
        }
        result.options.emplace_back(std::move(name), std::move(value));
    }
    return result;
}

}  // namespace bs::servers
