#pragma once
// The bytes of a list's names and sort keys (engine/filerec.h), packed one after the other
// in large blocks: a listing of a million names then costs no allocation of its own per
// name, and no string object or heap slack either.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvan {

class NameStore {
  public:
    NameStore() = default;
    NameStore(NameStore&&) noexcept = default;
    NameStore& operator=(NameStore&&) noexcept = default;

    // Copies first and then second behind it, and gives where the copy begins. The bytes
    // stay where they are, and valid, until clear() (a name dropped from its list leaves
    // its bytes until then).
    const char* add(std::string_view first, std::string_view second) {
        const size_t size = first.size() + second.size();
        if (size > m_left) grow(size);
        char* at = m_free;
        if (!first.empty()) std::memcpy(at, first.data(), first.size());
        if (!second.empty()) std::memcpy(at + first.size(), second.data(), second.size());
        m_free += size;
        m_left -= size;
        return at;
    }

    // Takes over every block of other, whose names and keys stay where they are, valid
    // until clear(); other is left empty. Names go on being added to this store's own block.
    void adopt(NameStore&& other) {
        for (std::unique_ptr<char[]>& block : other.m_blocks) m_blocks.push_back(std::move(block));
        other.clear();
    }

    void clear() {
        m_blocks.clear();
        m_free = nullptr;
        m_left = 0;
    }

  private:
    static constexpr size_t kBlock = size_t{64} << 10;

    // A new block for at least size bytes; what was left of the last one stays unused.
    void grow(size_t size) {
        const size_t block = std::max(kBlock, size);
        // Not cleared: every byte is written before a name reads it.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
        m_free = m_blocks.back().get();
        m_left = block;
    }

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    size_t m_left = 0;
};

}  // namespace dorvan
