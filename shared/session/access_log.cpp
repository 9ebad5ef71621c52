/*
 * Records an opening of a file in a log kept in a "trv" folder beside it, named after the file
 * with ".ACC" added. The identity loaded by Trv_uid_get supplies the ID, login and full name. The
 * write runs in the error frame, so a failure can be retried from the reporter's question.
 */
#include "shared/session/access_log.h"

#include "shared/base/clock_format.h"
#include "shared/base/codepage.h"
#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/session/identity.h"

namespace trv {

namespace {
// A field of the access log: padded with spaces or cut to `width` characters.
std::string acc_field(const std::string& text, std::size_t width) {
    std::string f = U8_Left(text, width);
    // Padding counts characters, not bytes: "AB" at width 4 becomes "AB  ", and U8_Left has
    // already cut any longer text to width.
    f.append(width - U8_Len(f), ' ');
    return f;
}
} // namespace

void File_Acc(const std::string& path) {
    std::string folder = Path_Folder(path);
    // An empty folder gives the relative folder "trv/".
    std::string dir = (folder.empty() ? std::string() : Folder_Slash(folder)) + "trv/";
    Dir_Make(dir);
    std::string log = dir + Path_BaseName(path) + ".ACC";
    const Identity& me = Trv_Identity();
    std::string fields = "," + acc_field(Date_Str("yyyy/mm/dd"), 10) + "," + acc_field(Time_Str("HH:MM:SS"), 8) + "," +
                         acc_field(me.id, 4) + "," + acc_field(me.login, 20) + "," + acc_field(me.full_name, 40);
    std::string bytes = Ansi_FromUtf8("START" + fields + "\r\n" + "END" + fields + "\r\n");
    int err = 0;
    (void)Guarded("File_Acc:" + log, err, [&] { return File_Write_All(log, bytes); });
}

} // namespace trv
