#pragma once
// Advisory locks between programs of the suite that share folders: a lock
// file holds 337-byte records, record 1 naming the holder (ID, login name,
// full name, date, time, path). A lock file is created exclusively, so of two
// programs taking a lock at the same moment only one wins.
#include <string>

namespace trv {

inline constexpr int kLockRecordLen = 337;

// "<folder of the file>/LOK/<name without extension>.LOK"; creates the LOK folder.
[[nodiscard]] std::string Lock_Path(const std::string& locked_path);
// 1 when the lock is ours (taken, or taken over after the user agreed), 0 when not.
int File_lock(const std::string& lock_path, const std::string& locked_path);
// Releases our lock (and an emptied LOK folder); a lock held by another ID is
// left in place with a message.
void File_unlock(const std::string& lock_path, const std::string& locked_path);
// The program lock "<program folder>/<program>_EXE.LOK". Mode 0 releases (1);
// another mode takes it: 1 taken, -1 already held. The mail sender's form
// always takes it: 1 to go on, 0 when the program must end (held by another ID).
// 0 also after an error the user gave up on ("終了します" shown).
int File_lock_EXE(int mode);
// The program lock's path.
[[nodiscard]] std::string Lock_Path_EXE();

// The lock record of the running user for `path` (337 CP932 bytes).
[[nodiscard]] std::string Lock_Record(const std::string& path);

} // namespace trv
