/*
 * Builds the web addresses of the bulletin board pages from the converter settings, opens them in
 * a browser, and posts the board login. Every address starts at the configured CGI base, or at
 * Default_WfCgi when none is set. Pages open through an opener that Board_Opener_Set installs, or
 * through Desktop_Open when none is installed. BoardLogin checks that the login address is a
 * secure one before it sends the encoded credentials through the network library's WWW_POST.
 */
#include "converter/board_link.h"

#include "shared/cipher.h"
#include "shared/clock.h"
#include "shared/codepage.h"
#include "shared/fileops.h"
#include "shared/libload.h"
#include "shared/text_search.h"
#include "shared/platform/desktop.h"
#include "shared/url_text.h"
#include "shared/web/fetch.h"
#include "shared/web/verified_download.h"

#include <cstring>
#include <vector>

namespace trv {

namespace {

// Null until Board_Opener_Set installs an opener; while it is null, Desktop_Open is used.
BrowserOpener g_opener = nullptr;

int open_in_browser(const std::string& address) {
    // An empty address, such as the one an unknown board type gives, opens nothing and returns 0.
    if (address.empty()) return 0;
    return g_opener ? g_opener(address) : Desktop_Open(address);
}

std::string cgi(const ConverterSettings& s) { return s.WfCgi.empty() ? Default_WfCgi() : s.WfCgi; }

} // namespace

void Board_Opener_Set(BrowserOpener opener) { g_opener = opener; }

std::string Board_Edit_Address(const ConverterSettings& s, int year) {
    const char* page;
    const char* position; // the MAL board's query has no "-1"
    // Only the BBS, FAQ and MAL board types have an edit page; any other type gives "".
    if (s.BbsType == "BBS") {
        page = "/BBS_EDIT?", position = "-1";
    } else if (s.BbsType == "FAQ") {
        page = "/FAQ_EDIT?", position = "-1";
    } else if (s.BbsType == "MAL") {
        page = "/MAL_SMTP_EDIT?", position = "";
    } else {
        return {};
    }
    std::string id = s.BbsId, flag = "0", year_text;
    // "_YYYY" asks for the year in any letter case ("01_yyyy" too).
    if (Str_Find(s.BbsId, "_YYYY", 0, true) != std::string::npos) {
        year_text = std::to_string(year);
        // The id is cut at the first "YYYY" in any case and the year is put there, so "01_yyyy"
        // with year y becomes "01_" followed by the digits of y; anything after the token is
        // dropped. Without the token the id is kept as it is, the flag stays "0" and yyyy is left
        // empty.
        id = s.BbsId.substr(0, Str_Find(s.BbsId, "YYYY", 0, true)) + year_text;
        flag = "1";
    }
    return cgi(s) + page + "0+" + id + "+" + position + "+TOP+NEW+PUP+aaa+++&yyyy_chk=" + flag + "&yyyy=" + year_text;
}

std::string Board_Index_Address(const ConverterSettings& s) { return cgi(s) + "/index"; }

int OpenBoardEdit(const ConverterSettings& s, const std::string& output_file) {
    if (output_file.empty() || File_Exist(output_file) != 1) return 0;
    // Opens the page only when the output file exists; tm_year counts years from 1900.
    return open_in_browser(Board_Edit_Address(s, Clock_Now().tm_year + 1900));
}

int OpenBoardIndex(const ConverterSettings& s) { return open_in_browser(Board_Index_Address(s)); }

std::string Board_Login_Body(const std::string& user, const std::string& password) {
    // User and password are URL-encoded and joined as "user&password&1&", and that text is then
    // passed through Str_ToAscii36x2.
    return "BODY2X=" + Str_ToAscii36x2(URL_Encode(user) + "&" + URL_Encode(password) + "&1&");
}

BoardAnswer BoardLogin(const ConverterSettings& s) {
    BoardAnswer a;
    const std::string address = cgi(s) + "/login2";
    // When Secure_Address changes the address, the login is refused with kBoardInsecure and
    // nothing is sent.
    if (Secure_Address(address) != address) {
        a.code = kBoardInsecure;
        return a;
    }
    auto post = Lib_Func<int32_t(const char*, const char*, char*, int32_t)>(kLibNet, "WWW_POST");
    // If the network library or its WWW_POST export cannot be loaded, the code is -1.
    if (!post) {
        a.code = -1;
        return a;
    }
    // The buffer starts zero-filled, and strnlen keeps the text within the buffer even if the
    // answer fills it completely without a terminator.
    std::vector<char> answer(kPageBuffer, '\0');
    a.code = post(address.c_str(), Board_Login_Body(s.WfUser, s.WfPasswd).c_str(), answer.data(), kPageBuffer);
    // The answer text is read only on code 0 and is converted from the ANSI code page to UTF-8.
    if (a.code == 0) a.text = Ansi_ToUtf8(std::string(answer.data(), strnlen(answer.data(), answer.size())));
    return a;
}

} // namespace trv
