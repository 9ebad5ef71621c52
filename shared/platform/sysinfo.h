#pragma once
// Facts about the machine and the user.
#include <cstdint>
#include <string>

namespace trv {

// The running system in four decimal fields joined by ".": the kernel's
// major, minor and patch level, then the distribution's major version
// (VERSION_ID of os-release, 0 when unknown), e.g. "6.1.0.12".
[[nodiscard]] std::string Win_Ver();
// The kernel's name, release and machine ("Linux 6.1.0-... x86_64").
[[nodiscard]] std::string Os_Name();
// Free bytes available to the user on the volume holding `path`; -1 on failure.
[[nodiscard]] std::int64_t Disk_Free(const std::string& path);
// Total and available physical memory in bytes.
struct MemoryStatus {
    std::uint64_t total = 0, available = 0;
};
[[nodiscard]] MemoryStatus Memory_Status();
// The machine's host name, "" on failure.
[[nodiscard]] std::string Host_Name();
// The login name of the current user, "" on failure.
[[nodiscard]] std::string Login_Name();
// The user's full name (the account's comment field), "" when none.
[[nodiscard]] std::string Full_User_Name();

} // namespace trv
