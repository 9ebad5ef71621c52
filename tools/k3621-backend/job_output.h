#pragma once
// What a conversion writes on its standard output and error, on its way into
// the print server's log. The converter and the interpreter it starts (which
// the user may choose) run as the user who printed, so every line is outside
// text: a line the server reads as a message to itself ("PPD:", "STATE:",
// "ATTR:", "INFO:") would change the shared queue's driver file, its state
// or the message every user sees. Each line is therefore passed on behind
// "DEBUG: ", the prefix the server only logs, with control characters
// replaced and cut to a bound; the first line the converter marked "ERROR: "
// is kept as the job's reason, which the backend reports itself.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace trv {

class JobOutput {
public:
    // Receives each line to write as it stands, without its line end.
    using Sink = std::function<void(const std::string& line)>;

    static constexpr std::size_t kLineMax = 1000;  // bytes of one line passed on
    static constexpr int kLinesMax = 2000;         // lines passed on per job

    explicit JobOutput(Sink sink) : sink_(std::move(sink)) {}

    // Bytes as they arrive, split anywhere.
    void Feed(const char* data, std::size_t n);
    // The end of the output: a last line without its line end is passed on.
    void Finish();

    // The first "ERROR: " line without its prefix, cleaned; "" when none came.
    [[nodiscard]] const std::string& Reason() const { return reason_; }

    // `text` with every control character a "?", cut to `max` bytes without
    // splitting a UTF-8 sequence.
    [[nodiscard]] static std::string Clean(const std::string& text, std::size_t max);

private:
    void line_end();

    Sink sink_;
    std::string pending_;
    int lines_ = 0;
    std::string reason_;
};

} // namespace trv
