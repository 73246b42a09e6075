#pragma once
// Directory enumeration ahead of need: worker threads read the directories a walk has
// announced while the walk visits others, so that a tree whose inodes are not cached waits
// for the disk in several places at once instead of one after the other. What a visit sees
// is exactly what the root's forEachEntry gives: the folders are named relative to the root
// and read beneath it.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <unordered_map>

#include "platform/confined_dir.h"
#include "platform/directory.h"
#include "platform/worker_threads.h"

namespace dorvan::platform {

class DirectoryReadAhead {
  public:
    // Reads folders below root, which must outlive the reader. workers: the number of
    // reading threads; 0 reads every directory on the caller's thread. withFolderFacts: a
    // worker reading a folder also takes the folder's own facts, for a walk that needs them.
    DirectoryReadAhead(const ConfinedDir& root, unsigned workers, bool withFolderFacts = false);
    // Stops the workers; results nobody took are dropped.
    ~DirectoryReadAhead();
    DirectoryReadAhead(const DirectoryReadAhead&) = delete;
    DirectoryReadAhead& operator=(const DirectoryReadAhead&) = delete;

    // The directory will be visited later. Announced directories are read in ascending
    // byte order of order (the walk's own order), each at most once.
    void announce(std::string order, std::string directory);
    // The folder's own facts, as its root's statEntry gives them, when a worker took them
    // with its entries (known); otherwise the caller looks at the folder itself.
    struct FolderFacts {
        bool known = false;
        FileFacts facts;
    };
    // As the root's forEachEntry, from a worker's reading where the directory was announced and
    // read already (or is being read: then it waits), otherwise read here. The entries are those
    // the directory had when it was read.
    int forEachEntry(const std::string& directory,
                     const std::function<void(const DirEntry&)>& visit, FolderFacts* own = nullptr);

  private:
    struct Reading;
    void work(std::stop_token stop);
    void read(const std::string& directory, Reading& into) const;

    const ConfinedDir& m_root;
    const bool m_withFolderFacts;
    std::mutex m_mutex;
    // Workers wait for a directory to read (and for room to buffer it); the walk waits for
    // the reading it is at, and is woken by that reading alone, not by every other one.
    std::condition_variable m_work;
    std::condition_variable m_done;
    const Reading* m_awaited = nullptr;
    // Announced, not yet taken: order -> directory, and where each directory is in it.
    using Queue = std::multimap<std::string, std::string>;
    Queue m_queue;
    std::unordered_map<std::string, Queue::iterator> m_queued;
    // Taken by a worker (being read, or read): directory -> its reading.
    std::map<std::string, std::shared_ptr<Reading>> m_taken;
    size_t m_bufferedEntries = 0;  // entries of readings done and not yet visited
    WorkerThreads m_workers;
};

}  // namespace dorvan::platform
