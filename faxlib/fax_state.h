#pragma once
// The library's one set of process-wide variables. Calls run one at a time,
// so every export works on this state directly; each resets what it uses.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "fax_io.h"

namespace trv::fax {

struct FaxState {
    int32_t result = 0;      // what fax_cnv_vb returns
    int32_t page_cnt = 0;    // pages begun; the PageNumber of each output page
    uint32_t write_pos = 0;  // where the next output bytes go
    uint32_t link_pos = 0;   // the field that receives the next directory's offset
    uint32_t strip_start = 0;
    uint32_t strip_count = 0;

    // First-page geometry of the conversion in progress.
    uint32_t width = 0;      // dots
    uint32_t length = 0;     // rows
    uint32_t xres = 0;
    int width_class = 0;
    std::unique_ptr<uint8_t[]> page_buffer;
    size_t page_capacity = 0;

    FaxFile out;
    // Strip bytes not yet written; they belong at out_pending_pos.
    std::vector<uint8_t> out_pending;
    uint32_t out_pending_pos = 0;

    std::string last_message;
    std::time_t fixed_time = 0; // tests pin the clock of DateTime and the diagnostics
};

[[nodiscard]] FaxState& State();

// Formats one diagnostic line into the last-message text.
void Diag(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Local time of the state's clock.
[[nodiscard]] std::tm Fax_Now();

} // namespace trv::fax
