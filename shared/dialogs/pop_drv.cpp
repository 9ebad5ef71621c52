/*
 * Builds a small modal dialog on the stack asking for a drive or folder. The browse button fills
 * the box through Path_Browse, and the text is read back after exec returns.
 */
#include "shared/dialogs/pop_drv.h"
#include "shared/files/file_dialogs.h"

#include "shared/dialogs/forms.h"
#include "shared/files/fileops.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace trv {

std::string Pop_Drv(const std::string& drive, QWidget* parent) {
    QDialog d(parent);
    d.setObjectName("Pop_Drv");
    d.setWindowTitle("ドライブ指定");
    auto* grid = new QGridLayout(&d);
    auto* box = new QLineEdit(QString::fromStdString(drive), &d);
    box->setObjectName("Text1");
    grid->addWidget(new QLabel("メディアを入れてください", &d), 0, 0, 1, 3);
    grid->addWidget(box, 1, 0, 1, 3);
    auto* browse = new QPushButton("参照", &d);
    auto* run = new QPushButton("実行", &d);
    auto* stop = new QPushButton("中止", &d);
    grid->addWidget(browse, 2, 0);
    grid->addWidget(run, 2, 1);
    grid->addWidget(stop, 2, 2);
    QObject::connect(browse, &QPushButton::clicked, &d, [box] {
        std::string chosen = Path_Browse(box->text().toStdString());
        // An empty result from the browser leaves the typed text untouched.
        if (!chosen.empty()) box->setText(QString::fromStdString(chosen));
    });
    QObject::connect(run, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(stop, &QPushButton::clicked, &d, &QDialog::reject);
    Form_Center(&d);
    d.exec();
    // The box's text is returned whether the dialog was accepted with "実行" or rejected with "中止"
    // or Esc, so callers cannot tell the two apart from the result.
    return box->text().toStdString();
}

} // namespace trv
