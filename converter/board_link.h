#pragma once
// The workflow board link: the "Mail" button's board branch, the login test
// and the board's index page. The board is an outside CGI application at the
// address of settings line 16 (WfCgi); only its page paths, the query layout
// and the login body are fixed here.
#include "converter/settings.h"

#include <string>

namespace trv {

// The edit page for the board kind of `s` in `year`: "<WfCgi>/BBS_EDIT?",
// "/FAQ_EDIT?" or "/MAL_SMTP_EDIT?" and the query; "" for any other kind.
// A board ID holding "_YYYY" takes the year in place of "YYYY".
[[nodiscard]] std::string Board_Edit_Address(const ConverterSettings& s, int year);
// "<WfCgi>/index".
[[nodiscard]] std::string Board_Index_Address(const ConverterSettings& s);

// The "Mail" button's board branch (when WfMain is 1): opens the edit page of
// this year in the browser when `output_file` exists and the kind is known.
// 1 opened, 0 not.
int OpenBoardEdit(const ConverterSettings& s, const std::string& output_file);
// "開く": opens the index page in the browser. 1 opened, 0 not.
int OpenBoardIndex(const ConverterSettings& s);

// The login form body: "BODY2X=" and the letter form of
// "<URL_Encode(user)>&<URL_Encode(password)>&1&".
[[nodiscard]] std::string Board_Login_Body(const std::string& user, const std::string& password);

// Result of the login when nothing was sent because the password would have
// crossed the network unencrypted (a plain http board on another machine).
inline constexpr int kBoardInsecure = -10;

struct BoardAnswer {
    int code = 0;      // 0 posted; kBoardInsecure; else the library's WWW_POST result
    std::string text;  // the board's answer (at most 64,000 bytes, UTF-8); "" when none
};

// "認証": posts the login body to "<WfCgi>/login2" and returns the answer
// uninterpreted; the window shows it in its status bar and a "確認" box.
// The password goes only over https, or plain http to a board on this machine.
[[nodiscard]] BoardAnswer BoardLogin(const ConverterSettings& s);

// Opens an address in the browser: 1 started, 0 not. The real one is the
// desktop's opener; tests record instead.
using BrowserOpener = int (*)(const std::string& address);
void Board_Opener_Set(BrowserOpener opener); // nullptr: the desktop's opener

} // namespace trv
