// How K3621 reads its command line, option words and the hand-off line.
#include "converter/settings.h"
#include "converter/startup.h"
#include "shared/files/fileops.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace {

using V = std::vector<std::string>;

// Cmd_Parts yields document, output and option word. No arguments gives one empty part. A leading
// "/" marks an option word with an empty document. A bare word is taken as the document. A path to
// an existing file may carry "/output/word" after it in one text.
TEST(CommandLine, PartsOfTheArgumentAndTheOneTextForms) {
    trv_test::TempDir dir;
    std::string doc = dir / "a b" + "/x.doc";
    ASSERT_EQ(trv::File_Write_All(doc, "x"), 0);
    const std::pair<V, V> cases[] = {
        {{}, {""}},
        {{"/PDF"}, {"", "PDF"}},
        {{"PDF"}, {"PDF"}},
        {{"\"" + doc + "\""}, {doc}},                      // quotes removed, "/" of the path kept
        {{doc, "/o/y.tif", "BAT"}, {doc, "/o/y.tif", "BAT"}},
        {{"\"" + doc + "\"", "", "end"}, {doc, "", "end"}},
        {{doc + "/y.tif/BAT"}, {doc, "y.tif", "BAT"}},     // one text after a document
        {{doc + "//END"}, {doc, "", "END"}},
    };
    // The first argument is printed on failure to name the case.
    for (const auto& [args, parts] : cases) EXPECT_EQ(trv::Cmd_Parts(args), parts) << (args.empty() ? "" : args[0]);
}

TEST(CommandLine, OptionWordsOfBothTables) {
    struct Case {
        const char* word;
        bool handOff;
        const char *format, *compression;
        int pdfimg;
        bool exit;
    };
    // The same word acts differently in the two tables. Outside a hand-off, FAX sets TIF/G3 and
    // END changes nothing. In a hand-off, FAX changes nothing and END or BAT ends the program
    // after the job. Words match in any letter case and with spaces around them.
    const Case cases[] = {
        {"pdf", false, "PDF", "G4", 0, false},   {" PDFimg ", false, "TIF", "G4", 1, false},
        {"TIF", false, "TIF", "G3", 0, false},   {"FAX", false, "TIF", "G3", 0, false},
        {"GIF", false, "JPG", "G4", 0, false},   {"jpg", false, "JPG", "G4", 0, false},
        {"BMP", false, "BMP", "G4", 0, false},   {"PNG", false, "PS", "G4", 0, false},
        {"TIF", true, "TIF", "G4", 0, false},    {"FAX", true, "PS", "G4", 0, false},
        {"GIF", true, "JPG", "G4", 0, false},    {"bat", true, "PS", "G4", 0, true},
        {"END", true, "PS", "G4", 0, true},      {"END", false, "PS", "G4", 0, false},
    };
    for (const Case& c : cases) {
        // Option_Word changes the shared Settings() and Job(), so both are reset before each case.
        // Formats start at PS/G4, so an unchanged field shows as PS or G4.
        trv::Settings() = trv::ConverterSettings{};
        trv::Settings().OutputFormat = "PS";
        trv::Settings().Compression = "G4";
        trv::Job() = trv::JobState{};
        trv::Option_Word(c.word, c.handOff);
        EXPECT_EQ(trv::Settings().OutputFormat, c.format) << c.word << c.handOff;
        EXPECT_EQ(trv::Settings().Compression, c.compression) << c.word << c.handOff;
        EXPECT_EQ(trv::Job().PdfImgMode, c.pdfimg) << c.word;
        EXPECT_EQ(trv::Job().ExitAfterJob, c.exit) << c.word << c.handOff;
    }
}

TEST(HandOffLine, PathKeepsItsSlashesAndTheWordsFollow) {
    const std::pair<std::string, V> cases[] = {
        {"z.PDF", {"z.PDF"}},
        {"z.PDF/BAT", {"z.PDF", "BAT"}},
        {"/home/u/TRV/USERS/u/PdfWriter/report.PDF/BAT/PDF/G3/200/mono",
         {"/home/u/TRV/USERS/u/PdfWriter/report.PDF", "BAT", "PDF", "G3", "200", "mono"}},
        {"/a.b/c/d.TIF/END/G4/200", {"/a.b/c/d.TIF", "END", "G4", "200"}},
        {"noext/BAT", {"noext", "BAT"}},
    };
    // The cases show the path running through the last part that holds a dot, so "/a.b/c/d.TIF"
    // stays whole. Without any dot, only the first part is the path.
    for (const auto& [line, parts] : cases) EXPECT_EQ(trv::Wtr_Split(line), parts) << line;
}

} // namespace
