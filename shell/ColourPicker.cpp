/*
 * Draws a button that shows one colour, and a popup offering sixteen in a four by four grid.
 * Painting the popup and finding the square under the mouse use the same origins in twips, so the
 * two agree whatever the resolution. A mouse release becomes a square number, goes out through
 * released() and closes the popup.
 */
#include "shell/ColourPicker.h"

#include "shell/Twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace tollmarch {

// The index is the square number, row by row from the top left: blue is entry 6, drawn in row 1,
// column 2, both counted from 0.
const std::array<Rgb, 16> kPickerColours{{
    {0, 0, 0},
    {255, 0, 0},
    {255, 128, 0},
    {255, 255, 0},
    {0, 255, 0},
    {0, 255, 255},
    {0, 0, 255},
    {255, 0, 255},
    {0, 128, 0},
    {192, 192, 255},
    {255, 128, 128},
    {255, 192, 255},
    {192, 192, 192},
    {192, 255, 192},
    {128, 0, 128},
    {0, 192, 192},
}};

namespace {

// The column (or row) whose square strictly contains `v`; -1 when none does.
int squareIndex(double v) {
    for (std::size_t i = 0; i < kPickerSquareOrigins.size(); ++i)
        if (v > kPickerSquareOrigins[i] && v < kPickerSquareOrigins[i] + kPickerSquare)
            return static_cast<int>(i);
    return -1;
}

QColor toColour(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

} // namespace

// Both coordinates must fall inside a square, so a point on an edge or in a gap gives -1. Column 2
// and row 1 give 4 * 1 + 2 = 6.
int pickerSquareAt(double x, double y) {
    const int column = squareIndex(x);
    const int row = squareIndex(y);
    return column < 0 || row < 0 ? -1 : 4 * row + column;
}

ColourSwatch::ColourSwatch(const QString& objectName, Rgb colour, QWidget* parent)
    : QAbstractButton(parent), colour_(colour) {
    setObjectName(objectName);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void ColourSwatch::setColour(Rgb colour) {
    colour_ = colour;
    update();
}

QSize ColourSwatch::sizeHint() const {
    return QSize(36, 16);
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    p.fillRect(box, toColour(colour_));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(box);
    // The drop-down arrow, in a small grey button at the right.
    const int arrowWidth = std::min(14, width() / 3);
    // At the hinted width of 36 pixels the arrow part is min(14, 12) = 12 wide and covers x 22 to
    // 33.
    const QRect button(box.right() - arrowWidth, box.top() + 1, arrowWidth, box.height() - 1);
    p.fillRect(button, palette().color(QPalette::Button));
    QStyleOption option;
    // This sets the option's rectangle to the whole widget, so the smaller one has to be assigned
    // afterwards.
    option.initFrom(this);
    option.rect = button.adjusted(2, 3, -2, -3);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p, this);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(box.adjusted(2, 2, -arrowWidth - 2, -2));
    }
}

ColourPicker::ColourPicker(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    setObjectName(QStringLiteral("FrmColourPick"));
    // Closing also deletes the picker, so it must be created with new and not used after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    const Twips twips = Twips::forWidget(this);
    setFixedSize(twips.toPixels(kPickerSize), twips.toPixels(kPickerSize));
}

void ColourPicker::popUp(const QPoint& globalTopLeft) {
    move(globalTopLeft);
    show();
    activateWindow();
}

void ColourPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const Twips twips = Twips::forWidget(this);
    for (int square = 0; square < 16; ++square) {
        const TwipRect r{kPickerSquareOrigins[static_cast<std::size_t>(square % 4)],
                         kPickerSquareOrigins[static_cast<std::size_t>(square / 4)], kPickerSquare,
                         kPickerSquare};
        const QRect pixels = twips.toPixels(r);
        p.fillRect(pixels, toColour(kPickerColours[static_cast<std::size_t>(square)]));
        p.setPen(Qt::black);
        p.drawRect(pixels.adjusted(0, 0, -1, -1));
    }
}

// A release can arrive from outside the popup and then counts as -1. Inside, pixels are turned
// back into twips: at 96 dots per inch, x = 10 becomes 150.
void ColourPicker::mouseReleaseEvent(QMouseEvent* event) {
    const Twips twips = Twips::forWidget(this);
    const QPointF at = event->position();
    const int square = rect().contains(at.toPoint())
                           ? pickerSquareAt(at.x() * kTwipsPerInch / twips.dotsPerInch(),
                                            at.y() * kTwipsPerInch / twips.dotsPerInch())
                           : -1;
    // This is sent for -1 too, so a receiver must check the number before using it as an index.
    Q_EMIT released(square);
    close();
}

} // namespace tollmarch
