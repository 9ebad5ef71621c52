/*
 * Appends every page of a source TIFF to the end of a target TIFF. FindLink walks the target's
 * chain to the next-directory field that ends it, and ReadSource reads and bounds-checks all
 * source pages. Only then does Appender write each page as one block (directory, out-of-line
 * values, strip tables) followed by its strips. A block is linked in only after it and its strips
 * are written, and the link then moves to that block's own next-directory field.
 */
#include "tiff_append.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tiff_read.h"

namespace trv::fax {

namespace {

// One source page: its entries and strip table, with strip_counts padded or cut to the length of
// strip_offsets, and strip_bytes their sum.
struct SourcePage {
    std::vector<TiffEntry> entries; // without Software and DateTime
    std::vector<uint32_t> strip_offsets, strip_counts;
    uint64_t strip_bytes = 0;
};

// The source's pages, each checked to lie inside the file with everything it
// points to; false when one does not.
bool ReadSource(const FaxFile& src, std::vector<SourcePage>& pages) {
    const uint64_t size = src.Size();
    uint32_t off = 0;
    if (!Tiff_ReadHeader(src, off)) return false;
    TiffChain chain;
    TiffDir dir;
    while (chain.FirstVisit(off)) {
        if (!Tiff_ReadDir(src, off, dir)) return false;
        SourcePage p;
        for (const TiffEntry& e : dir.entries) {
            // The remaining entries keep source order, the two strip entries included; Appender
            // rewrites those.
            if (e.tag == kTagSoftware || e.tag == kTagDateTime) continue;
            if (e.tag == kTagStripOffsets) {
                if (!Tiff_ReadArray(src, e, p.strip_offsets)) return false;
            } else if (e.tag == kTagStripByteCounts) {
                if (!Tiff_ReadArray(src, e, p.strip_counts)) return false;
            } else if (Tiff_OutOfLine(e) && uint64_t(e.value) + uint64_t(e.count) * Tiff_TypeSize(e.type) > size) {
                return false;
            }
            p.entries.push_back(e);
        }
        // A strip without a byte count gets 0 bytes; counts beyond the offsets are dropped.
        p.strip_counts.resize(p.strip_offsets.size(), 0);
        for (size_t i = 0; i < p.strip_offsets.size(); ++i) {
            if (uint64_t(p.strip_offsets[i]) + p.strip_counts[i] > size) return false;
            p.strip_bytes += p.strip_counts[i];
        }
        pages.push_back(std::move(p));
        off = dir.next;
    }
    return true;
}

// The field at the end of the target's chain: its next-directory field that
// holds 0, or one that leads back to a directory already met (the loop is
// cut there). False when a directory of the target lies outside it or two of
// its directories overlap (one field could then end two chains).
bool FindLink(const FaxFile& dst, uint32_t& link, uint32_t& old_value) {
    uint32_t first = 0;
    if (!Tiff_ReadHeader(dst, first)) return false;
    // With no directory, the link is the header's first-directory field at 4, and its old value is
    // what that field holds.
    link = 4;
    old_value = first;
    TiffChain chain;
    TiffDir dir;
    std::vector<std::pair<uint64_t, uint64_t>> spans; // [start, end) of each directory
    uint32_t off = first;
    while (chain.FirstVisit(off)) {
        if (!Tiff_ReadDir(dst, off, dir)) return false;
        // The next-directory field follows the 2-byte count and 12 bytes per entry; e.g. 10
        // entries at 100 put it at 222, and the span ends at 226.
        link = off + 2 + 12 * uint32_t(dir.entries.size());
        spans.emplace_back(off, uint64_t(link) + 4);
        old_value = dir.next;
        off = dir.next;
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second) return false;
    return true;
}

class Appender {
public:
    Appender(FaxFile& dst, const FaxFile& src) : dst_(dst), src_(src) {}

