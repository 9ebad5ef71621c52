#pragma once
// Documents, folders and addresses opened on the desktop: the browser, the
// application the desktop associates with a document's type, the file
// manager, a terminal and the software centre.
#include "shared/session/program_start.h"

#include <string>

namespace trv {

// The browser program for Shell_URL ("" by default: the desktop's choice).
void Browser_Command_Set(const std::string& program);
[[nodiscard]] const std::string& Browser_Command();

// Opens a target with the desktop's opener and judges it the way
// shell-execute results are judged: kShellOk, or 2 / 3 / 31.
int Desktop_Open_Code(const std::string& target);
// A document's type as the shared MIME database orders it: its name's glob
// first, then its content.
[[nodiscard]] std::string Document_Mime(const std::string& document);
// The extension of a document's name, lowercased and without its dot ("" when none).
[[nodiscard]] std::string Document_Ext(const std::string& path);

// Opens an address in the browser or an existing document with its
// application. 0, or the failure code (2, 3, 31; its message shown).
int Shell_Open(const std::string& text);
// Opens an address or file in the browser.
void Shell_URL(const std::string& text);
// The program that opens files of the extension of `text` ("" when none).
[[nodiscard]] std::string Assoc_Command(const std::string& text);
// The program that opens `document` (quoted when its path holds a space), "" when none.
[[nodiscard]] std::string Find_Exe(const std::string& document);
// Opens a document with the program of its type. `ext` (no dot) names the
// type of a document that does not exist yet; it is filled in otherwise.
void Shell_file(const std::string& path, int wait, std::string& ext);
// Opens a folder in the file manager. 0, or the failure code (message shown).
int Explorer_Open(const std::string& folder);
// A terminal in `folder` ("" = the log folder).
void Dos_Prompt(int wait, const std::string& folder);
// Asks, then opens the desktop's software centre; `end` 1 ends the program after.
void AppWiz_Open(int end);

} // namespace trv
