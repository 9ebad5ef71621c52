// The spool record over arbitrary bytes: reading must not crash, and a record
// as read must come back field for field after being written again (the
// record's forms lose nothing).
#include "mailer/spool_record.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const trv::SpoolRecord r = trv::Spool_Record_Parse(bytes);
    const trv::SpoolRecord back = trv::Spool_Record_Parse(trv::Spool_Record_Bytes(r));
    if (back.error != r.error || back.server != r.server || back.to != r.to || back.from != r.from ||
        back.subject != r.subject || back.message != r.message || back.files != r.files || back.names != r.names ||
        back.rcpt != r.rcpt || back.tries != r.tries)
        std::abort();
    if (trv::Spool_Unescape(trv::Spool_Escape(r.message)) != r.message) std::abort();
    return 0;
}
