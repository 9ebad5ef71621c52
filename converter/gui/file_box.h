#pragma once
// A locked name box that stands for a file (the main window's and the
// page-extraction window's): a press selects the whole name, and dragging
// carries the file to other programs, as a copy only.
#include <QPoint>
#include <functional>
#include <string>

class QEvent;
class QLineEdit;
class QMimeData;

namespace trv {

// The drag data of a file (text/uri-list); nullptr when it does not exist.
[[nodiscard]] QMimeData* File_MimeData(const std::string& path);

// Handles a mouse press or move on `box`; true when it did. `pressAt`
// remembers where the press was; `data` gives the drag data (nullptr: no drag).
bool FileBox_Mouse(QLineEdit* box, QEvent* e, QPoint& pressAt, const std::function<QMimeData*()>& data);

} // namespace trv
