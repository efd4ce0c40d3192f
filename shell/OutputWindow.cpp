#include "shell/OutputWindow.h"

#include "shell/BlueLinePainter.h"
#include "shell/QtPlatform.h"
#include "shell/Twips.h"
#include "shell/Workspace.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace tollmarch {

namespace {

// The parts of the window, in twips: the picture inset from the top left, the scroll bars
// along the bottom and the right.
constexpr double kInset = 100;
constexpr double kBarThickness = 255;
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
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double BlueLineCanvas::dotsPerTwip() const {
    return logicalDpiX() / kTwipsPerInch;
}

void BlueLineCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintBlueLine(painter, layout_, dotsPerTwip());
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
        placeParts();
        drawBlueline();
    } else if (watched == canvas_ && event->type() == QEvent::Wheel) {
        // The wheel scrolls down the columns; with Shift, across them.
        auto* wheel = static_cast<QWheelEvent*>(event);
        const bool across = wheel->modifiers() & Qt::ShiftModifier;
        QApplication::sendEvent(across ? horizontal_ : vertical_, wheel);
        return true;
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
    drawing_ = true;
    vertical_->setRange(0, std::max(layout_.verticalMaximum, 0));
    vertical_->setPageStep(kLargeChange);
    horizontal_->setRange(0, std::max(layout_.horizontalMaximum, 0));
    const int down = layout_.notesOnly ? view_.noteScroll : view_.rowOffset;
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

void OutputWindow::verticalMoved(int value) {
    if (drawing_) return;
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
