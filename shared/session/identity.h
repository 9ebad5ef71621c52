#pragma once
// The folder tree under the root and the user's identity (trv_uid.dat).
#include <cerrno>
#include <string>

namespace trv {

// Folder settings; every text ends with "/".
struct TrvFolders {
    std::string root;     // TRV_ROOT, else ~/TRV/
    std::string users;    // root + "USERS/"
    std::string user;     // users + login name + "/" ("ZZZ/" without a login name)
    std::string share;    // root + "SHARE/"
    std::string manage;   // root + "MANAGE/"
    std::string mail;     // root + "MAIL/"
    std::string fax;      // root + "FAX/"
    std::string mail000;  // mail + "000/"
};

struct Identity {
    std::string full_name;   // at most 20 characters when saved
    std::string login;
    std::string id;          // 3 characters ("001" to "999")
    std::string phone, fax, mail;
    std::string shared_root; // ends with "/" after Trv_uid_get
    std::string trv_root;
    std::string wf_url, wf_id, wf_pwd; // workflow board (form only); the password is stored enciphered
};

// Sets the folder settings.
void Root_Init();
[[nodiscard]] const TrvFolders& Trv_Folders();
// The identity of the running user (filled by Trv_uid_get).
[[nodiscard]] Identity& Trv_Identity();

// The registration form (the windows install it). It edits and saves
// trv_uid.dat and returns when closed.
using UidForm = void (*)(const std::string& message);
void Uid_Form_Set(UidForm form);

// Creates `folder` for the user's own files: missing parents as usual, the
// folder itself 0700, so that no other account can read what lands in it.
// The folder is made and opened without following a link in its own name;
// an existing one is accepted only when it is a folder of the running
// user's that nobody else can write; group and others then lose any right
// they had (the owner's rights stay as they are). 0, or an
// errno value (ELOOP a link, EPERM another owner or others may write,
// ENOTDIR not a folder) with `why` (when given) saying so in words.
int Dir_Make_Private(const std::string& folder, std::string* why = nullptr);
// True for a result of Dir_Make_Private that refuses a folder planted for
// the user (a link, another's, one others may write), rather than a folder
// that merely could not be made.
inline bool Private_Folder_Refused(int rc) { return rc == ELOOP || rc == EPERM; }

// Root_Init, Trv_uid_get, then an empty shared root becomes the Manage folder.
// 1 to go on, 0 when the program must end (no ID and the user did not register).
int Uid_Init();
// Reads the identity from trv_uid.dat. Without an ID the user is asked to
// register through the form; headless (or without a form) the missing ID is
// logged and the program goes on. 1 to go on, 0 when the program must end.
int Trv_uid_get();
// Path of the user's trv_uid.dat.
[[nodiscard]] std::string Uid_Path();

// The TRV folders: a PATH entry ending in "TRV/BIN" (any case) names them;
// else the root. Trv_Drive is the text before "/TRV/BIN" of that entry ("" otherwise).
[[nodiscard]] std::string Trv_Drive();
[[nodiscard]] std::string Trv_Dir();
[[nodiscard]] std::string Trv_Bin(); // created when missing
// The login name of the current user, "" on failure.
[[nodiscard]] std::string Get_UserName();

// The registration form's load and save: all 11 lines (Wf_PWD deciphered,
// or from the desktop's secret service when its line says so); an empty
// login name becomes Get_UserName, an empty shared root the TRV root.
void Uid_Load_ini(Identity& form);
// Writes the 11 lines (ID cut to 3, full name to 20 characters, Wf_PWD
// enciphered) into the user folder, which must be the user's alone
// (Dir_Make_Private), as a file only the user can read. Where a secret
// service runs, the user is offered to keep Wf_PWD there instead; its line
// then holds only a mark (secret_store.h). 0 or the error number.
int Uid_Save_Ini(const Identity& form);
// The default workflow-board address (installation setting WF_URL).
[[nodiscard]] std::string Wf_Default_Url();

} // namespace trv
