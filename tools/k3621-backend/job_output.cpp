#include "tools/k3621-backend/job_output.h"

namespace trv {

namespace {

constexpr std::string_view kErrorPrefix = "ERROR: ";

// Bytes of the UTF-8 sequence a lead byte starts (1 for anything else).
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

} // namespace

std::string JobOutput::Clean(const std::string& text, std::size_t max) {
    std::string out = text.substr(0, max);
    if (text.size() > max) {
        // A sequence the cut went into goes whole.
        std::size_t start = out.size();
        while (start > 0 && (static_cast<unsigned char>(out[start - 1]) & 0xC0) == 0x80) --start;
        if (start > 0 && start - 1 + sequence_length(static_cast<unsigned char>(out[start - 1])) > out.size())
            out.resize(start - 1);
    }
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return out;
}

void JobOutput::Feed(const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (data[i] == '\n') line_end();
        // One byte past the bound is kept, so that Clean sees where a line was cut.
        else if (pending_.size() <= kLineMax) pending_ += data[i];
    }
}

void JobOutput::Finish() {
    if (!pending_.empty()) line_end();
}

void JobOutput::line_end() {
    std::string line = std::move(pending_);
    pending_.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string clean = Clean(line, kLineMax);
    if (reason_.empty() && clean.rfind(kErrorPrefix, 0) == 0) reason_ = clean.substr(kErrorPrefix.size());
    ++lines_;
    if (lines_ <= kLinesMax) sink_("DEBUG: " + clean);
    else if (lines_ == kLinesMax + 1) sink_("DEBUG: (the conversion wrote more lines; they are left out)");
}

} // namespace trv
