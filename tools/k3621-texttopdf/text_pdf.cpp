/*
 * Draws sheets of lines as PDF pages and streams the bytes to a caller's sink. Text_Pdf makes a
 * Cairo PDF surface whose write callback, write_out, forwards to the sink through a Writer. One
 * Pango layout, set for Japanese with unhinted metrics and the page's font, wraps each line to the
 * printable width. Each resulting layout line goes down at a fixed pitch, and a new page starts
 * when the next line would pass the bottom margin. Layout and context are released before the
 * surface is finished, so the status read afterwards covers all output.
 */
#include "tools/k3621-texttopdf/text_pdf.h"

#include "shared/codepage.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <memory>
#include <pango/pangocairo.h>

namespace trv {

namespace {

// A source line is handed to the layout engine in pieces of at most this
// many characters: a job that is one huge line costs time in proportion to
// its length, not to its square.
constexpr std::size_t kPieceChars = 4096;

// Shared between Text_Pdf and write_out; once failed is set it stays set, so no more chunks reach
// the sink and the drawing loops stop.
struct Writer {
    const PdfSink* sink;
    bool failed = false;
};

cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
    auto* w = static_cast<Writer*>(closure);
    // Returning the write error puts the Cairo surface into an error state.
    if (w->failed || !(*w->sink)(data, length)) {
        w->failed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct GFree {
    void operator()(void* p) const { g_object_unref(p); }
};
struct FontFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct MetricsFree {
    void operator()(PangoFontMetrics* m) const { pango_font_metrics_unref(m); }
};

// Splits a line into pieces of at most kPieceChars characters.
std::vector<std::string_view> pieces_of(const std::string& line) {
    std::vector<std::string_view> out;
    std::size_t start = 0, chars = 0;
    for (std::size_t i = 0; i < line.size();) {
        char32_t cp = 0;
        i += U8_Decode(line, i, cp);
        // Counts characters, not bytes, so a cut never splits a UTF-8 sequence; e.g. 10000
        // characters give pieces of 4096, 4096 and 1808.
        if (++chars == kPieceChars) {
            out.emplace_back(line.data() + start, i - start);
            start = i;
            chars = 0;
        }
    }
    // Adds the tail; a line of exactly 4096 characters adds nothing here.
    if (start < line.size() || out.empty()) out.emplace_back(line.data() + start, line.size() - start);
    return out;
}

} // namespace

PdfResult Text_Pdf(const std::vector<TextSheet>& sheets, const PageSetup& page, const std::string& title,
                   const PdfSink& sink) {
    PdfResult r;
    Writer w{&sink};
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_pdf_surface_create_for_stream(write_out, &w, page.width, page.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        r.error = std::string("the PDF cannot be started: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
        return r;
    }
    if (!title.empty()) cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "K3621");
    std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
    std::unique_ptr<PangoLayout, GFree> layout(pango_cairo_create_layout(cr.get()));
    PangoContext* context = pango_layout_get_context(layout.get());
    // Han characters take their Japanese forms; outlines are placed unhinted,
    // as a PDF is scaled by whoever shows it.
    pango_context_set_language(context, pango_language_from_string("ja"));
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, fo);
    cairo_font_options_destroy(fo);
    pango_layout_context_changed(layout.get());

    std::unique_ptr<PangoFontDescription, FontFree> font(pango_font_description_from_string(page.font.c_str()));
    pango_font_description_set_absolute_size(font.get(), page.font_size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    // Measures ten M's at font_size and scales the font so one letter spans 72 / cpi points; e.g.
    // size 10, M measured at 6 points, cpi 10: 10 * 7.2 / 6 = 12.
    if (page.cpi > 0) {
        // The size at which one half-width letter takes 1/cpi inch.
        pango_layout_set_text(layout.get(), "MMMMMMMMMM", -1);
        int width = 0;
        pango_layout_get_size(layout.get(), &width, nullptr);
        const double per_letter = width / 10.0 / PANGO_SCALE;
        if (per_letter > 0) {
            pango_font_description_set_absolute_size(font.get(),
                                                     page.font_size * (72.0 / page.cpi) / per_letter * PANGO_SCALE);
            pango_layout_set_font_description(layout.get(), font.get());
        }
    }
    // Taken from the final font, so the ascent matches the size set above.
    std::unique_ptr<PangoFontMetrics, MetricsFree> metrics(pango_context_get_metrics(context, font.get(), nullptr));
    const double ascent = pango_font_metrics_get_ascent(metrics.get()) / static_cast<double>(PANGO_SCALE);
    const double printable = page.width - page.left - page.right;
    pango_layout_set_width(layout.get(), static_cast<int>(printable * PANGO_SCALE));
    // Breaks at words, falling back to characters for a word wider than the line.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    cairo_set_source_rgb(cr.get(), 0, 0, 0);

    const double last_baseline_room = page.height - page.bottom;
    double y = page.top;  // top of the next line
    auto next_page = [&] {
        cairo_show_page(cr.get());
        ++r.pages;
        y = page.top;
    };
    // Room for one more line, else a new page (a page always takes one line).
    auto make_room = [&] {
        // y > page.top lets an empty page take a line even when the pitch exceeds the room; 0.01
        // absorbs rounding. With A4 defaults (top 42.5, room to 799.5, pitch 12) the 64th line, at
        // y = 798.5, moves on, so 63 lines fit.
        if (y > page.top && y + page.line_pitch > last_baseline_room + 0.01) next_page();
    };
    for (std::size_t s = 0; s < sheets.size() && !w.failed; ++s) {
        // A sheet with no lines still yields a page of its own.
        if (s > 0) next_page();
        for (const std::string& line : sheets[s]) {
            if (w.failed) break;
            // A blank line takes vertical space but draws nothing.
            if (line.empty()) {
                make_room();
                y += page.line_pitch;
                continue;
            }
            for (std::string_view piece : pieces_of(line)) {
                pango_layout_set_text(layout.get(), piece.data(), static_cast<int>(piece.size()));
                const int count = pango_layout_get_line_count(layout.get());
                for (int k = 0; k < count; ++k) {
                    make_room();
                    // Pango draws from the baseline, so the line's top y is moved down by the
                    // ascent.
                    cairo_move_to(cr.get(), page.left, y + ascent);
                    pango_cairo_show_layout_line(cr.get(), pango_layout_get_line_readonly(layout.get(), k));
                    y += page.line_pitch;
                }
            }
        }
    }
    // Closes the last page, so pages is at least 1 even for an empty job.
    cairo_show_page(cr.get());
    ++r.pages;
    // The layout holds the context and the context holds the surface; both go before finishing.
    layout.reset();
    cr.reset();
    cairo_surface_finish(surface.get());
    const cairo_status_t st = cairo_surface_status(surface.get());
    // A refused write is reported first, as Cairo's own status would only name a generic write
    // error.
    if (w.failed)
        r.error = "the PDF could not be written out";
    else if (st != CAIRO_STATUS_SUCCESS)
        r.error = std::string("the PDF could not be made: ") + cairo_status_to_string(st);
    return r;
}

} // namespace trv
