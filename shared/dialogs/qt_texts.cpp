#include "shared/dialogs/qt_ui.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace trv {

bool Qt_Texts_Install(const QLocale& locale) {
    // The programs speak Japanese; Qt's own buttons and file dialogs follow
    // only a Japanese desktop, so another language never mixes with English ones.
    if (locale.language() != QLocale::Japanese || !QCoreApplication::instance()) return false;
    static QTranslator* texts = nullptr;
    if (texts) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    texts = t;
    return true;
}

} // namespace trv
