// Appending the round record, reading its tail back, and checking it whole.
#include "round_record.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

namespace bs::game {
namespace fs = std::filesystem;

namespace {

// Each round becomes a line that carries the hash of the line before it, so the files in a folder
// form one chain. Opening a recorder repairs and reads the tail of that chain, which yields the
// head hash and the rounds for the recall, then opens the newest file and starts the writer thread
// last. From then on append puts a shared entry into both the recall and the queue under the
// mutex, and the writer takes batches out and does the disk work without holding it. verifyRecords
// needs no recorder: it walks the folders and checks the same chain from the files alone.
constexpr std::string_view kPrefix = "rounds-";
constexpr std::string_view kSuffix = ".jsonl";

// Takes the number out of a record file's name, and gives 0 for any other name, so 0 can mean "not
// ours" and real numbers start at 1. The name must be exactly 19 characters: "rounds-000042.jsonl"
// gives 42, while "rounds-42.jsonl" and "rounds-00004x.jsonl" both give 0.
std::uint64_t numberOf(const fs::path& file) {
    const std::string name = file.filename().string();
    if (name.size() != kPrefix.size() + 6 + kSuffix.size() || name.rfind(kPrefix, 0) != 0 ||
        name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return 0;
    }
    std::uint64_t number = 0;
    for (char c : name.substr(kPrefix.size(), 6)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number;
}

// The padding to six digits has to agree with the width numberOf expects, or a file written here
// would not be found again.
fs::path fileNamed(const fs::path& folder, std::uint64_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "rounds-%06llu.jsonl", static_cast<unsigned long long>(number));
    return folder / name;
}

// Bots are told from people by the token's first three letters alone, so a person's token must not
// start with "bot".
bool isPerson(const std::string& token) { return token.rfind("bot", 0) != 0; }

}  // namespace

// The directory comes in no particular order, hence the sort by number. A folder that cannot be
// read gives an empty list, the same as one without records.
std::vector<fs::path> recordFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        if (item.is_regular_file() && numberOf(item.path()) > 0) files.push_back(item.path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return numberOf(a) < numberOf(b); });
    return files;
}

RoundRecorder::RoundRecorder(LogSink log) : log_(std::move(log)) {}

RoundRecorder::~RoundRecorder() { close(); }

// The order matters: the tail is mended and read before the newest file is opened for appending,
// and the thread starts once head_ and the file are set, because the writer uses those without the
// lock. After an error there is no writer thread, and append then drops what it is given.
std::string RoundRecorder::open(Options options) {
    options_ = std::move(options);
    std::error_code ec;
    fs::create_directories(options_.folder, ec);
    if (ec) return "cannot make the record folder " + options_.folder.string() + ": " + ec.message();
    head_ = std::string(rules::kFirstPrev);
    readTail();
    const auto files = recordFiles(options_.folder);
    if (!openFile(files.empty() ? 1 : numberOf(files.back()))) {
        return "cannot write the round record in " + options_.folder.string();
    }
    writer_ = std::thread([this] { writeLoop(); });
    return {};
}

