/*
 * Creates and removes the entries that start the converter: a send-to entry named from a window
 * caption, and a desktop icon. Both are made only after the user answers yes, through a
 * CreateShortCut function loaded at run time, and the send-to entry then gains a MimeType line.
 */
#include "converter/shortcuts.h"

#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/paths.h"
#include "shared/runtime/libload.h"
#include "shared/runtime/ui.h"

namespace trv {

namespace {

// The kinds of document the converter takes: PostScript is converted at once,
// the others are printed through their application onto the converter's printer.
constexpr const char* kOpenWithTypes =
    "application/postscript;application/pdf;text/plain;image/png;image/jpeg;image/tiff;"
    "application/vnd.oasis.opendocument.text;application/vnd.oasis.opendocument.spreadsheet;"
    "application/msword;application/vnd.ms-excel;"
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document;"
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;"
    "application/vnd.ms-excel.sheet.macroEnabled.12;application/vnd.oasis.opendocument.presentation;"
    "application/vnd.ms-powerpoint;application/vnd.openxmlformats-officedocument.presentationml.presentation;"
    "application/rtf;text/rtf;image/gif;image/x-portable-anymap;image/x-portable-bitmap;"
    "image/x-portable-graymap;image/x-portable-pixmap;";

// The call's own return value is ignored. A missing function gives 0; otherwise the result is 1
// only when the entry file exists afterwards.
int create_shortcut(const std::string& link, const std::string& args) {
    using Fn = int(const char*, const char*, const char*, int);
    Fn* fn = Lib_Func<Fn>(kLibNet, "CreateShortCut");
    if (!fn) return 0;
    (void)fn(link.c_str(), Exe_Path().c_str(), args.c_str(), 1);
    return File_Exist(link);
}

bool yes(const std::string& question) {
    return Msg_Box(question, Buttons::YesNo) == static_cast<int>(Answer::Yes);
}

} // namespace

// Takes the caption up to the first '-', trimmed, removes the upper-cased program name, then cuts
// at the first '/'. For example, "Office/Main - Editor" gives "Office" when the program name does
// not appear in it.
std::string SendTo_Name(const std::string& windowCaption) {
    std::string name = windowCaption;
    if (std::size_t dash = name.find('-'); dash != std::string::npos) name = Str_Trim(name.substr(0, dash));
    name = Str_Replace(name, Str_UCase(Program_Name()), "");
    if (std::size_t slash = name.find('/'); slash != std::string::npos) name = name.substr(0, slash);
    return name;
}

std::string SendTo_LinkPath(const std::string& windowCaption) {
    return Special_Folder(9) + Program_Name() + "_" + SendTo_Name(windowCaption) + ".desktop";
}

std::string SendTo_ButtonCaption(const std::string& windowCaption) {
    return File_Exist(SendTo_LinkPath(windowCaption)) ? "削除" : "登録";
}

// The caption passed in chooses the action, not whether the file exists: the delete caption
// removes the entry, and any other caption creates it. Returns 0 only when the user declines;
// otherwise the caption flips to the opposite action and 1 is returned.
int RegisterSendTo(std::string& buttonCaption, const std::string& windowCaption) {
    if (!yes("エクスプローラ「送る」アイコンを" + buttonCaption + "します")) return 0;
    const std::string link = SendTo_LinkPath(windowCaption);
    if (buttonCaption == "削除") {
        File_del(link);
        buttonCaption = "登録";
        return 1;
    }
    (void)Dir_Make(Path_Folder(link));
    // The file manager hands the chosen document over as the argument ("%f"),
    // and lists the entry under "Open With" for the types named here.
    if (create_shortcut(link, "%f")) {
        std::string text;
        // The MimeType line is appended only when the entry was created and read back, and the
        // file is then replaced whole with mode 0755.
        if (Path_Read_All(link, text) == 0)
            (void)File_Replace_Atomic(link, text + "MimeType=" + kOpenWithTypes + "\n", 0755, false);
    }
    buttonCaption = "削除";
    return 1;
}

std::string DesktopIcon_Path() { return Special_Folder(0) + Program_Name() + ".desktop"; }

int CreateDesktopIcon() {
    if (!yes("デスクトップにアイコンを作成します")) return 0;
    const std::string link = DesktopIcon_Path();
    (void)Dir_Make(Path_Folder(link));
    return create_shortcut(link, "");
}

} // namespace trv
