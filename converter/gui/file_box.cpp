/*
 * Builds a file's drag data and turns mouse events on a name box into a copy drag. FileBox_Mouse
 * is called from an event filter: a press stores its position, and a left-button move beyond the
 * drag distance asks `data` for the payload.
 */
#include "converter/gui/file_box.h"

#include "shared/files/fileops.h"

#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace trv {

QMimeData* File_MimeData(const std::string& path) {
    if (path.empty() || !File_Exist(path)) return nullptr;
    // The caller takes the raw pointer; QDrag::setMimeData takes ownership of it once a drag
    // starts.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    return data;
}

bool FileBox_Mouse(QLineEdit* box, QEvent* e, QPoint& pressAt, const std::function<QMimeData*()>& data) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        pressAt = static_cast<QMouseEvent*>(e)->pos();
        box->setFocus();
        box->selectAll();
        return true;
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        // A move is consumed even when no drag starts, so the line edit never begins its own text
        // selection or text drag.
        if (!(m->buttons() & Qt::LeftButton) ||
            (m->pos() - pressAt).manhattanLength() < QApplication::startDragDistance())
            return true;
        if (QMimeData* d = data()) {
            auto* drag = new QDrag(box);
            drag->setMimeData(d);
            // exec blocks until the drop ends; only CopyAction is offered, so the file is never
            // moved away.
            drag->exec(Qt::CopyAction);
        }
        return true;
    }
    // Other events return false so the caller can pass them on, for example a double-click.
    default: return false;
    }
}

} // namespace trv
