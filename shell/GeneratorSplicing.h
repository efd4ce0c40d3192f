// The lists of the generator's Splicing tab that take part in drag and drop: the selected
// methods and the six blocks, and the frame around them.
//
// A method is dragged from the selected list, or from a block, onto a block, where it is
// put in at the item under the pointer (at the end below the last item). An item dragged
// out of a block and let go anywhere else inside the frame leaves its block. The lists only
// report what was dropped where; the window decides what that does to the blocks.
#pragma once

#include <QGroupBox>
#include <QListWidget>
#include <QString>

#include <optional>

class QMimeData;

namespace tollmarch {

/// What is being dragged on the Splicing tab.
struct SpliceDrag {
    static constexpr int kSelectedList = -1;
    int sourceBlock = kSelectedList; ///< 0..5 a block, kSelectedList the selected methods
    int sourceRow = -1;              ///< the item's row in its list
    QString name;                    ///< the method's name as the list shows it
};

/// The drag's data, and back; nothing when the data did not come from a splicing list.
QMimeData* spliceMimeData(const SpliceDrag& drag);
std::optional<SpliceDrag> spliceDragFrom(const QMimeData* data);

/// The selected-methods list or one of the blocks.
class SpliceList : public QListWidget {
    Q_OBJECT
public:
    /// `block` 0..5 for a block, SpliceDrag::kSelectedList for the selected methods.
    SpliceList(const QString& objectName, int block, QWidget* parent = nullptr);

    int block() const { return block_; }
    /// The row a drop at `pos` goes to: the item under the pointer, or the end.
    int dropRow(const QPoint& pos) const;

Q_SIGNALS:
    /// A method was dropped on this block, to go in at `row`.
    void dropped(int row, const tollmarch::SpliceDrag& drag);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int block_;
    QPoint pressPos_;
    int pressRow_ = -1;
};

/// The "Splicing Control" frame: a block's item let go here leaves its block.
class SpliceFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit SpliceFrame(const QString& title, QWidget* parent = nullptr);

Q_SIGNALS:
    void droppedOutside(const tollmarch::SpliceDrag& drag);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace tollmarch
