#pragma once
// Cutting a page range out of the current output ("ページ抽出"): the work
// behind the page-extraction window, without the window.
#include <string>

namespace trv {

struct PageExtraction {
    bool ran = false;        // false when the output does not exist (nothing done)
    std::string lastText;    // the last page as used (a last page before the first becomes the first)
    std::string boxName;     // "<base>-2<ext>", the extracted file's name in the work folder
    std::string result;      // "OK" or "NG"
    std::string why;         // with "NG": what went wrong, in plain words
};

// "<workFolder><base>-2<ext>" for the output `outputName`.
[[nodiscard]] std::string Extract_TargetPath(const std::string& workFolder, const std::string& outputName);

// Extracts pages firstText..lastText (texts of the window's lists) of
// `<workFolder><outputName>` into Extract_TargetPath. When the first attempt
// fails (a protected output), it is tried once more reading the output with
// the master password of the PDF security record. The output is never
// changed; pages cut from a protected output keep its protection.
[[nodiscard]] PageExtraction Page_Extract(const std::string& workFolder, const std::string& outputName,
                                          const std::string& firstText, const std::string& lastText);

// "保存": the extracted file replaces the output (atomically, keeping the
// output's permission bits) and is removed. 1 done, 0 not (both files as they were).
int Page_Extract_Save(const std::string& workFolder, const std::string& outputName, const std::string& boxName);

} // namespace trv
