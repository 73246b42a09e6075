#include "platform/directory_read_ahead.h"

namespace dorvan::platform {

namespace {

// Readings done ahead hold at most this many entries between them, so that reading ahead
// of a slow walk does not fill the memory.
constexpr size_t kMaxBufferedEntries = size_t{1} << 16;

}  // namespace

struct DirectoryReadAhead::Reading {
    struct Entry {
        size_t nameOffset;
        size_t nameLength;
        EntryKind kind;
        FileFacts facts;
        OtherKind other;
        int error;
    };
    std::string names;  // every entry's name, one after the other
    std::vector<Entry> entries;
    FolderFacts own;
    int result = 0;
    bool done = false;
};

DirectoryReadAhead::DirectoryReadAhead(const ConfinedDir& root, unsigned workers,
                                       bool withFolderFacts)
    : m_root(root), m_withFolderFacts(withFolderFacts) {
    // With fewer threads, or none, forEachEntry() reads what nobody read ahead.
    m_workers.start(
        workers, [this](std::stop_token stop) { work(stop); },
        [this] {
            std::lock_guard lock(m_mutex);
            m_work.notify_all();
        });
}

DirectoryReadAhead::~DirectoryReadAhead() {
    m_workers.stop();
}

void DirectoryReadAhead::announce(std::string order, std::string directory) {
    if (m_workers.empty()) return;
    {
        std::lock_guard lock(m_mutex);
        if (m_queued.count(directory) || m_taken.count(directory)) return;
        const auto at = m_queue.emplace(std::move(order), directory);
        m_queued.emplace(std::move(directory), at);
    }
    m_work.notify_one();
}

void DirectoryReadAhead::read(const std::string& directory, Reading& into) const {
    into.result = m_root.forEachEntry(directory, [&into](const DirEntry& e) {
        into.entries.push_back(
            Reading::Entry{into.names.size(), e.name.size(), e.kind, e.facts, e.other, e.error});
        into.names.append(e.name);
    });
    if (into.result != 0 || !m_withFolderFacts) return;
    EntryKind kind = EntryKind::Other;
    OtherKind other = OtherKind::None;
    into.own.known = m_root.statEntry(directory, into.own.facts, kind, other) == 0;
}

void DirectoryReadAhead::work(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this, &stop] {
            return stop.stop_requested() ||
                   (!m_queue.empty() && m_bufferedEntries < kMaxBufferedEntries);
        });
        if (stop.stop_requested()) return;
        auto first = m_queue.begin();
        const std::string directory = std::move(first->second);
        m_queued.erase(directory);
        m_queue.erase(first);
        auto reading = std::make_shared<Reading>();
        m_taken.emplace(directory, reading);
        lock.unlock();
        read(directory, *reading);
        lock.lock();
        reading->done = true;
        m_bufferedEntries += reading->entries.size();
        // Only the walk waits for a reading, and only for the one it is at.
        if (m_awaited == reading.get()) m_done.notify_one();
    }
}

int DirectoryReadAhead::forEachEntry(const std::string& directory,
                                     const std::function<void(const DirEntry&)>& visit,
                                     FolderFacts* own) {
    std::shared_ptr<Reading> reading;
    if (!m_workers.empty()) {
        std::unique_lock lock(m_mutex);
        auto taken = m_taken.find(directory);
        if (taken == m_taken.end()) {
            // Not taken by a worker yet: read here, and keep the workers from reading it too.
            auto queued = m_queued.find(directory);
            if (queued != m_queued.end()) {
                m_queue.erase(queued->second);
                m_queued.erase(queued);
            }
        } else {
            reading = taken->second;
            if (!reading->done) {
                m_awaited = reading.get();
                m_done.wait(lock, [&reading] { return reading->done; });
                m_awaited = nullptr;
            }
            m_taken.erase(taken);
            // Workers held back by the bound on buffered entries may go on.
            const bool wasFull = m_bufferedEntries >= kMaxBufferedEntries;
            m_bufferedEntries -= reading->entries.size();
            if (wasFull && m_bufferedEntries < kMaxBufferedEntries) m_work.notify_all();
        }
    }
    if (own) *own = reading ? reading->own : FolderFacts{};
    if (!reading) return m_root.forEachEntry(directory, visit);
    for (const Reading::Entry& e : reading->entries) {
        visit(DirEntry{std::string_view(reading->names).substr(e.nameOffset, e.nameLength), e.kind,
                       e.facts, e.other, e.error});
    }
    return reading->result;
}

}  // namespace dorvan::platform
