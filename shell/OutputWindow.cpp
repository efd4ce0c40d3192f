/*
 * Draws the rung touch in a child window with two scroll bars. drawBlueline computes layout_ from
 * the touch, the settings and the canvas size; the canvas holds a reference to that same member,
 * so assigning to it is enough to change the next paint. Scrolling, Find and a resize all end in
 * drawBlueline, which takes the view back from the layout and sets the bars to match. The frames
 * round twin rows are kept in the canvas, so marking them needs no new layout.
 */
#include "shell/OutputWindow.h"

#include "analysis/Analysis.h"
#include "shell/BlueLinePainter.h"
#include "shell/QtPlatform.h"
#include "shell/Twips.h"
#include "shell/Workspace.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tollmarch {

namespace {

// The parts of the window, in twips: the picture inset from the top left, the scroll bars
// along the bottom and the right.
constexpr double kInset = 100;
constexpr double kBarThickness = 255;
// Taken off both directions: a frame of 6000 by 5000 gives a picture of 5645 by 4645 at (100,
// 100), which ends at x 5745 and y 4745, exactly where the two bars begin.
constexpr double kPictureShrink = kInset + kBarThickness;
// A page of the vertical scroll bar.
constexpr int kLargeChange = 12;

} // namespace

BlueLineCanvas::BlueLineCanvas(const BlueLineLayout& layout, QWidget* parent)
    : QWidget(parent), layout_(layout) {
    setObjectName(QStringLiteral("PicBlueline"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double BlueLineCanvas::dotsPerTwip() const {
    return logicalDpiX() / kTwipsPerInch;
}

// The rows must be ascending, because paintEvent looks them up with a binary search. An unchanged
// list costs no repaint.
void BlueLineCanvas::setMarkedRows(std::vector<int> rows) {
    if (rows == marked_) return;
    marked_ = std::move(rows);
    update();
}

// Turns the pixel into twips and tests it against the row cells of the last layout. Cells are
// half-open, so a point on the border of two stacked rows belongs to the lower one. With row
// numbers 300 wide, bells at x 1000, a pitch of 120 and 8 characters, the cell runs from 700 up to
// but not including 1960.
int BlueLineCanvas::rowAt(QPointF point) const {
    if (layout_.empty) return -1;
    const double k = dotsPerTwip();
    const double x = point.x() / k, y = point.y() / k;
    for (const BlueLineText& t : layout_.texts) {
        if (t.kind != BlueLineText::Kind::Bells || t.row < 0) continue;
        // The row's cell: its number (when shown) and its bells, one row pitch high.
        const double left = t.x - layout_.rowNumberWidth;
        const double right = t.x + t.pitch * static_cast<double>(t.text.size());
        if (x >= left && x < right && y >= t.y && y < t.y + layout_.dy) return t.row;
    }
    return -1;
}

void BlueLineCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintBlueLine(painter, layout_, dotsPerTwip());
    if (marked_.empty() || layout_.empty) return;
    // A dark red frame round each twin shown, over the false rows' own boxes.
    const double k = dotsPerTwip();
    painter.setPen(QPen(QColor(160, 0, 0), 2));
    painter.setBrush(Qt::NoBrush);
    for (const BlueLineText& t : layout_.texts) {
        if (t.kind != BlueLineText::Kind::Bells ||
            !std::binary_search(marked_.begin(), marked_.end(), t.row))
            continue;
        const double left = t.x - layout_.rowNumberWidth;
        const double width = t.pitch * static_cast<double>(t.text.size()) + layout_.rowNumberWidth;
        // A pen 2 wide reaches 1 to each side of its outline, so drawing the rectangle 1 further
        // in keeps the frame inside the row's cell.
        painter.drawRect(
            QRectF(left * k, t.y * k, width * k, layout_.dy * k).adjusted(1, 1, -1, -1));
    }
}

OutputWindow::OutputWindow(const Workspace& workspace, QWidget* parent)
    : ChildWindow(QStringLiteral("frmblueline"), QString::fromLatin1(kCaption),
                  Closing::OnlyByProgram, parent),
      workspace_(workspace), frame_(new QWidget), canvas_(new BlueLineCanvas(layout_, frame_)),
      vertical_(new QScrollBar(Qt::Vertical, frame_)),
      horizontal_(new QScrollBar(Qt::Horizontal, frame_)) {
    vertical_->setObjectName(QStringLiteral("VScroll1"));
    horizontal_->setObjectName(QStringLiteral("HScroll1"));
    // Before the first touch: as long as a touch could be, one column.
    vertical_->setRange(0, std::max(workspace_.touchLength(), 0));
    vertical_->setPageStep(kLargeChange);
    horizontal_->setRange(0, 0);
    connect(vertical_, &QScrollBar::valueChanged, this, &OutputWindow::verticalMoved);
    connect(horizontal_, &QScrollBar::valueChanged, this, &OutputWindow::horizontalMoved);
    frame_->installEventFilter(this);
    canvas_->installEventFilter(this);
    // The frames belong to the touch they were asked for.
    connect(&workspace_, &Workspace::touchRung, this, [this] { showTwinsOf(-1); });
    setWidget(frame_);
    setFocusProxy(canvas_);
    canvas_->setFocusPolicy(Qt::StrongFocus);
}

void OutputWindow::placeParts() {
    const Twips twips = Twips::forWidget(this);
    const double width = twips.fromPixels(frame_->width());
    const double height = twips.fromPixels(frame_->height());
    // Too small a window leaves the parts where they were.
    if (width < kPictureShrink || height < kPictureShrink) return;
    canvas_->setGeometry(
        twips.toPixels(TwipRect{kInset, kInset, width - kPictureShrink, height - kPictureShrink}));
    horizontal_->setGeometry(twips.toPixels(
        TwipRect{kInset, height - kBarThickness, width - kPictureShrink, kBarThickness}));
    vertical_->setGeometry(twips.toPixels(
        TwipRect{width - kBarThickness, kInset, kBarThickness, height - kPictureShrink}));
}

bool OutputWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frame_ && event->type() == QEvent::Resize) {
        // The canvas must have its new size first, since the layout is made for its width and
        // height.
        placeParts();
        drawBlueline();
    } else if (watched == canvas_ && event->type() == QEvent::Wheel) {
        // The wheel scrolls down the columns; with Shift, across them.
        auto* wheel = static_cast<QWheelEvent*>(event);
        const bool across = wheel->modifiers() & Qt::ShiftModifier;
        QApplication::sendEvent(across ? horizontal_ : vertical_, wheel);
        return true;
    } else if (watched == canvas_ && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) showTwinsOf(canvas_->rowAt(mouse->position()));
    }
    return ChildWindow::eventFilter(watched, event);
}

