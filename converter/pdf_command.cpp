/*
 * Parses the command lines of the ConcatPDF and DecryptPDF tools and runs the PDF operation they
 * ask for. Pdf_ToolMain picks the tool by its name, answers help requests, and passes the
 * arguments with a reader of standard-input lines to Pdf_ConcatCommand or Pdf_DecryptCommand.
 * These check the words, take each password from its argument or from standard input through
 * take_password, and call Pdf_Join, Pdf_Encrypt or Pdf_Decrypt. Every outcome is Done, Failed or
 * Usage, and `error` holds the reason for anything but Done.
 */
#include "converter/pdf_command.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "converter/pdf_tools.h"
#include "shared/platform/fd_io.h"

namespace trv {

namespace {

// The cast to unsigned char keeps bytes above 127 valid input for std::tolower.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Case-insensitive on `arg` only, so `word` must be given in lower case: "/OUTFILE" matches
// "/outfile".
bool is_word(const std::string& arg, const char* word) { return lower(arg) == word; }

// A password argument, or the next line of standard input for "/stdin".
bool take_password(const std::string& arg, const PdfLineReader& readLine, std::string& password,
                   std::string& error) {
    // An exact comparison, unlike is_word: any other spelling is taken as the password itself.
    if (arg != kPdfStdinWord) {
        password = arg;
        return true;
    }
    // A missing reader or the end of input fails; an empty line is accepted as an empty password.
    if (!readLine || !readLine(password)) {
        error = "a password was to come from standard input, but the input ended";
        return false;
    }
    // A line ended by CR LF gives the same password as one ended by LF.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return true;
}

PdfCommandResult usage(std::string& error, const std::string& why) {
    error = why;
    return PdfCommandResult::Usage;
}

// A PdfStatus tests true on success.
PdfCommandResult run(const PdfStatus& s, std::string& error) {
    if (s) return PdfCommandResult::Done;
    error = s.error;
    return PdfCommandResult::Failed;
}

PdfCommandResult security(const std::vector<std::string>& args, const PdfLineReader& readLine, std::string& error) {
    // /security BITS USER MASTER [PERMISSION...] /outfile OUT IN
    if (args.size() < 7) return usage(error, "/security needs: bits, user and master passwords, /outfile OUT IN");
    PdfCipher cipher;
    if (args[1] == "128") cipher = PdfCipher::Aes128;
    else if (args[1] == "256") cipher = PdfCipher::Aes256;
    else return usage(error, "/security takes 128 or 256, not \"" + args[1] + "\"");
    // The search starts at index 4, after the bits and both passwords, so a password spelled
    // "/outfile" is not taken for the option; 0 therefore means not found.
    std::size_t out_at = 0;
    for (std::size_t i = 4; i < args.size(); ++i)
        if (is_word(args[i], "/outfile")) {
            out_at = i;
            break;
        }
    if (out_at == 0) return usage(error, "/outfile is missing");
    // Exactly two words after /outfile: with one permission word, out_at is 5 and the size must be
    // 8.
    if (args.size() != out_at + 3) return usage(error, "/security takes exactly one output and one input file");
    PdfPermissions perms;
    std::string bad;
    // The words between the master password and /outfile; an empty range is accepted.
    if (!Pdf_ParsePermissions({args.begin() + 4, args.begin() + static_cast<std::ptrdiff_t>(out_at)}, perms, bad))
        return usage(error, "unknown permission \"" + bad +
                                "\" (known: printing modify-contents copy modify-annotations)");
    std::string user, master;
    // Passwords are read only after every syntax check, user before master, so standard input is
    // consumed only for a command that will run, and in the order the usage text gives.
    if (!take_password(args[2], readLine, user, error) || !take_password(args[3], readLine, master, error))
        return PdfCommandResult::Failed;
    // The input (the last word) goes first and the output second, the same order as the
    // Pdf_Decrypt call below.
    return run(Pdf_Encrypt(args[out_at + 2], args[out_at + 1], user, master, perms, cipher), error);
}

} // namespace

PdfCommandResult Pdf_ConcatCommand(const std::vector<std::string>& args, const PdfLineReader& readLine,
                                   std::string& error) {
    error.clear();
    if (args.empty()) return usage(error, "nothing to do");
    if (is_word(args[0], "/security")) return security(args, readLine, error);
    if (!is_word(args[0], "/outfile")) return usage(error, "unknown option \"" + args[0] + "\"");
    if (args.size() < 3) return usage(error, "/outfile needs an output and at least one input file");
    std::vector<PdfPart> parts;
    // Every word after the output is an input, joined in command-line order.
    for (std::size_t i = 2; i < args.size(); ++i) parts.push_back(Pdf_ParsePart(args[i]));
    return run(Pdf_Join(args[1], parts), error);
}

PdfCommandResult Pdf_DecryptCommand(const std::vector<std::string>& args, const PdfLineReader& readLine,
                                    std::string& error) {
    error.clear();
    // Exactly /password, the password, the input and the output.
    if (args.size() != 4 || !is_word(args[0], "/password"))
        return usage(error, "expected: /password PASSWORD IN OUT");
    std::string password;
    if (!take_password(args[1], readLine, password, error)) return PdfCommandResult::Failed;
    return run(Pdf_Decrypt(args[2], args[3], password), error);
}

int Pdf_ToolMain(const char* name, int argc, char** argv) {
    // Any name other than "ConcatPDF" runs the DecryptPDF commands.
    const bool concat = std::strcmp(name, "ConcatPDF") == 0;
    const char* usage_text = concat ? ConcatPdf_Usage() : DecryptPdf_Usage();
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments the usage goes to standard error with status 2; an explicit help request
    // prints it to standard output with status 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "/?") {
        std::fputs(usage_text, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    // Stopped while writing (Ctrl-C, a killed job), the program leaves no temporary behind.
    AtomicFile::RemoveTemporariesOnStop();
    // std::getline drops the newline and returns false at the end of input.
    auto read_line = [](std::string& line) { return static_cast<bool>(std::getline(std::cin, line)); };
    std::string error;
    PdfCommandResult r = concat ? Pdf_ConcatCommand(args, read_line, error) : Pdf_DecryptCommand(args, read_line, error);
    if (r == PdfCommandResult::Done) return 0;
    std::cerr << name << ": " << error << "\n";
    // The usage text follows only a command-line error, not a failed operation.
    if (r == PdfCommandResult::Usage) std::cerr << usage_text;
    // The result's value becomes the exit status.
    return static_cast<int>(r);
}

const char* ConcatPdf_Usage() {
    return "usage:\n"
           "  ConcatPDF /security 128|256 USER MASTER [PERMISSION...] /outfile OUT IN\n"
           "      protect IN with AES-128 or AES-256; PERMISSION words: printing\n"
           "      modify-contents copy modify-annotations (none: nothing allowed).\n"
           "      MASTER must not be empty; USER may be (anybody may then read, not change).\n"
           "      AES-128 passwords hold Latin characters only; AES-256 takes any.\n"
           "  ConcatPDF /outfile OUT IN [IN...]\n"
           "      join the inputs in order; IN#FIRST-LAST (or IN#PAGE) takes those pages only\n"
           "      (pages count from 1). A protected input keeps its protection on OUT.\n"
           "A password written as /stdin is read as one line of standard input instead\n"
           "(USER first, then MASTER), so it never shows in the process list:\n"
           "  printf '%s\\n%s\\n' \"$USER_PW\" \"$MASTER_PW\" | ConcatPDF /security 256 /stdin /stdin printing /outfile out.pdf in.pdf\n"
           "On any failure nothing is written, the reason goes to standard error and the\n"
           "exit status is 1 (2 for a wrong command line).\n";
}

const char* DecryptPdf_Usage() {
    return "usage:\n"
           "  DecryptPDF /password PASSWORD IN OUT\n"
           "      write IN without its protection to OUT; PASSWORD is the master (owner) password\n"
           "A password written as /stdin is read as one line of standard input instead:\n"
           "  printf '%s\\n' \"$MASTER_PW\" | DecryptPDF /password /stdin in.pdf out.pdf\n"
           "On any failure nothing is written, the reason goes to standard error and the\n"
           "exit status is 1 (2 for a wrong command line).\n";
}

} // namespace trv