    // Writes one page at `end` and links it at `link`; both move on.
    bool Page(const SourcePage& p, uint64_t& end, uint32_t& link) {
        // The block is the entry count, m entries, a zero next-directory field that ends the
        // chain, then out-of-line values and strip tables in entry order. Each value goes at
        // `here`, the block's current end as a file offset; e.g. end 1000 and m 10 give a 126-byte
        // base block and a first value at 1126.
        const uint32_t m = uint32_t(p.entries.size());
        const uint32_t e0 = uint32_t(end);
        const size_t n_strips = p.strip_offsets.size();
        std::vector<uint8_t> block(2 + 12 * size_t(m) + 4, 0);
        Put16(block.data(), m);

        uint64_t strip_at = 0; // fixed once the out-of-line values are placed
        size_t offsets_entry = SIZE_MAX;
        for (uint32_t i = 0; i < m; ++i) {
            TiffEntry e = p.entries[i];
            const uint32_t here = e0 + uint32_t(block.size());
            if (e.tag == kTagStripOffsets || e.tag == kTagStripByteCounts) {
                // Rewritten as LONG; several strips get tables of their own.
                e.type = kTypeLong;
                e.count = uint32_t(n_strips);
                if (e.tag == kTagStripOffsets) {
                    offsets_entry = i;
                    // Several offsets get a zeroed table, filled once strip_at is known; a single
                    // offset stays in the field and is set later.
                    if (n_strips > 1) e.value = here, block.resize(block.size() + 4 * n_strips);
                } else if (n_strips > 1) {
                    e.value = here;
                    for (uint32_t c : p.strip_counts) Append32(block, c);
                } else {
                    // One LONG fits the field; with no strips, count and value are both 0.
                    e.value = n_strips ? p.strip_counts[0] : 0;
                }
            } else if (Tiff_OutOfLine(e)) {
                const size_t bytes = size_t(e.count) * Tiff_TypeSize(e.type);
                const size_t at = block.size();
                block.resize(at + bytes);
                if (!src_.ReadAt(e.value, block.data() + at, bytes)) return false;
                e.value = here;
            }
            PutEntry(block.data() + 2 + 12 * size_t(i), e);
        }
        strip_at = end + block.size();
        // Every strip offset has to fit a 32-bit field.
        if (strip_at + p.strip_bytes > UINT32_MAX) return false;
        if (offsets_entry != SIZE_MAX) {
            uint8_t* ent = block.data() + 2 + 12 * offsets_entry;
            if (n_strips > 1) {
                // The entry's field holds the table's file offset; subtracting e0 gives its place
                // in the block.
                uint8_t* table = block.data() + (Get32(ent + 8) - e0);
                uint64_t at = strip_at;
                for (size_t s = 0; s < n_strips; ++s, table += 4) {
                    Put32(table, uint32_t(at));
                    at += p.strip_counts[s];
                }
            } else {
                Put32(ent + 8, uint32_t(strip_at));
            }
        }
        // The block and strips are written before the link, so the chain never leads to a page
        // that is only partly written.
        if (!dst_.WriteAt(end, block.data(), block.size())) return false;
        uint64_t at = strip_at;
        for (size_t s = 0; s < n_strips; ++s) {
            if (!Copy(p.strip_offsets[s], p.strip_counts[s], at)) return false;
            at += p.strip_counts[s];
        }
        uint8_t v[4];
        Put32(v, e0);
        if (!dst_.WriteAt(link, v, 4)) return false;
        // The new block's next-directory field becomes the link for the following page.
        link = e0 + 2 + 12 * m;
        end = at;
        return true;
    }

private:
    static void Append32(std::vector<uint8_t>& b, uint32_t v) {
        b.resize(b.size() + 4);
        Put32(b.data() + b.size() - 4, v);
    }
    static void PutEntry(uint8_t* p, const TiffEntry& e) {
        Put16(p, e.tag);
        Put16(p + 2, e.type);
        Put32(p + 4, e.count);
        Put32(p + 8, e.value);
    }
    bool Copy(uint64_t from, uint64_t n, uint64_t to) {
        while (n > 0) {
            const size_t chunk = n < buf_.size() ? size_t(n) : buf_.size();
            if (!src_.ReadAt(from, buf_.data(), chunk) || !dst_.WriteAt(to, buf_.data(), chunk)) return false;
            from += chunk, to += chunk, n -= chunk;
        }
        return true;
    }

    FaxFile& dst_;
    const FaxFile& src_;
    std::vector<uint8_t> buf_ = std::vector<uint8_t>(1 << 16);
};

} // namespace

AppendResult Tiff_AppendPages(FaxFile& target, const FaxFile& source) {
    uint32_t link = 0, old_value = 0;
    // Both files are checked before anything is written, so a bad target or source leaves the
    // target untouched.
    if (!FindLink(target, link, old_value)) return AppendResult::kBadTarget;
    std::vector<SourcePage> pages;
    if (!ReadSource(source, pages)) return AppendResult::kBadSource;

    const uint64_t old_end = target.Size();
    const uint32_t first_link = link;
    uint64_t end = old_end;
    Appender appender(target, source);
    for (const SourcePage& p : pages) {
        if (!appender.Page(p, end, link)) {
            // The first link field regains its old value, which unhooks every page this call
            // added, and the truncation drops their bytes; the results of both writes are not
            // checked.
            uint8_t v[4];
            Put32(v, old_value);
            (void)target.WriteAt(first_link, v, 4);
            (void)target.Truncate(old_end);
            return AppendResult::kWriteFailed;
        }
    }
    return AppendResult::kOk;
}

} // namespace trv::fax
