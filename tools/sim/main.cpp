// brightstake-sim: settles bet books given as JSON lines, and plays betting strategies on
// simulated dice to measure their house edge.
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/dice_source.h"
#include "sim/run_options.h"
#include "sim/run_report.h"
#include "sim/settle_json.h"
#include "sim/simulator.h"
#include "sim/strategies.h"

namespace {

// Dispatches on the first argument and turns the outcome into an exit status. The settle command
// answers standard input line by line, while run parses its options, checks the dice name,
// simulates and prints one report. Results and help go to standard output, and complaints about
// the command line or the run go to standard error. Status 2 means a bad command line; 1 means a
// refused input line or an overflowed run.
constexpr std::string_view kUsage =
    "usage: brightstake-sim settle\n"
    "           reads one JSON object a line from standard input, each\n"
    "           {\"book\": {\"passline\": 10, ...}, \"come_out\": true, \"marker\": 0, \"dice\": [3, 4]},\n"
    "           and writes the dealer's lists for it, {\"won\": ..., \"lost\": ..., \"moved\": ..., \"pushed\": ...},\n"
    "           or {\"error\": \"...\"} for a line it cannot take (lines over 65536 bytes included).\n"
    "           Exit status 1 if any line was refused.\n"
    "       brightstake-sim run --strategy NAME --rolls N --seed S [--json] [--stake X]\n"
    "                           [--table-limit L] [--dice fair|house] [--threads T]\n"
    "           plays a strategy on fair dice (default) or on the offline table's house dice, and\n"
    "           reports its house edge. Every line of a strategy is bet at --stake (default 10),\n"
    "           odds at the full multiple of the line bet, all within\n"
    "           --table-limit (default 1000000000). The 95% interval comes from the spread between\n"
    "           shooters' hands; chips still on the table after the last roll are given back.\n"
    "           The rolls are split over --threads threads (default: the machine's cores), each\n"
    "           a session of its own on the seed's next stream; the same seed and thread count\n"
    "           give the same report, and --threads 1 the one session of the seed.\n"
    "       brightstake-sim run --list\n"
    "           names the strategies.\n";

int usageError(const std::string& message) {
    std::cerr << "brightstake-sim: " << message << "\nTry 'brightstake-sim --help'.\n";
    return 2;
}

int runSettle() {
    bool allOk = true;
    std::string line;
    long lineNumber = 0;
    auto write = [&allOk](const bs::sim::SettleLineOutput& output) {
        // One refused line makes the final status 1, yet reading goes on to the end of the input.
        allOk = allOk && output.ok;
        // Flushing per answer lets a program on the other end of a pipe read each reply before it
        // sends its next line.
        std::cout << output.json << '\n' << std::flush;
    };
    while (true) {
        const bs::sim::LineRead read = bs::sim::readBoundedLine(std::cin, line);
        if (read == bs::sim::LineRead::End) break;
        // Counted before the line is looked at, so overlong lines and lines that give no output
        // still advance the number used in messages.
        ++lineNumber;
        if (read == bs::sim::LineRead::TooLong) write(bs::sim::tooLongLineOutput(lineNumber));
        else if (auto output = bs::sim::settleJsonLine(line, lineNumber)) write(*output);
    }
    return allOk ? 0 : 1;
}

int runStrategy(const std::vector<std::string_view>& args) {
    auto parsed = bs::sim::parseRunOptions(args);
    if (auto* error = std::get_if<std::string>(&parsed)) return usageError(*error);
    const bs::sim::RunOptions& options = std::get<bs::sim::RunOptions>(parsed);
    // Handled before the dice check, as a list request may come without a strategy, rolls or seed.
    if (options.list) {
        std::cout << bs::sim::formatStrategyList();
        return 0;
    }
    std::string diceError;
    // The source built here is dropped at once; it only tests the name, which the parser stores
    // unchecked.
    if (!bs::sim::makeDiceSource(options.dice, options.seed, diceError)) return usageError(diceError);

    const bs::sim::RunResult result = bs::sim::runSimulation(options);
    // Totals stop adding up once one overflows, so no figure is printed.
    if (result.overflowed) {
        std::cerr << "brightstake-sim: a total of the run passed what 64 bits count; no report is given\n";
        return 1;
    }
    std::cout << (options.json ? bs::sim::formatRunJson(options.strategy, result) + "\n"
                               : bs::sim::formatRunText(options.strategy, result));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return usageError("a command is needed: settle or run");
    const std::string_view command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    if (command == "settle") {
        if (!args.empty()) return usageError("settle takes no options; it reads standard input");
        // Has to come before the first read or write on the standard streams.
        std::ios::sync_with_stdio(false);
        return runSettle();
    }
    if (command == "run") return runStrategy(args);
    return usageError("unknown command '" + std::string(command) + "'");
}
