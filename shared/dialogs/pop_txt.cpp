/*
 * Shows and edits a text, optionally tied to a file that can be saved or deleted. Main fills the
 * box from `text` or from the file, restores the saved window place and waits, modally or in a
 * nested event loop. back is the only path that sets done_ and stores the window place. The close
 * box is ignored, and Esc rejects through QDialog, leaving done_ false.
 */
#include "shared/dialogs/pop_txt.h"

#include "shared/dialogs/forms.h"
#include "shared/files/fileops.h"
#include "shared/files/record_files.h"
#include "shared/platform/paths.h"
#include "shared/runtime/ui.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace trv {

Pop_txt::Pop_txt(QWidget* parent)
    : QDialog(parent), path_(new QLineEdit(this)), box_(new QPlainTextEdit(this)), save_(new QPushButton("保存", this)),
      del_(new QPushButton("削除", this)), status_(new QStatusBar(this)) {
    setObjectName("Pop_txt");
    path_->setObjectName("Text2");
    path_->setReadOnly(true);
    box_->setObjectName("Text1");
    save_->setObjectName("保存");
    del_->setObjectName("削除");
    auto* back = new QPushButton("戻る", this);
    back->setObjectName("戻る");
    auto* browse = new QPushButton("参照", this);
    browse->setObjectName("参照");
    auto* grid = new QGridLayout(this);
    grid->addWidget(path_, 0, 0, 1, 4);
    grid->addWidget(Ime_Label(this, box_, true), 0, 4);
    grid->addWidget(box_, 1, 0, 1, 5);
    grid->addWidget(back, 2, 0);
    grid->addWidget(save_, 2, 1);
    grid->addWidget(del_, 2, 2);
    grid->addWidget(browse, 2, 3);
    grid->addWidget(status_, 3, 0, 1, 5);
    for (auto* b : {back, save_, del_, browse}) b->setAutoDefault(false);
    resize(Twips_ToPixels(this, 8000), Twips_ToPixels(this, 6000));
    connect(back, &QPushButton::clicked, this, &Pop_txt::back);
    connect(save_, &QPushButton::clicked, this, [this] {
        // The status line confirms for three seconds, and only when the save returns 0.
        if (FileSave_BUF(box_->toPlainText().toStdString(), file_) == 0) status_->showMessage("保存しました", 3000);
    });
    connect(del_, &QPushButton::clicked, this, [this] {
        // Nothing happens when the file is missing or the answer is not Yes.
        if (!File_Exist(file_) || Msg_Box("削除します", Buttons::YesNo) != static_cast<int>(Answer::Yes)) return;
        File_del(file_);
        box_->clear();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        std::string chosen;
        if (!Ui().OpenFileName("", Special_Folder(0), "*.*|*.*", chosen)) return;
        // Through the clipboard, so the path also stays there for other uses.
        QApplication::clipboard()->setText(QString::fromStdString(chosen));
        // The paste goes in at the cursor, replacing any selection.
        box_->paste();
    });
}

// The window place is kept beside the executable, not in the user folder used by
// Place_DefaultPath.
std::string Pop_txt::PlacePath() { return Exe_Folder() + Program_Name() + "_pop_txt.sav"; }

bool Pop_txt::Main(std::string& text, const std::string& file, const std::string& caption, bool modal,
                   bool readOnly, bool kanji) {
    box_->clear();
    path_->clear();
    if (auto* ime = findChild<QToolButton*>("IME"); ime && (ime->text() == QStringLiteral("漢")) != kanji) ime->click();
    box_->setReadOnly(readOnly);
    file_ = file;
    save_->setVisible(!file.empty());
    del_->setVisible(!file.empty());
    if (!file.empty()) {
        path_->setText(QString::fromStdString(file));
        // A given text is written to a missing file first, so save and delete have something to
        // act on.
        if (!text.empty() && !File_Exist(file)) (void)FileSave_BUF(text, file);
        if (text.empty()) {
            std::string loaded;
            if (FileLoad_Buf(loaded, file) == 0) box_->setPlainText(QString::fromStdString(loaded));
        }
    }
    // A non-empty `text` always wins over the file's contents in the box.
    if (!text.empty()) box_->setPlainText(QString::fromStdString(text));
    setWindowTitle(QString::fromStdString(caption));
    Form_Center(this);
    (void)Place_Restore(this, PlacePath(), true);
    done_ = false;
    if (modal) {
        exec();
    } else {
        show();
        QEventLoop wait;
        connect(this, &QDialog::finished, &wait, &QEventLoop::quit);
        // done_ is checked in case back ran while the window was being shown. Otherwise the loop
        // runs until the dialog finishes.
        if (!done_) wait.exec();
    }
    // The box's text is written back whatever way the window was left.
    text = box_->toPlainText().toStdString();
    return done_;
}

void Pop_txt::back() {
    done_ = true;
    Place_Save(this, PlacePath());
    done(QDialog::Accepted);
    // done has already hidden a modal dialog. This hide covers the modeless show.
    hide();
}

// The close box is ignored, so the window must be left with "戻る" or Esc.
void Pop_txt::closeEvent(QCloseEvent* e) { e->ignore(); }

} // namespace trv