void OutputWindow::drawBlueline() {
    if (workspace_.ringing()) return;
    const TouchRecord& touch = workspace_.touch();
    const double k = canvas_->dotsPerTwip();
    BlueLineSurface surface;
    surface.target = DrawTarget::Screen;
    surface.width = canvas_->width() / k;
    surface.height = canvas_->height() / k;
    surface.view = view_;
    // Find's row is highlighted for this one draw only.
    surface.foundRow = foundRow_;
    foundRow_ = -1;
    const QtTextMeasure measure(canvas_);
    layout_ = layoutBlueLine(touch, workspace_.model(), workspace_.settings(), surface, measure);
    canvas_->update();
    if (layout_.empty) return;

    view_ = layout_.view;
    setWindowTitle(fromCore(layout_.caption));
    // Raised before setRange, because shrinking a range can also move the value and emit
    // valueChanged; the slots would then overwrite view_ and start another draw inside this one.
    drawing_ = true;
    vertical_->setRange(0, std::max(layout_.verticalMaximum, 0));
    vertical_->setPageStep(kLargeChange);
    horizontal_->setRange(0, std::max(layout_.horizontalMaximum, 0));
    const int down = layout_.notesOnly ? view_.noteScroll : view_.rowOffset;
    // A position beyond the bar's end is not sent to it: the bar stays where setRange left it,
    // while view_ keeps its value.
    if (view_.column <= horizontal_->maximum()) horizontal_->setValue(view_.column);
    if (down <= vertical_->maximum()) vertical_->setValue(down);
    drawing_ = false;
}

void OutputWindow::resetView() {
    view_ = BlueLineView{};
}

void OutputWindow::showFoundRow(int row) {
    foundRow_ = row;
    drawBlueline();
}

void OutputWindow::showTwinsOf(int row) {
    const TouchRecord& touch = workspace_.touch();
    // The qualified name is needed, since inside the class twinRows means the accessor of the
    // marked rows. A negative row skips the search and gives an empty list, which clears both the
    // frames and the tool tip.
    std::vector<int> twins = row >= 0 ? tollmarch::twinRows(touch, row) : std::vector<int>{};
    canvas_->setToolTip(twins.empty()
                            ? QString()
                            : fromCore(falseRowGroupLine({std::string(touch.row(row)), twins})));
    canvas_->setMarkedRows(std::move(twins));
}

void OutputWindow::verticalMoved(int value) {
    if (drawing_) return;
    // The one bar scrolls either the notes or the rows, depending on the last layout, so the value
    // goes to the field that drawBlueline will read back.
    if (layout_.notesOnly)
        view_.noteScroll = value;
    else
        view_.rowOffset = value;
    drawBlueline();
}

void OutputWindow::horizontalMoved(int value) {
    if (drawing_) return;
    view_.column = value;
    drawBlueline();
}

} // namespace tollmarch
