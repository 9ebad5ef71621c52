#pragma once
// An exclusive lock on a lock file (flock), held while the object lives.
// Two retry passes, or a pass and a submission, never work on the spool at
// the same time; the kernel drops the lock when a process dies.
#include "shared/platform/fd_io.h"

#include <string>
#include <sys/file.h>

namespace trv {

class SpoolLock {
public:
    // wait: block until the lock is free; else give up at once when it is held.
    SpoolLock(const std::string& lock_path, bool wait) {
        fd_ = Fd_Open(lock_path.c_str(), O_RDWR | O_CREAT, 0600);
        if (!fd_) return;
        int r;
        do r = ::flock(fd_.get(), LOCK_EX | (wait ? 0 : LOCK_NB));
        while (r != 0 && errno == EINTR);
        held_ = r == 0;
    }
    [[nodiscard]] bool held() const { return held_; }

private:
    Fd fd_;
    bool held_ = false;
};

} // namespace trv
