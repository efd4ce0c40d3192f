#include "shell/ChildWindow.h"

#include "shell/Icons.h"

#include <QCloseEvent>

namespace tollmarch {

ChildWindow::ChildWindow(const QString& objectName, const QString& caption, Closing closing,
                         QWidget* parent)
    : QMdiSubWindow(parent), closing_(closing) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowIcon(programIcon());
    // Windows the user may close are made anew when they are next asked for.
    setAttribute(Qt::WA_DeleteOnClose, closing == Closing::ByUser);
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    if (!userMayClose() && !closeAllowed_) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void ChildWindow::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    Q_EMIT resized();
}

} // namespace tollmarch
