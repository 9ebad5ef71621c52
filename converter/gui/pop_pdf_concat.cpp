#include "converter/gui/pop_pdf_concat.h"

#include "converter/pdf_concat.h"
#include "shared/dialogs/forms.h"
#include "shared/files/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/paths.h"
#include "shared/platform/sysinfo.h"
#include "shared/runtime/ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cctype>

namespace trv {

namespace {

struct Row {
    const char* caption;   // as the window shows it
    const char* asked;     // as the question names it
    const char* page;      // what a user of this system installs
};

// The tools are the suite's own, built on qpdf; the run-time rows name the
// libraries they run on.
constexpr Row kRows[] = {
    {"Concat-PDF", "Internet ConcatPDF", "https://packages.debian.org/bookworm/qpdf"},
    {".NET Framework 1.1 再頒布可能パッケージ ", ".NET Framework 1.1 再頒布可能パッケージ",
     "https://packages.debian.org/bookworm/libqpdf29"},
    {"J # .NET Version 1.1 再頒布可能パッケージ ", "J# .NET Version 1.1 再頒布可能パッケージ",
     "https://packages.debian.org/bookworm/libstdc++6"},
};

// The leading numbers of a version text: "6.1.0-13-amd64" gives 6, 1, 0.
std::vector<long> numbers_of(const std::string& v) {
    std::vector<long> out;
    std::size_t i = 0;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) {
        long n = 0;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) n = n * 10 + (v[i++] - '0');
        out.push_back(n);
        if (i < v.size() && v[i] == '.') ++i;
        else break;
    }
    return out;
}

bool yes(const std::string& q) { return Msg_Box(q, Buttons::YesNo) == static_cast<int>(Answer::Yes); }

} // namespace

std::string PdfTool_Installer() {
    for (const char* name : {"concat-PDF.EXE", "concat-PDF2.EXE", "concat-PDF", "concat-PDF2"})
        if (File_Exist(Program_Folder() + name)) return Program_Folder() + name;
    return {};
}

bool Pop_Pdf_concat::LaterThan(const std::string& release, const std::string& than) {
    const std::vector<long> a = numbers_of(release), b = numbers_of(than);
    if (a.empty()) return false;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const long x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

std::string Pop_Pdf_concat::RowPage(int row) { return row >= 0 && row < 3 ? kRows[row].page : ""; }

Pop_Pdf_concat::Pop_Pdf_concat(QWidget* parent) : QDialog(parent) {
    setObjectName("Pop_Pdf_concat");
    setWindowTitle("PDF Security concat Setup");
    auto* outer = new QGridLayout(this);
    auto* frame = new QGroupBox("追加 Prpgram EXE DownLoad Site", this);
    frame->setObjectName("Frame1");
    auto* grid = new QGridLayout(frame);
    const bool later = LaterThan(Win_Ver(), "2.5.0.2195");
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(kRows[i].caption, frame);
        label->setObjectName(QString("Label%1").arg(i));
        open_[i] = new QPushButton("開く", frame);
        open_[i]->setObjectName(QString("Command_Open%1").arg(i));
        open_[i]->setAutoDefault(false);
        // A later system brings what the tools run on: the run-time rows do not apply.
        if (i > 0 && later) {
            label->setEnabled(false);
            open_[i]->setEnabled(false);
        }
        grid->addWidget(label, i, 0);
        grid->addWidget(open_[i], i, 1);
        connect(open_[i], &QPushButton::clicked, this, [this, i] { Open_Click(i); });
    }
    outer->addWidget(frame, 0, 0, 1, 2);
    setup_ = new QPushButton("設置", this);
    setup_->setObjectName("Command_Setup");
    setup_->setAutoDefault(false);
    auto* close = new QPushButton("閉", this);
    close->setObjectName("Command_Close");
    close->setAutoDefault(false);
    outer->addWidget(setup_, 1, 0);
    outer->addWidget(close, 1, 1);
    connect(setup_, &QPushButton::clicked, this, &Pop_Pdf_concat::Setup_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

void Pop_Pdf_concat::ShowToolDownloads() {
    setup_->setEnabled(!PdfTool_Installer().empty());
    adjustSize();
    setFixedSize(size());
    Form_Center(this);
    exec();
}

void Pop_Pdf_concat::Open_Click(int row) {
    if (row < 0 || row >= 3) return;
    if (yes(std::string(kRows[row].asked) + " ダウンロードページを開きます")) (void)Desktop_Open(kRows[row].page);
}

void Pop_Pdf_concat::Setup_Click() {
    if (File_Exist(Pdf_Tool())) {
        (void)Msg_Box("設置済み");
        return;
    }
    // An installer found lying in the program folder is not started: nothing
    // tells where it came from, and the tools come with the suite's package.
    (void)Msg_Box("「開く」から設置してください");
}

} // namespace trv
