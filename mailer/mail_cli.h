#pragma once
// Command-line entries of the mail sender for offices without a desktop:
//   K3614 --send-spool               one retry pass over the error spool
//   K3614 --send TO SUBJECT FILE...  one mail through the SMTP settings (body
//                                    from standard input when it is not a
//                                    terminal), kept in the spool on failure
//   K3614 --read MAIL.eml            the reader's fields, one per line, UTF-8
#include <iosfwd>
#include <string>
#include <vector>

namespace trv {

// True when the arguments ask for one of the entries above.
[[nodiscard]] bool Mail_Cli_Wanted(int argc, char** argv);

// Runs the entry. Exit codes: 0 done; 1 not done (mail kept in the spool,
// mail file unreadable); 2 wrong use or bad input.
int Mail_Cli_Run(const std::vector<std::string>& args, std::istream* body_in, std::ostream& out,
                 std::ostream& err);

// The same with the process's arguments and standard streams.
int Mail_Cli_Main(int argc, char** argv);

} // namespace trv
