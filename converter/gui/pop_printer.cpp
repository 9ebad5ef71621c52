/*
 * The printer choice dialog. Main lists the printers, preselects the current one or the default
 * printer, runs modally, and returns the name chosen with "設定", or "" for "戻る" and Esc. msg_ holds
 * that answer, and Msg() exposes it.
 */
#include "converter/gui/pop_printer.h"

#include "shared/dialogs/forms.h"
#include "shared/files/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/printers.h"
#include "shared/platform/process.h"
#include "shared/runtime/ui.h"
#include "shared/session/print_document.h"

#include <QDialog>
#include <QGridLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

namespace trv {

Pop_Printer::Pop_Printer(QWidget* parent) : QDialog(parent) {
    setObjectName("Pop_Printer");
    setWindowTitle("プリンタ選択");
    auto* grid = new QGridLayout(this);
    auto* bar = new QMenuBar(this);
    grid->setMenuBar(bar);
    connect(bar->addAction("【プリンタの設定】"), &QAction::triggered, this, &Printers_Folder);
    auto* listw = new QListWidget(this);
    listw->setObjectName("List1");
    auto* set = new QPushButton("設定", this);
    set->setObjectName("CMD_LUP_SET");
    auto* ret = new QPushButton("戻る", this);
    ret->setObjectName("CMD_LUP_RET");
    grid->addWidget(listw, 0, 0, 1, 2);
    grid->addWidget(set, 1, 0);
    grid->addWidget(ret, 1, 1);
    connect(set, &QPushButton::clicked, this, [this, listw] {
        // With no row selected, "設定" still accepts, and the answer is "".
        msg_ = listw->currentItem() ? listw->currentItem()->text().toStdString() : std::string();
        accept();
    });
    connect(ret, &QPushButton::clicked, this, &QDialog::reject);
}

void Pop_Printer::Fill(const std::string& current) {
    // msg_ is preset so that Msg() names the preselected printer before any answer.
    msg_ = current.empty() ? Printer_Default() : current;
    auto* listw = findChild<QListWidget*>("List1");
    listw->clear();
    for (const std::string& p : Printer_List()) {
        listw->addItem(QString::fromStdString(p));
        // If a name appears twice, the last match ends up selected; if current is not listed, no
        // row is selected.
        if (p == msg_) listw->setCurrentRow(listw->count() - 1);
    }
}

std::string Pop_Printer::Main(const std::string& current) {
    Fill(current);
    Form_Center(this);
    // Fill set msg_, so it must be cleared here for a cancel to return "".
    if (exec() != QDialog::Accepted) msg_.clear();  // "戻る" and Esc
    return msg_;
}

} // namespace trv
