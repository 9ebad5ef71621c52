#pragma once
// A regular file's bytes mapped read-only: no copy and no fresh pages to clear.
#include <cstddef>
#include <string_view>

#include <sys/mman.h>
#include <sys/stat.h>

namespace trv {

class Mapped_File {
public:
    Mapped_File() = default;
    Mapped_File(const Mapped_File&) = delete;
    Mapped_File& operator=(const Mapped_File&) = delete;
    ~Mapped_File() {
        if (data_ != nullptr) ::munmap(data_, size_);
    }
    // False when the descriptor is not a regular file or cannot be mapped.
    // The mapping outlives the descriptor.
    [[nodiscard]] bool Map(int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        size_ = static_cast<std::size_t>(st.st_size);
        if (size_ == 0) return true;
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (p == MAP_FAILED) return false;
        data_ = p;
        ::madvise(p, size_, MADV_SEQUENTIAL);
        return true;
    }
    [[nodiscard]] std::string_view View() const { return {static_cast<const char*>(data_), data_ ? size_ : 0}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace trv
