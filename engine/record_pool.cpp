// The pool behind tfileinfo's operator new and delete: records carved from blocks of a few
// thousand, a freed record kept on a list for the next one. Records are made and freed on
// the main thread, on the copy workers and on the threads that read a set file's lines, so
// a small lock guards the pool; it is held for a few instructions. A thread carves new
// records from a run of its own, taken under the lock a run at a time, so that threads
// making records at once do not queue on it; what is left of the run when the thread ends
// stays unused (less than a run a thread: a set file of 100,000 lines leaves a few hundred). The
// pool is never destroyed, so that a record freed while the program ends still finds it. A build
// that checks allocations uses the allocator instead.

#include <atomic>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "engine/tfileinfo.h"
#include "platform/checked_allocations.h"

namespace dorvan {

namespace {

class RecordPool {
  public:
    void* take() {
        Run& run = t_run;
        if (run.left > 0) {
            --run.left;
            return run.next++;
        }
        Lock lock(m_busy);
        if (m_free) {
            Free* record = m_free;
            m_free = record->next;
            return record;
        }
        if (m_left == 0) grow();
        run.next = m_next + 1;
        run.left = kRun - 1;
        Slot* const record = m_next;
        m_next += kRun;
        m_left -= kRun;
        return record;
    }

    void give(void* record) {
        Lock lock(m_busy);
        Free* freed = static_cast<Free*>(record);
        freed->next = m_free;
        m_free = freed;
    }

  private:
    static constexpr size_t kBlock = 4096;  // records per block (96 KB)
    static constexpr size_t kRun = 64;      // records a thread carves without the lock
    static_assert(kBlock % kRun == 0);

    union Slot {
        alignas(tfileinfo) unsigned char bytes[sizeof(tfileinfo)];
    };
    // The records a thread carves next.
    struct Run {
        Slot* next = nullptr;
        size_t left = 0;
    };
    static thread_local Run t_run;
    struct Free {
        Free* next;
    };
    static_assert(sizeof(Slot) >= sizeof(Free));

    class Lock {
      public:
        explicit Lock(std::atomic_flag& busy) : m_busy(busy) {
            while (m_busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
        }
        ~Lock() { m_busy.clear(std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        std::atomic_flag& m_busy;
    };

    void grow() {
        // Not cleared: a record is made whole when it is taken.
        m_blocks.push_back(std::make_unique_for_overwrite<Slot[]>(kBlock));
        m_next = m_blocks.back().get();
        m_left = kBlock;
    }

    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
    Free* m_free = nullptr;
    Slot* m_next = nullptr;
    size_t m_left = 0;
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
};

RecordPool& pool() {
    static RecordPool* const records = new RecordPool;
    return *records;
}

thread_local RecordPool::Run RecordPool::t_run;

}  // namespace

void* tfileinfo::operator new(std::size_t size) {
    // A class derived from tfileinfo (none is) would be larger: the allocator takes it.
    if (size != sizeof(tfileinfo) || platform::kAllocationsChecked) return ::operator new(size);
    return pool().take();
}

void tfileinfo::operator delete(void* record, std::size_t size) noexcept {
    if (!record) return;
    if (size != sizeof(tfileinfo) || platform::kAllocationsChecked)
        return ::operator delete(record);
    pool().give(record);
}

}  // namespace dorvan
