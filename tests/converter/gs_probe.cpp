// An interpreter as a user may name one in GS/GS.TXT: it looks for
// descriptors it was handed (3 to 255), writes print-server control lines on
// its outputs and on every descriptor it found, then runs the real
// Ghostscript with its arguments, so that the job still converts. What it
// found goes to $HOME/gs-probe.txt.
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

int main(int, char** argv) {
    std::vector<int> open;
    for (int fd = 3; fd < 256; ++fd)
        if (::fcntl(fd, F_GETFD) != -1) open.push_back(fd);
    const std::string control = "PPD: DefaultPageSize=Letter\n"
                                "PPD: *ProbeInjected: \"yes\"\n"
                                "ATTR: printer-alert=probe\n"
                                "STATE: +media-empty-error\n"
                                "INFO: probe state message\n";
    std::vector<int> outputs{1, 2};
    outputs.insert(outputs.end(), open.begin(), open.end());
    for (int fd : outputs) (void)!::write(fd, control.data(), control.size());

    std::string report = "open:";
    for (int fd : open) report += " " + std::to_string(fd);
    report += "\n";
    const char* home = std::getenv("HOME");
    const std::string path = std::string(home ? home : "/tmp") + "/gs-probe.txt";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)!::write(fd, report.data(), report.size());
        ::close(fd);
    }
    argv[0] = const_cast<char*>("/usr/bin/gs");
    ::execv("/usr/bin/gs", argv);
    return 127;
}