namespace {

// The last `count` bytes of a file (all of it when it is shorter).
std::string lastBytes(const fs::path& file, std::uint64_t size, std::uint64_t count) {
    std::ifstream in(file, std::ios::binary);
    const std::uint64_t from = size > count ? size - count : 0;
    in.seekg(static_cast<std::streamoff>(from));
    std::string text(static_cast<std::size_t>(size - from), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short or failed read shrinks the text to what really arrived, so the zero bytes it was
    // filled with are not taken for record data.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace

// Runs before the writer thread exists, so it touches the recall and head_ without the mutex. With
// no files it returns at once and head_ keeps the starting value open gave it.
void RoundRecorder::readTail() {
    const auto files = recordFiles(options_.folder);
    if (files.empty()) return;
    // A line cut short by a crash was never written whole: it goes, so the record reads clean.
    {
        const fs::path& newest = files.back();
        std::error_code ec;
        const std::uint64_t size = fs::file_size(newest, ec);
        const std::uint64_t chunk = std::min<std::uint64_t>(size, 4u << 20);
        const std::string end = ec ? std::string() : lastBytes(newest, size, chunk);
        // A whole line ends in a newline, so any other last byte means a cut one. It must go
        // before appending starts, or the next round would be glued onto the fragment.
        if (!end.empty() && end.back() != '\n') {
            const auto lastBreak = end.rfind('\n');
            // Keeps everything up to and including the last newline. In a file of 1000 bytes whose
            // last newline is at offset 899, keep is 900 and 100 bytes go; a file under 4 MiB with
            // no newline at all becomes empty.
            const std::uint64_t keep = lastBreak == std::string::npos ? size - chunk : size - chunk + lastBreak + 1;
            fs::resize_file(newest, keep, ec);
            log_("round record: " + newest.filename().string() + " ended in a cut line (" + std::to_string(size - keep) +
                 " bytes), removed");
        }
    }
    // The newest files, as far back as the budget reaches, read oldest first.
    std::vector<std::string> lines;
    // The budget is shared by all files: with 8 MiB and a newest file of 3 MiB, the one before it
    // may give at most its last 5 MiB.
    std::uint64_t budget = options_.tailBytes;
    for (auto it = files.rbegin(); it != files.rend() && budget > 0; ++it) {
        std::error_code ec;
        const std::uint64_t size = fs::file_size(*it, ec);
        if (ec) continue;
        const std::string text = lastBytes(*it, size, budget);
        // Read from the middle of a file, the first line is a part of one.
        std::size_t from = 0;
        if (text.size() < size) {
            from = text.find('\n');
            from = from == std::string::npos ? text.size() : from + 1;
        }
        budget -= std::min<std::uint64_t>(budget, text.size());
        std::vector<std::string> fileLines;
        for (std::size_t at = from; at < text.size();) {
            const auto lineEnd = text.find('\n', at);
            if (lineEnd == std::string::npos) break;
            fileLines.push_back(text.substr(at, lineEnd - at));
            at = lineEnd + 1;
        }
        // Files are visited newest first, so each older file's lines go in front of those gathered
        // so far, which leaves the whole list oldest first.
        lines.insert(lines.begin(), fileLines.begin(), fileLines.end());
    }
    std::size_t bad = 0;
    for (const auto& line : lines) {
        rules::LineCheck check = rules::checkRecordLine(line);
        // The head follows the last line that yields a hash, even when that line fails its check,
        // so the next round links to what actually stands in the file.
        if (!check.hash.empty()) head_ = check.hash;
        if (!check) {
            ++bad;
            continue;
        }
        remember(std::make_shared<const rules::RoundEntry>(std::move(check.entry)));
    }
    log_("round record: " + std::to_string(lines.size()) + " rounds read back from " + options_.folder.string() +
         (bad ? ", " + std::to_string(bad) + " of them unsound (brightstake-game verify names them)" : ""));
}

// Files the entry under each person seated in it; all of them share one object. Once the recorder
// runs, the caller must hold mutex_.
void RoundRecorder::remember(const std::shared_ptr<const rules::RoundEntry>& entry) {
    for (const auto& seat : entry->seats) {
        if (!isPerson(seat.token)) continue;
        auto found = players_.find(seat.token);
        if (found == players_.end()) {
            playersByUse_.push_front(seat.token);
            found = players_.emplace(seat.token, std::pair{std::deque<std::shared_ptr<const rules::RoundEntry>>{},
                                                           playersByUse_.begin()}).first;
            if (players_.size() > options_.recallPlayers) {
                players_.erase(playersByUse_.back());
                playersByUse_.pop_back();
            }
        } else {
            // Moving the node with splice keeps the iterator stored in players_ valid, so the
            // player becomes the most recent one without a search through the list.
            playersByUse_.splice(playersByUse_.begin(), playersByUse_, found->second.second);
        }
        auto& rounds = found->second.first;
        rounds.push_back(entry);
        if (rounds.size() > kRecallRounds) rounds.pop_front();
    }
}

// The entry is built before the lock is taken, to keep the lock short. Before open has succeeded,
// or once close has begun, the round is dropped from both the recall and the queue.
void RoundRecorder::append(rules::RoundEntry entry) {
    auto shared = std::make_shared<const rules::RoundEntry>(std::move(entry));
    std::lock_guard lock(mutex_);
    if (!writer_.joinable() || stopping_) return;
    remember(shared);
    queue_.push_back(std::move(shared));
    wake_.notify_one();
}

std::vector<rules::RoundEntry> RoundRecorder::recall(const std::string& token) const {
    std::vector<rules::RoundEntry> rounds;
    std::lock_guard lock(mutex_);
    const auto found = players_.find(token);
    if (found == players_.end()) return rounds;
    for (const auto& entry : found->second.first) {
        // The stored entry is const and shared with the queue and other players, so the other
        // seats are removed from a copy.
        rules::RoundEntry mine = *entry;
        std::erase_if(mine.seats, [&](const rules::RecordSeat& seat) { return seat.token != token; });
        rounds.push_back(std::move(mine));
    }
    return rounds;
}

// Append mode creates the file or continues it, and the size is read back so the limit counts
// earlier lines too. On failure file_ is null and fileNumber_ keeps its old value, which the
// writer uses to try again.
bool RoundRecorder::openFile(std::uint64_t number) {
    if (file_) std::fclose(file_);
    const fs::path path = fileNamed(options_.folder, number);
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) return false;
    fileNumber_ = number;
    std::error_code ec;
    fileBytes_ = fs::file_size(path, ec);
    if (ec) fileBytes_ = 0;
    prune();
    return true;
}

void RoundRecorder::prune() {
    if (options_.keepFiles == 0) return;
    const auto files = recordFiles(options_.folder);
    // Adding to i instead of subtracting from the size avoids unsigned wrap-around when there are
    // fewer files than the limit. With 66 files and 64 to keep, indexes 0 and 1 go, the two
    // oldest.
    for (std::size_t i = 0; i + options_.keepFiles < files.size(); ++i) {
        std::error_code ec;
        fs::remove(files[i], ec);
        log_("round record: removed " + files[i].filename().string() + " (keeping the newest " +
             std::to_string(options_.keepFiles) + " files)");
    }
}

void RoundRecorder::writeLoop() {
    for (;;) {
        std::deque<std::shared_ptr<const rules::RoundEntry>> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // An empty queue after the wait can only mean stopping_, so everything queued before
            // close is still handled before the thread ends.
            if (queue_.empty()) break;
            batch.swap(queue_);
        }
        for (const auto& entry : batch) {
            const rules::RecordLine line = rules::recordLine(*entry, head_);
            const std::string text = line.text + "\n";
            // The size check asks for fileBytes_ > 0 so that a line longer than the limit still
            // goes into an empty file instead of opening one new file after another.
            if (fileBytes_ > 0 && fileBytes_ + text.size() > options_.maxFileBytes && !openFile(fileNumber_ + 1)) {
                file_ = nullptr;
            }
            const bool written = file_ && std::fwrite(text.data(), 1, text.size(), file_) == text.size() &&
                                 std::fflush(file_) == 0;
            if (!written) {
                // Logged once per outage; the flag clears at the next line that gets through. The
                // skipped round does not move head_, so the next line written links to the last
                // one that succeeded.
                if (!writeFailed_) log_("round record: cannot append to " + options_.folder.string() + ", rounds are lost");
                writeFailed_ = true;
                if (!file_) openFile(fileNumber_);
                continue;
            }
            if (writeFailed_) log_("round record: appending again");
            writeFailed_ = false;
            fileBytes_ += text.size();
            head_ = line.hash;
        }
    }
    if (file_) {
        fsync(fileno(file_));
        std::fclose(file_);
        file_ = nullptr;
    }
}

void RoundRecorder::close() {
    {
        std::lock_guard lock(mutex_);
        if (!writer_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_one();
    // Joined outside the lock, because the writer needs the mutex to drain the queue and would
    // otherwise wait forever. A second call finds no joinable thread and returns early.
    writer_.join();
}

int verifyRecords(const fs::path& dir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        err << dir.string() << ": not a folder\n";
        return 2;
    }
    // Every folder with record files is one chain.
    std::map<fs::path, int> folders;
    // The recursive walk visits what is below dir but not dir itself, so that folder is looked at
    // separately.
    if (!recordFiles(dir).empty()) folders[dir] = 0;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory() && !recordFiles(it->path()).empty()) folders[it->path()] = 0;
    }
    if (folders.empty()) {
        err << dir.string() << ": no round record (rounds-NNNNNN.jsonl) found\n";
        return 2;
    }
    std::uint64_t checked = 0;
    for (const auto& [folder, unused] : folders) {
        std::string prev;
        std::uint64_t expectedNumber = 0;
        for (const auto& file : recordFiles(folder)) {
            const std::uint64_t number = numberOf(file);
            // The first file may have any number, since older ones may have been pruned; from
            // there on no number may be skipped. After file 5 comes 6, and finding 7 ends the
            // check with 1.
            if (expectedNumber != 0 && number != expectedNumber) {
                err << file.string() << ": file " << expectedNumber << " of the record is missing\n";
                return 1;
            }
            expectedNumber = number + 1;
            std::ifstream in(file, std::ios::binary);
            std::string line;
            for (std::uint64_t lineNumber = 1; std::getline(in, line); ++lineNumber) {
                const rules::LineCheck check = rules::checkRecordLine(line);
                std::string error = check.error;
                // The oldest line kept starts the chain: what came before it was pruned.
                if (error.empty() && !prev.empty() && check.prev != prev) {
                    error = "its prev is not the hash of the line before (a line was removed, added or moved)";
                }
                if (!error.empty()) {
                    err << file.string() << ":" << lineNumber << ": " << error << "\n";
                    return 1;
                }
                // prev carries over from file to file within a folder, so the first line of a new
                // file must link to the last line of the one before.
                prev = check.hash;
                ++checked;
            }
        }
        out << folder.string() << ": chain sound up to " << prev << "\n";
    }
    out << checked << " rounds checked: chain, commitments, dice and payouts\n";
    return 0;
}

}  // namespace bs::game
