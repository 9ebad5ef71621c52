/*
 * Turns an address header text into MailAddress records and back. Line breaks become blanks first,
 * then Names_Decoded rewrites encoded words in display names as quoted strings. GMime's parser
 * reads that result, and Collect walks the parsed list, putting each group's members where the
 * group stood. The angle flag is judged against the unfolded text as written, not against the
 * rewritten one. Mail_Address_Text builds the header form of one record.
 */
#include "mailer/mail_address.h"

#include "mailer/gmime_once.h"
#include "mailer/mail_text.h"
#include "shared/jcode/jcode.h"

#include <gmime/gmime.h>

#include <cstring>

namespace trv {
namespace {

// Encoded words in display names are decoded here, each word on its own,
// and handed to the parser as a quoted string: GMime's own decoder joins the
// Base64 of adjacent words and cuts a name after a padded word.
std::string Names_Decoded(const std::string& in) {
    std::string out;
    std::size_t i = 0;
    int depth = 0; // comment nesting
    while (i < in.size()) {
        char c = in[i];
        // Inside a comment the text is copied as it stands, and a backslash carries the next
        // character with it, so an escaped parenthesis does not change the depth.
        if (depth > 0) {
            if (c == '\\' && i + 1 < in.size()) {
                out.append(in, i, 2);
                i += 2;
                continue;
            }
            if (c == '(') ++depth;
            if (c == ')') --depth;
            out += c;
            ++i;
            continue;
        }
        if (c == '(') {
            ++depth;
            out += c;
            ++i;
        } else if (c == '"') {
            // A quoted string: its text, with encoded words inside decoded.
            const std::string text = Mail_Unquoted(in, i, i);
            out += Mail_Quoted(text.find("=?") != std::string::npos ? Mime_Words_Dec(text) : text);
        } else if (c == '<') {
            // An angle address is copied whole up to its '>', or to the end when it is unclosed,
            // so an "=?" inside an address is never decoded.
            auto gt = in.find('>', i);
            std::size_t e = gt == std::string::npos ? in.size() : gt + 1;
            out.append(in, i, e - i);
            i = e;
        } else if (in.compare(i, 2, "=?") == 0) {
            // A run of encoded words (and the blanks between them).
            std::size_t j = i;
            // The run stops at a character that ends a phrase. Trailing blanks are cut from it, so
            // they are copied afterwards as plain characters outside the quotes.
            while (j < in.size() && in[j] != ',' && in[j] != '<' && in[j] != '"' && in[j] != ';' && in[j] != ':' &&
                   in[j] != '(')
                ++j;
            std::string run = in.substr(i, j - i);
            while (!run.empty() && (run.back() == ' ' || run.back() == '\t')) run.pop_back();
            std::string decoded = Mime_Words_Dec(run);
            // When decoding leaves the run unchanged, it is not taken as encoded words and stays
            // as written, unquoted.
            out += decoded == run ? run : Mail_Quoted(decoded);
            i += run.size();
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void Collect(InternetAddressList* list, const std::string& raw, std::vector<MailAddress>& out) {
    const int n = internet_address_list_length(list);
    for (int k = 0; k < n; ++k) {
        InternetAddress* ia = internet_address_list_get_address(list, k);
        if (INTERNET_ADDRESS_IS_GROUP(ia)) {
            // Members are collected recursively in the group's place, so the order of the list is
            // kept.
            Collect(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(ia)), raw, out);
            continue;
        }
        if (!INTERNET_ADDRESS_IS_MAILBOX(ia)) continue;
        auto* mb = INTERNET_ADDRESS_MAILBOX(ia);
        MailAddress a;
        const char* name = internet_address_get_name(ia);
        const char* addr = internet_address_mailbox_get_addr(mb);
        const char* idn = internet_address_mailbox_get_idn_addr(mb);
        a.name = name ? name : "";
        a.address = addr ? addr : "";
        // Without an IDN form the ASCII address is the address itself.
        a.ascii = idn ? idn : a.address;
        if (a.address.empty()) continue;
        // A name always means the "Name <a@b>" form. Without a name, the raw text is searched for
        // '<' right before the address in either form, so "<a@b>" sets the flag and a bare "a@b"
        // does not.
        a.angle = !a.name.empty() || raw.find("<" + a.address) != std::string::npos ||
                  raw.find("<" + a.ascii) != std::string::npos;
        out.push_back(std::move(a));
    }
}

} // namespace

std::vector<MailAddress> Mail_Address_List(const std::string& text) {
    Gmime_Once();
    std::vector<MailAddress> out;
    std::string unfolded;
    for (char c : text) unfolded += (c == '\r' || c == '\n') ? ' ' : c;
    const std::string prepared = Names_Decoded(unfolded);
    // Parsing uses GMime's default options; a null list gives an empty result.
    InternetAddressList* list = internet_address_list_parse(nullptr, prepared.c_str());
    if (!list) return out;
    Collect(list, unfolded, out);
    g_object_unref(list);
    return out;
}

std::string Mail_Address_Text(const MailAddress& a) {
    if (a.name.empty()) return a.angle ? "<" + a.address + ">" : a.address;
    // Specials of RFC 5322 force the quoted form.
    const bool specials = a.name.find_first_of("()<>[]:;@\\,.\"") != std::string::npos;
    return (specials ? Mail_Quoted(a.name) : a.name) + " <" + a.address + ">";
}

} // namespace trv
