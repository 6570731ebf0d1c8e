// The server's round record: every roll of every table appended as one hash-chained JSON line
// (rules/round_record.h) to the newest of the numbered files rounds-NNNNNN.jsonl in one folder,
// a new file once one grows past its size, the oldest removed beyond the number kept. Tables
// hand their rolls over and go on: one writer thread appends and flushes each line. At start
// the tail of the record gives the chain's head and each player's last rounds, so the recall
// survives a restart.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "rules/round_record.h"

namespace bs::game {

class RoundRecorder {
public:
    using LogSink = std::function<void(const std::string&)>;
    static constexpr std::size_t kRecallRounds = 10;

    struct Options {
        std::filesystem::path folder;
        std::uint64_t maxFileBytes = 32ull << 20;
        std::size_t keepFiles = 64;          // 0 keeps every file
        std::uint64_t tailBytes = 8ull << 20;  // read back at start for the recall
        std::size_t recallPlayers = 20000;   // players whose rounds are kept for the recall
    };

    explicit RoundRecorder(LogSink log);
    ~RoundRecorder();
    RoundRecorder(const RoundRecorder&) = delete;
    RoundRecorder& operator=(const RoundRecorder&) = delete;

    // Reads the tail, then starts the writer; the error when the folder cannot be used.
    [[nodiscard]] std::string open(Options options);
    // Queues one roll; safe from any thread, never waits for the disk.
    void append(rules::RoundEntry entry);
    // The player's last rounds, oldest first, each with the player's own seat only.
    std::vector<rules::RoundEntry> recall(const std::string& token) const;
    // Writes what is queued and stops the writer.
    void close();

private:
    void remember(const std::shared_ptr<const rules::RoundEntry>& entry);
    void readTail();
    void writeLoop();
    bool openFile(std::uint64_t number);
    void prune();

    LogSink log_;
    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<const rules::RoundEntry>> queue_;  // the same entries the recall keeps
    bool stopping_ = false;
    std::thread writer_;

    // Recall: per player the last rounds, the least recently played forgotten first.
    std::list<std::string> playersByUse_;
    std::unordered_map<std::string, std::pair<std::deque<std::shared_ptr<const rules::RoundEntry>>,
                                              std::list<std::string>::iterator>> players_;

    // The writer's own.
    std::string head_;
    std::uint64_t fileNumber_ = 0;
    std::uint64_t fileBytes_ = 0;
    std::FILE* file_ = nullptr;
    bool writeFailed_ = false;
};

// Names of the record's files, oldest first.
std::vector<std::filesystem::path> recordFiles(const std::filesystem::path& folder);

// Checks every record under `dir` (each folder of files one chain): each line on its own, and
// each line's "prev" against the line before. Prints what it checked to `out`; the first bad
// line to `err`. 0 when all is sound, 1 at the first bad line, 2 when there is nothing to read.
int verifyRecords(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

}  // namespace bs::game
