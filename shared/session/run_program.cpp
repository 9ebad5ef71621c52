#include "shared/session/run_program.h"

#include "shared/base/text_search.h"
#include "shared/base/text_split.h"
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/runtime/ui.h"
#include "shared/runtime/wait.h"
#include "shared/session/open_document.h"

#include <vector>

namespace trv {

namespace {

// Splits a command text into the program and its words. The program runs up
// to the first space after its first "." when that text names a file (a
// dotted path with spaces), else up to the first space; a quoted program
// runs to its closing quote. At most 11 words follow the program; the last
// takes the rest.
std::vector<std::string> split_command(const std::string& text_in) {
    const std::string text = Str_Trim(text_in, kWhiteSpace);
    std::string program, rest;
    if (!text.empty() && text[0] == '"') {
        std::size_t close = text.find('"', 1);
        program = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        rest = close == std::string::npos ? std::string() : text.substr(close + 1);
    } else {
        const std::size_t space = text.find(' ');
        const std::size_t dot = text.find('.');
        std::size_t end = space;
        if (dot != std::string::npos && space != std::string::npos && dot > space) {
            std::size_t after = text.find(' ', dot);
            std::string dotted = text.substr(0, after);
            if (File_Exist(dotted) || !Search_path(dotted).empty()) end = after;
        }
        program = text.substr(0, end);
        rest = end == std::string::npos ? std::string() : text.substr(end + 1);
    }
    std::vector<std::string> words = Cmd_Split(rest);
    std::vector<std::string> argv{program};
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty()) continue;
        if (argv.size() == 12) {
            argv.back() += " " + words[i];
        } else {
            argv.push_back(words[i]);
        }
    }
    return argv;
}

std::string searched(const std::string& program) {
    std::string found = Search_path(program);
    return found.empty() ? program : found;
}

} // namespace

int Shell_run(const std::string& text, int /*style*/, int wait) {
    if (Is_Address(Str_Trim(text, kWhiteSpace), true)) {
        Shell_URL(Str_Trim(text, kWhiteSpace));
        return 0;
    }
    std::vector<std::string> argv = split_command(text);
    if (argv[0].empty()) return 0;
    argv[0] = searched(argv[0]);
    ProcessResult r = Start_Reported(argv, wait != 0, "Shell_run : ", true);
    return r.started && wait != 0 ? 1 : 0;
}

int Shell_run_Arg(const std::string& program, const std::string& argument, int /*style*/, int wait) {
    std::vector<std::string> argv{program};
    if (argument.find('"') != std::string::npos) {
        for (const auto& w : Cmd_Split(argument))
            argv.push_back(w);
    } else if (!argument.empty()) {
        argv.push_back(argument);
    }
    (void)Start_Reported(argv, wait != 0, "Shell_run : ", true);
    return 0;
}

int Shell_run_Wait(const std::string& command, int /*style*/, int polls, int minutes) {
    // 200 ms polls: 300 of them make a minute.
    long long limit = static_cast<long long>(polls) + 300LL * minutes;
    std::vector<std::string> argv = Cmd_Split(command);
    if (argv.empty()) return 0;
    ProcessResult r = Start_Reported(argv, false, "Shell_run : ", true, {}, limit != 0);
    if (!r.started || limit == 0) return 0;
    int code = 0;
    while (Process_Running(r.pid, code)) {
        if (limit > 0 && --limit <= 1) {
            Process_Release(r.pid); // left running; its end is still collected
            return -1;
        }
        Wait(200);
    }
    return 0;
}

void Shell_run_Word(const std::string& line_in, int /*style*/, int wait) {
    std::string line = line_in;
    if (std::size_t q = line.find("?.EXE"); q != std::string::npos)
        line.replace(q, 5, Str_UCase(Program_Name()).find('N') != std::string::npos ? "N.EXE" : ".EXE");
    std::vector<std::string> argv = Cmd_Split(line);
    if (argv.empty()) return;
    if (argv.size() > 11) {
        for (std::size_t i = 11; i < argv.size(); ++i)
            argv[10] += " " + argv[i];
        argv.resize(11);
    }
    argv[0] = searched(argv[0]);
    ProcessResult r = Start_Reported(argv, false, "Shell_run : ", false, {}, wait != 0);
    if (!r.started) {
        Msg_Box("実行エラー：" + line);
        return;
    }
    // Its windows live as long as the process does.
    int code = 0;
    while (wait != 0 && Process_Running(r.pid, code))
        Wait(50);
}

} // namespace trv
