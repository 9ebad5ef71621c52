#include "shared/dialogs/qt_ui.h"

#include "shared/dialogs/pop_input.h"
#include "shared/dialogs/pop_msg.h"
#include "shared/dialogs/pop_uid.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace trv {

namespace {

QMessageBox::StandardButtons to_qt(Buttons b) {
    switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

Answer from_qt(int b) {
    switch (b) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::None;
    }
}

QMessageBox::StandardButton default_button(Answer a) {
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

} // namespace

Answer QtUi::Message(const std::string& text, const std::string& title, Buttons buttons, Icon icon, Answer def) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title));
    // Message texts carry outside words (a server's answer, a file name):
    // shown as they are, never read as markup with links.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(to_qt(buttons));
    if (def != Answer::None) box.setDefaultButton(default_button(def));
    // Without an icon of its own, a notice (OK only) shows the exclamation
    // mark and a question the question mark.
    if (icon == Icon::None) icon = buttons == Buttons::Ok ? Icon::Exclamation : Icon::Question;
    switch (icon) {
    case Icon::None: break;
    case Icon::Info: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    return from_qt(box.exec());
}

bool QtUi::Input(const std::string& prompt, const std::string& title, std::string& value, InputMode mode) {
    Pop_Input box;
    std::string text = value;
    (void)box.Main(prompt, title, text, mode == InputMode::Kanji, mode == InputMode::Masked, false, true);
    if (box.Answer() != "OK") return false;
    value = text;
    return true;
}

namespace {

// The programs' filter "description|pattern|description|pattern" as Qt's
// filters "description (pattern)"; a description that already ends with its
// pattern in parentheses ("すべて(*.*)") stands as it is. Patterns of one
// entry are separated by ";" in the programs' form, by spaces in Qt's.
QStringList qt_filters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(';', ' ');
        const QString& description = parts[i];
        out << (description.endsWith("(" + pattern + ")") ? description : description + " (" + pattern + ")");
    }
    return out;
}

// The filter that shows files like `start`: the first whose pattern is its
// extension (letter case aside), else the one for every file, else the first.
QString filter_for(const QStringList& filters, const QString& start) {
    const QString ext = QFileInfo(start).suffix();
    QString all;
    for (const QString& f : filters) {
        const QString patterns = f.mid(f.lastIndexOf('(') + 1).chopped(1);
        for (const QString& p : patterns.split(' ', Qt::SkipEmptyParts)) {
            if (!ext.isEmpty() && p.compare("*." + ext, Qt::CaseInsensitive) == 0) return f;
            if ((p == "*" || p == "*.*") && all.isEmpty()) all = f;
        }
    }
    return !all.isEmpty() ? all : filters.value(0);
}

} // namespace

bool QtUi::SaveFileName(const std::string& title, const std::string& start, const std::string& filter,
                        std::string& chosen) {
    const QStringList filters = qt_filters(filter);
    QString selected = filter_for(filters, QString::fromStdString(start));
    // The caller asks its own overwrite question ("同じファイルが存在します．上書きしますか").
    QString r = QFileDialog::getSaveFileName(nullptr, QString::fromStdString(title), QString::fromStdString(start),
                                             filters.join(";;"), &selected, QFileDialog::DontConfirmOverwrite);
    if (r.isEmpty()) return false;
    chosen = r.toStdString();
    return true;
}

bool QtUi::OpenFileName(const std::string& title, const std::string& start, const std::string& filter,
                        std::string& chosen) {
    QString r = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title), QString::fromStdString(start),
                                             qt_filters(filter).join(";;"));
    if (r.isEmpty()) return false;
    chosen = r.toStdString();
    return true;
}

bool QtUi::BrowseFolder(const std::string& title, const std::string& start, std::string& chosen) {
    QString r = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title), QString::fromStdString(start));
    if (r.isEmpty()) return false;
    chosen = r.toStdString();
    if (chosen.back() != '/') chosen += '/';
    return true;
}

void QtUi::Notice(const std::string& text, const std::string& caption, int seconds) {
    // Modeless and topmost: the countdown runs while the caller waits.
    auto* box = new Pop_msg;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->Main(text, seconds, false, caption);
    if (seconds > 0) box->close();
}

void QtUi::ProcessEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

bool Ui_Install_Windows() {
    static QtUi ui;
    if (!Has_Display() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    Ui_Set(&ui);
    Clipboard_Install_Qt();
    Uid_Form_Install();
    return true;
}

} // namespace trv
