/*
 * Carries a method between the splicing lists by drag and drop and reports where it was let go. A
 * SpliceList turns a press and a long enough move into a drag, packing its block, row and name
 * into the drag's data; the list or frame under the pointer unpacks them to decide whether to
 * accept. A drop ends in a signal, dropped() from a block or droppedOutside() from the frame, and
 * no list adds or removes an item itself.
 */
#include "shell/GeneratorSplicing.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tollmarch {

namespace {

const char* const kMimeType = "application/x-tollmarch-splice-method";

} // namespace

QMimeData* spliceMimeData(const SpliceDrag& drag) {
    auto* data = new QMimeData;
    // The three fields are joined by line feeds: row 0 of block 2 named "Plain" becomes "2", "0"
    // and "Plain" on three lines. The name is also set as plain text, which targets that do not
    // know the private type can read. The caller owns the returned object until it hands it on.
    const QString text = QString::number(drag.sourceBlock) + QLatin1Char('\n') +
                         QString::number(drag.sourceRow) + QLatin1Char('\n') + drag.name;
    data->setData(QString::fromLatin1(kMimeType), text.toUtf8());
    data->setText(drag.name);
    return data;
}

std::optional<SpliceDrag> spliceDragFrom(const QMimeData* data) {
    if (!data || !data->hasFormat(QString::fromLatin1(kMimeType))) return std::nullopt;
    const QStringList parts =
        QString::fromUtf8(data->data(QString::fromLatin1(kMimeType))).split(QLatin1Char('\n'));
    // Exactly three parts are required, so a name containing a line feed would not come back.
    // Numbers that do not parse and an empty name are refused too, so callers need only test for
    // an empty result.
    if (parts.size() != 3) return std::nullopt;
    SpliceDrag drag;
    bool okBlock = false, okRow = false;
    drag.sourceBlock = parts[0].toInt(&okBlock);
    drag.sourceRow = parts[1].toInt(&okRow);
    drag.name = parts[2];
    if (!okBlock || !okRow || drag.name.isEmpty()) return std::nullopt;
    return drag;
}

// --- SpliceList ------------------------------------------------------------------------------

SpliceList::SpliceList(const QString& objectName, int block, QWidget* parent)
    : QListWidget(parent), block_(block) {
    setObjectName(objectName);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    // The viewport covers the list's contents and is the first to get the drag events, so it has
    // to accept drops as well.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
}

int SpliceList::dropRow(const QPoint& pos) const {
    const QListWidgetItem* under = itemAt(pos);
    // In a list of three, a drop on the second item gives 1 and a drop below the last gives 3,
    // which is one past the last row.
    return under ? row(under) : count();
}

void SpliceList::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    pressPos_ = event->position().toPoint();
    const QListWidgetItem* pressed = itemAt(pressPos_);
    // A press on empty space stores -1, which keeps mouseMoveEvent() from starting a drag.
    pressRow_ = pressed ? row(pressed) : -1;
}

void SpliceList::mouseMoveEvent(QMouseEvent* event) {
    // Until the pointer has gone far enough, the move is left to the base class. With a start
    // distance of 10, moving 6 across and 3 down adds up to 9 and is still a click; 6 and 4 start
    // the drag.
    if (!(event->buttons() & Qt::LeftButton) || pressRow_ < 0 ||
        (event->position().toPoint() - pressPos_).manhattanLength() <
            QApplication::startDragDistance()) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    const QListWidgetItem* dragged = item(pressRow_);
    if (!dragged) return;
    SpliceDrag drag{block_, pressRow_, dragged->text()};
    // The pressed row is cleared before the drag runs, so further moves cannot start a second one
    // without a new press.
    pressRow_ = -1;
    auto* qdrag = new QDrag(this);
    qdrag->setMimeData(spliceMimeData(drag));
    // The QDrag takes over the data. The action it returns is not used, because the change to the
    // blocks follows from the drop signals and not from this list.
    qdrag->exec(Qt::MoveAction | Qt::CopyAction, Qt::CopyAction);
}

void SpliceList::dragEnterEvent(QDragEnterEvent* event) {
    const auto drag = spliceDragFrom(event->mimeData());
    // The selected list shows where a method is over, but takes nothing: an item from a
    // block let go here leaves its block, as anywhere else outside the blocks.
    if (!drag || (block_ == SpliceDrag::kSelectedList && drag->sourceBlock >= 0)) {
        // An ignored drag enter is offered to the parent widgets, which lets the surrounding frame
        // take the item and report it as dropped outside.
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void SpliceList::dragMoveEvent(QDragMoveEvent* event) {
    const auto drag = spliceDragFrom(event->mimeData());
    if (!drag || (block_ == SpliceDrag::kSelectedList && drag->sourceBlock >= 0)) {
        event->ignore();
        return;
    }
    // The item under the pointer is selected, so the user sees where the method will go.
    if (QListWidgetItem* under = itemAt(event->position().toPoint())) setCurrentItem(under);
    event->acceptProposedAction();
}

void SpliceList::dropEvent(QDropEvent* event) {
    const auto drag = spliceDragFrom(event->mimeData());
    if (!drag || block_ == SpliceDrag::kSelectedList) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The row counts the list as it stands, including the dragged item itself when it comes from
    // this same block.
    Q_EMIT dropped(dropRow(event->position().toPoint()), *drag);
}

// --- SpliceFrame -----------------------------------------------------------------------------

SpliceFrame::SpliceFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    setAcceptDrops(true);
}

void SpliceFrame::dragEnterEvent(QDragEnterEvent* event) {
    const auto drag = spliceDragFrom(event->mimeData());
    // Only an item from a block can leave one, so a method from the selected list, whose
    // sourceBlock is -1, is refused by the frame.
    if (drag && drag->sourceBlock >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void SpliceFrame::dragMoveEvent(QDragMoveEvent* event) {
    const auto drag = spliceDragFrom(event->mimeData());
    if (drag && drag->sourceBlock >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void SpliceFrame::dropEvent(QDropEvent* event) {
    const auto drag = spliceDragFrom(event->mimeData());
    if (!drag || drag->sourceBlock < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT droppedOutside(*drag);
}

} // namespace tollmarch
