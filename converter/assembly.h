#pragma once
// Several print jobs of one document become one output file. While more jobs
// of the document wait in the printer's queue, each result is parked as a
// numbered part "<k>.<format>" in the work folder (counted in "mp.cnt"); the
// last job joins the parts under its own name.
#include <string>

namespace trv {

enum class AssemblyStep { Continue, EndProgram };

// `result` is the output's file name in `workFolder`. TIFF parts are joined
// by the fax library; PDF parts by the PDF appender. When parts cannot be
// joined, every part file stays, the reason is logged and the last job's
// result is the one shown: no page is lost.
[[nodiscard]] AssemblyStep Assemble_Jobs(std::string& result, const std::string& workFolder,
                                         const std::string& format, const std::string& printer);

// Appends the pages of `part` to `target`. 1 done, 0 not (reason logged).
int Append_Part(const std::string& target, const std::string& part, const std::string& format);

// True when parts of `format` can be joined in this build.
[[nodiscard]] bool Can_Join(const std::string& format);

} // namespace trv
