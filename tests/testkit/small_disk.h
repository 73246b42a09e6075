#pragma once
// A small tmpfs mounted for one test, to fill a disk for real.

#include <string>

#include "testkit/temp_tree.h"

namespace dorvan::testkit {

class SmallDisk {
  public:
    // Mounts a tmpfs of the given size on where (made when missing); see mounted().
    explicit SmallDisk(std::string where, const std::string& size = "256k")
        : m_where(std::move(where)) {
        makeDirs(m_where);
        m_mounted =
            shell("mount -t tmpfs -o size=" + size + " tmpfs '" + m_where + "' 2>/dev/null") == 0;
    }
    // A test whose entry still holds a root below the mount makes it busy: the mount is then
    // detached, so that it goes away with the last descriptor instead of staying behind.
    ~SmallDisk() {
        if (m_mounted) shell("umount '" + m_where + "' 2>/dev/null || umount -l '" + m_where + "'");
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    // Writes zeros into the named file until the disk is full.
    void fill(const std::string& name = "filler") const {
        shell("dd if=/dev/zero of='" + m_where + "/" + name + "' bs=4096 2>/dev/null");
    }

  private:
    std::string m_where;
    bool m_mounted = false;
};

}  // namespace dorvan::testkit
