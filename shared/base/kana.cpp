/*
 * Widens half-width katakana by scanning the UTF-8 text one position at a time. At each position
 * the pair table is tried, then the single table. The first entry that matches is emitted in
 * full-width form and its bytes are skipped; any other byte is copied as it stands. For example,
 * "ﾊﾟ" becomes "パ" and a lone "ﾊ" becomes "ハ".
 */
#include "shared/base/kana.h"

#include <cstring>
#include <utility>

namespace trv {

namespace {

// Half-width katakana and their full-width forms. Pairs with a voicing mark
// come first so that a letter with its mark becomes one full-width letter.
const std::pair<const char*, const char*> kKanaPairs[] = {
    {"ｶﾞ", "ガ"}, {"ｷﾞ", "ギ"}, {"ｸﾞ", "グ"}, {"ｹﾞ", "ゲ"}, {"ｺﾞ", "ゴ"},
    {"ｻﾞ", "ザ"}, {"ｼﾞ", "ジ"}, {"ｽﾞ", "ズ"}, {"ｾﾞ", "ゼ"}, {"ｿﾞ", "ゾ"},
    {"ﾀﾞ", "ダ"}, {"ﾁﾞ", "ヂ"}, {"ﾂﾞ", "ヅ"}, {"ﾃﾞ", "デ"}, {"ﾄﾞ", "ド"},
    {"ﾊﾞ", "バ"}, {"ﾋﾞ", "ビ"}, {"ﾌﾞ", "ブ"}, {"ﾍﾞ", "ベ"}, {"ﾎﾞ", "ボ"},
    {"ﾊﾟ", "パ"}, {"ﾋﾟ", "ピ"}, {"ﾌﾟ", "プ"}, {"ﾍﾟ", "ペ"}, {"ﾎﾟ", "ポ"},
};
const std::pair<const char*, const char*> kKanaSingles[] = {
    {"ｱ", "ア"}, {"ｲ", "イ"}, {"ｳ", "ウ"}, {"ｴ", "エ"}, {"ｵ", "オ"},
    {"ｶ", "カ"}, {"ｷ", "キ"}, {"ｸ", "ク"}, {"ｹ", "ケ"}, {"ｺ", "コ"},
    {"ｻ", "サ"}, {"ｼ", "シ"}, {"ｽ", "ス"}, {"ｾ", "セ"}, {"ｿ", "ソ"},
    {"ﾀ", "タ"}, {"ﾁ", "チ"}, {"ﾂ", "ツ"}, {"ﾃ", "テ"}, {"ﾄ", "ト"},
    {"ﾅ", "ナ"}, {"ﾆ", "ニ"}, {"ﾇ", "ヌ"}, {"ﾈ", "ネ"}, {"ﾉ", "ノ"},
    {"ﾊ", "ハ"}, {"ﾋ", "ヒ"}, {"ﾌ", "フ"}, {"ﾍ", "ヘ"}, {"ﾎ", "ホ"},
    {"ﾏ", "マ"}, {"ﾐ", "ミ"}, {"ﾑ", "ム"}, {"ﾒ", "メ"}, {"ﾓ", "モ"},
    {"ﾔ", "ヤ"}, {"ﾕ", "ユ"}, {"ﾖ", "ヨ"},
    {"ﾗ", "ラ"}, {"ﾘ", "リ"}, {"ﾙ", "ル"}, {"ﾚ", "レ"}, {"ﾛ", "ロ"},
    {"ﾜ", "ワ"}, {"ﾝ", "ン"}, {"ｦ", "ヲ"},
    {"ｧ", "ァ"}, {"ｨ", "ィ"}, {"ｩ", "ゥ"}, {"ｪ", "ェ"}, {"ｫ", "ォ"},
    {"ｬ", "ャ"}, {"ｭ", "ュ"}, {"ｮ", "ョ"}, {"ｯ", "ッ"},
    {"ﾞ", "゛"}, {"ﾟ", "°"}, {"ｰ", "ー"},
};

// True when `what` stands at byte i of s.
bool starts_at(const std::string& s, std::size_t i, const char* what) {
    // Only called with i inside the text; compare clamps the length, so a pattern running past the
    // end simply does not match.
    return s.compare(i, std::strlen(what), what) == 0;
}

} // namespace

std::string Kana_Full(std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    auto match = [&](const auto& table, std::size_t i) -> const std::pair<const char*, const char*>* {
        for (const auto& e : table)
            if (starts_at(text, i, e.first)) return &e;
        return nullptr;
    };
    // Every table entry begins with a UTF-8 lead byte, so no match can start inside a multi-byte
    // character; such characters pass through byte by byte intact.
    for (std::size_t i = 0; i < text.size();) {
        const auto* e = match(kKanaPairs, i);
        if (!e) e = match(kKanaSingles, i);
        if (e) {
            out += e->second;
            i += std::strlen(e->first);
        } else {
            out += text[i++];
        }
    }
    // The caller's string is replaced, and a copy is also returned.
    text = out;
    return out;
}

} // namespace trv
