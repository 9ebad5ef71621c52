// The mail transfer layer timed from the inside, for bench/mailer/compare.py:
//   mail_bench send HOST PORT COUNT FILE   COUNT mails with FILE attached
//   mail_bench read FOLDER OUT             every mail of FOLDER read, attachments into OUT
// Prints the number of mails handled; any failure ends with status 1.
#include "mailer/mail_read.h"
#include "mailer/mail_transfer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "send") {
        const std::string server = std::string(argv[2]) + "\t" + argv[3];
        const int count = std::atoi(argv[4]);
        for (int i = 0; i < count; ++i) {
            std::string err = trv::SendMail(server, "to@example.jp", "bench@example.jp",
                                            "見積書 " + std::to_string(i), "本文です。\r\n", argv[5]);
            if (!err.empty()) {
                std::fprintf(stderr, "mail %d: %s\n", i, err.c_str());
                return 1;
            }
        }
        std::printf("%d\n", count);
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "read") {
        int count = 0;
        for (const auto& e : std::filesystem::directory_iterator(argv[2])) {
            auto got = trv::ReadMail(e.path().string(), "subject:from:date:to:cc:bcc:", argv[3]);
            if (!got) {
                std::fprintf(stderr, "not read: %s\n", e.path().c_str());
                return 1;
            }
            ++count;
        }
        std::printf("%d\n", count);
        return 0;
    }
    std::fprintf(stderr, "usage: mail_bench send HOST PORT COUNT FILE | read FOLDER OUT\n");
    return 2;
}
