// The job line and the compose field list over arbitrary text: the job
// never has more than seven fields, and every value a client is given comes
// back whole from its field list (no comma or quote inside a value can end it).
#include "mailer/mail_client.h"
#include "mailer/mail_job.h"
#include "mailer/mail_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Decode(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '%' && i + 2 < v.size()) {
            out += static_cast<char>(std::strtol(v.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> fields = trv::Mail_Job_Fields({text}, "/nonexistent/");
    if (fields.size() > 7) std::abort();
    trv::MailProgramSettings ini;
    const trv::MailJob job = trv::Mail_Job_Read({text}, ini, "/nonexistent/");
    if (!job.attachment.empty() && job.attachment[0] != '/') std::abort();

    trv::ClientMail m;
    m.recipients.push_back({1, text});
    m.subject = text;
    const std::vector<std::string> argv = trv::Compose_Argv("client", m);
    if (argv.size() != 3) std::abort();
    if (text.empty()) return argv[2].empty() ? 0 : (std::abort(), 0);
    std::vector<std::string> pairs = trv::Mail_Split(argv[2], ",");
    if (pairs.size() != 2) std::abort();
    for (const std::string& p : pairs) {
        const auto eq = p.find('=');
        if (eq == std::string::npos || p.find_first_of("'\" ") != std::string::npos) std::abort();
        if (Decode(p.substr(eq + 1)) != text) std::abort();
    }
    return 0;
}
