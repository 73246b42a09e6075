// The pool behind tfileinfo's operator new and delete: records carved from blocks of a few
// thousand, a freed record kept on a list for the next one. Records are made and freed on
// the main thread, on the copy workers and on the threads that read a set file's lines, so
// a small lock guards the pool; it is held for a few instructions. A thread takes records a
// run at a time under the lock, carved new or from the freed ones, so that threads making
// records at once do not queue on it; what is left of its runs goes back to the pool when the
// thread ends. The pool is never destroyed, so that a record freed while the program ends
// still finds it. A build that checks allocations uses the allocator instead.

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
        if (run.freed) {
            Free* record = run.freed;
            run.freed = record->next;
            return record;
        }
        if (run.left > 0) {
            --run.left;
            return run.next++;
        }
        Lock lock(m_busy);
        if (m_free) {
            // A run of the freed records: a set file read again takes them on several threads.
            Free* const record = m_free;
            Free* last = record;
            for (size_t k = 1; k < kRun && last->next; ++k) last = last->next;
            m_free = last->next;
            last->next = nullptr;
            run.freed = record->next;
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
        push(record);
    }

  private:
    static constexpr size_t kBlock = 4096;  // records per block (96 KB)
    static constexpr size_t kRun = 64;      // records a thread carves without the lock
    static_assert(kBlock % kRun == 0);

    union Slot {
        alignas(tfileinfo) unsigned char bytes[sizeof(tfileinfo)];
    };
    struct Free {
        Free* next;
    };
    // The records a thread takes next: freed ones, then carved ones. Given back when the
    // thread ends.
    struct Run {
        Slot* next = nullptr;
        size_t left = 0;
        Free* freed = nullptr;
        ~Run();
    };
    static thread_local Run t_run;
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

    // What is left of a thread's runs, when it ends (a nested class may call it).
    void giveBack(Run& run) {
        if (!run.freed && run.left == 0) return;
        Lock lock(m_busy);
        for (; run.left > 0; --run.left) push(run.next++);
        while (run.freed) {
            Free* const record = run.freed;
            run.freed = record->next;
            push(record);
        }
    }

    void push(void* record) {
        Free* freed = static_cast<Free*>(record);
        freed->next = m_free;
        m_free = freed;
    }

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

RecordPool::Run::~Run() {
    pool().giveBack(*this);
}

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
