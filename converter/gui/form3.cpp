/*
 * Runs the page-extraction window for one output file. SetOutput, or ShowPageExtraction, fixes the
 * work folder and the output name. "実行" extracts a page range into a separate file whose name goes
 * into the read-only box. "表示", "CLip↓" and a drag from the box act on that extract. "保存" asks
 * before the extract replaces the output, while "閉", Esc and the title bar's close offer to delete
 * the extract. The box's text is the window's only record of the extract: ExtractedPath joins it
 * to the work folder, and an empty box means there is none.
 */
#include "converter/gui/form3.h"

#include "converter/conversion_run.h"
#include "converter/gui/file_box.h"
#include "converter/page_extract.h"
#include "shared/clip_text.h"
#include "shared/dialogs/forms.h"
#include "shared/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace trv {

namespace {

QPushButton* button(const char* caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

bool yes(const std::string& q) { return Msg_Box(q, Buttons::YesNo) == static_cast<int>(Answer::Yes); }

} // namespace

Form3::Form3(QWidget* parent) : QDialog(parent) {
    setObjectName("Form3");
    setWindowTitle("ページ抽出");
    auto* grid = new QGridLayout(this);
    const char* labels[] = {"ページ-開始", " 終了"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(labels[i], this);
        label->setObjectName(QString("Label%1").arg(i + 1));
        combo1_[i] = new QComboBox(this);
        combo1_[i]->setObjectName(QString("Combo1_%1").arg(i));
        combo1_[i]->setEditable(true);
        // Both combos are editable and list pages 1 to 20; a page outside the list can be typed.
        for (int p = 1; p <= 20; ++p) combo1_[i]->addItem(QString::number(p));
        combo1_[i]->setCurrentIndex(0);
        grid->addWidget(label, 0, i * 2);
        grid->addWidget(combo1_[i], 0, i * 2 + 1);
    }
    QPushButton* run = button("実行", "Command1", this);
    grid->addWidget(run, 0, 4);

    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    // The filter turns a press and drag in the box into a drag of the extracted file; see
    // eventFilter.
    text1_->installEventFilter(this);
    grid->addWidget(text1_, 1, 0, 1, 5);

    QPushButton* display = button("表示", "Command2", this);
    QPushButton* clip = button("CLip↓", "Command4", this);
    QPushButton* save = button("保存", "Command5", this);
    QPushButton* close = button("閉", "Command3", this);
    grid->addWidget(display, 2, 1);
    grid->addWidget(clip, 2, 2);
    grid->addWidget(save, 2, 3);
    grid->addWidget(close, 2, 4);

    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar1");
    status_->setSizeGripEnabled(false);
    grid->addWidget(status_, 3, 0, 1, 5);

    connect(run, &QPushButton::clicked, this, &Form3::Run_Click);
    connect(display, &QPushButton::clicked, this, &Form3::Display_Click);
    connect(clip, &QPushButton::clicked, this, &Form3::Clip_Click);
    connect(save, &QPushButton::clicked, this, &Form3::Save_Click);
    connect(close, &QPushButton::clicked, this, &Form3::Close_Click);
}

void Form3::SetOutput(const std::string& workFolder, const std::string& outputName) {
    work_ = workFolder;
    output_ = outputName;
}

void Form3::ShowPageExtraction(const std::string& workFolder, const std::string& outputName) {
    SetOutput(workFolder, outputName);
    adjustSize();
    // The size is fixed at what the layout needs when the window is shown.
    setFixedSize(size());
    Form_Center(this);
    exec();
}

std::string Form3::ExtractedPath() const {
    // An empty box gives an empty path, not the bare work folder.
    return text1_->text().isEmpty() ? std::string() : work_ + text1_->text().toStdString();
}

// A path with its size is long: the line is shown whole, the window widening for it.
void Form3::status(const std::string& text) { Status_Show(status_, text); }

void Form3::Run_Click() {
    status_->clearMessage();
    const PageExtraction x = Page_Extract(work_, output_, combo1_[0]->currentText().toStdString(),
                                          combo1_[1]->currentText().toStdString());
    // When the extractor reports it did not run, the window is left as it was.
    if (!x.ran) return;
    // The end combo takes the extractor's text for the last page, which can differ from what was
    // typed.
    combo1_[1]->setCurrentText(QString::fromStdString(x.lastText));
    text1_->setText(QString::fromStdString(x.boxName));
    (void)Msg_Box(x.result);
    status(x.why.empty() ? x.result : x.result + ": " + x.why);
}

void Form3::Display_Click() {
    const std::string path = ExtractedPath();
    if (!path.empty()) (void)Desktop_Open(path);
}

void Form3::Clip_Click() {
    // The path is built from the box's text as it stands, even when the box is empty.
    const std::string path = work_ + text1_->text().toStdString();
    int done = 0;
    Clip_Text(path, done, 2);
    status("Clip = " + path + " " + Size_Text(File_Size(path)));
}

void Form3::Save_Click() {
    // Nothing to write back (no run, or a run that ended "NG"): said at once,
    // rather than asked about and then silently not done.
    const std::string extracted = ExtractedPath();
    // A size of zero or less is taken as an extract with no pages.
    if (extracted.empty() || File_Size(extracted) <= 0) {
        const std::string why = extracted.empty() ? std::string("抽出したファイルがないため、保存しません")
                                                  : "ページ抽出が NG のため、保存しません: " +
                                                        text1_->text().toStdString() + " にページがありません";
        status(why);
        (void)Msg_Box(why);
        return;
    }
    if (!yes("上書き保存します")) return;
    // Only a result of 1 counts as success. The box is cleared and the window hidden only then, so
    // after a failure the extract remains for another try.
    if (Page_Extract_Save(work_, output_, text1_->text().toStdString()) != 1) {
        // The output could not be replaced: it stays as it was.
        status("上書き保存できません: " + work_ + output_);
        return;
    }
    text1_->clear();
    hide();
}

void Form3::Close_Click() {
    const std::string path = ExtractedPath();
    // The question is asked only when the extract still exists on disk; declining it keeps both
    // the file and its name in the box.
    if (!path.empty() && File_Exist(path) && yes("削除します = " + text1_->text().toStdString())) {
        File_Kill(path);
        text1_->clear();
    }
    hide();
}

void Form3::reject() {
    // Esc and the title bar's close act as "閉", so an extract is never left behind unasked.
    Close_Click();
    QDialog::reject();
}

bool Form3::eventFilter(QObject* o, QEvent* e) {
    // FileBox_Mouse is given a function that builds the drag data rather than the data itself.
    // When it reports the event handled, the event goes no further.
    if (o == text1_ && FileBox_Mouse(text1_, e, pressAt_, [this] { return File_MimeData(ExtractedPath()); }))
        return true;
    return QDialog::eventFilter(o, e);
}

} // namespace trv
