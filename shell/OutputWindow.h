// The "Composition Output" window: the rung touch drawn as a blue line, in columns of rows
// with traced bells, highlighted false rows and roll-ups, lead-end lines and notes, and the
// two scroll bars that move the view over the columns.
#pragma once

#include "output/BlueLineLayout.h"
#include "shell/ChildWindow.h"

#include <QWidget>

#include <vector>

class QScrollBar;

namespace tollmarch {

class Workspace;

/// The picture the blue line is drawn on: white, repainted from the last layout.
class BlueLineCanvas : public QWidget {
    Q_OBJECT
public:
    explicit BlueLineCanvas(const BlueLineLayout& layout, QWidget* parent = nullptr);

    /// Device dots per twip of the canvas.
    double dotsPerTwip() const;

    /// Rows framed over the drawing wherever they show (the twins of a false row), ascending.
    void setMarkedRows(std::vector<int> rows);
    const std::vector<int>& markedRows() const { return marked_; }
    /// The row drawn at `point` (pixels of the canvas); -1 where no row's bells are drawn.
    int rowAt(QPointF point) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const BlueLineLayout& layout_;
    std::vector<int> marked_;
};

class OutputWindow : public ChildWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Composition Output";

    explicit OutputWindow(const Workspace& workspace, QWidget* parent = nullptr);

    /// Draws the current touch on the window. Does nothing while a ring runs; before anything
    /// was rung the window stays blank.
    void drawBlueline();
    /// Back to the first row of the first column (the layout options changed).
    void resetView();
    /// Find: puts `row` at the top of the first column shown and highlights it for this one
    /// draw.
    void showFoundRow(int row);
    /// Frames every row that is the same row as `row` when `row` is false (a click on it),
    /// and names them in the picture's tool tip; any other row takes the frames away. They
    /// stay through scrolling and redraws until the next click or the next touch.
    void showTwinsOf(int row);
    /// The rows framed now, ascending.
    const std::vector<int>& twinRows() const { return canvas_->markedRows(); }

    const BlueLineLayout& layout() const { return layout_; }
    BlueLineView view() const { return view_; }
    BlueLineCanvas* canvas() const { return canvas_; }
    QScrollBar* verticalBar() const { return vertical_; }
    QScrollBar* horizontalBar() const { return horizontal_; }

    /// Where Find Next goes on from; 0 after a new Find. It lasts from one opening of the
    /// Find window to the next.
    int nextSearchRow() const { return nextSearchRow_; }
    void setNextSearchRow(int row) { nextSearchRow_ = row; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeParts();
    void verticalMoved(int value);
    void horizontalMoved(int value);

    const Workspace& workspace_;
    BlueLineLayout layout_;
    QWidget* frame_;
    BlueLineCanvas* canvas_;
    QScrollBar* vertical_;
    QScrollBar* horizontal_;
    BlueLineView view_;
    int foundRow_ = -1;
    int nextSearchRow_ = 0;
    /// Set while a draw sets the scroll bars, whose change signals must not draw again.
    bool drawing_ = false;
};

} // namespace tollmarch
