/*
 * Paints the icons as vector drawings on one 32-unit square and turns each into a QIcon holding
 * five pixmap sizes. A tool-bar key is looked up to find its drawing function, which is then run
 * once per size on a new pixmap whose painter already has the scale and outline pen set; the
 * program icon skips the lookup and uses the bell directly. Nothing is cached, so each request
 * paints again. Because pixmaps are made, the QGuiApplication must exist before either public
 * function is called.
 */
#include "shell/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <numbers>

namespace tollmarch {

namespace {

// Every icon is drawn on a 32-unit square; the painter scales it to the pixmap.
constexpr int kUnits = 32;
const QColor kOutline(60, 60, 60);
const QColor kPaper(255, 255, 255);
const QColor kFolder(235, 190, 70);
const QColor kBlue(40, 90, 170);
const QColor kBronze(196, 150, 60);

// The scale lets the drawing functions ignore the real size: at 16 pixels it is 0.5, so the
// 1.5-unit outline is 0.75 pixels wide, and at 64 it is 3 pixels. Each call has its own painter,
// so a drawing may leave pen and brush changed.
QPixmap drawn(int size, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until filled, and the fill must come before a painter
    // is opened on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / double(kUnits), size / double(kUnits));
    p.setPen(QPen(kOutline, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(p);
    return pixmap;
}

// A sheet with its top right corner folded, the fold being 30% of the width: for a width of 18 it
// is 5.4 units. The outline uses the caller's pen, and the paper brush stays set afterwards.
void page(QPainter& p, QRectF r) {
    QPainterPath path;
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Spaces the lines so that equal gaps remain above, between and below them: 4 lines in a height of
// 14 lie 2.8 apart, the first 2.8 below the top. The pen is saved and restored because callers
// such as drawCopy go on to draw outlines.
void textLines(QPainter& p, QRectF r, int count) {
    p.save();
    p.setPen(QPen(QColor(150, 150, 150), 1.2));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + (i + 1) * r.height() / (count + 1);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    p.restore();
}

void drawNew(QPainter& p) {
    page(p, QRectF(7, 3, 18, 26));
}

void drawOpen(QPainter& p) {
    p.setBrush(kFolder.darker(115));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(11, 8);
    back.lineTo(13, 11);
    back.lineTo(25, 11);
    back.lineTo(25, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kFolder);
    QPainterPath front;
    front.moveTo(3, 26);
    front.lineTo(8, 15);
    front.lineTo(30, 15);
    front.lineTo(25, 26);
    front.closeSubpath();
    p.drawPath(front);
}

void drawSave(QPainter& p) {
    p.setBrush(kBlue);
    QPainterPath disk;
    disk.moveTo(4, 4);
    disk.lineTo(25, 4);
    disk.lineTo(28, 7);
    disk.lineTo(28, 28);
    disk.lineTo(4, 28);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 4, 15, 9));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(9, 18, 14, 10));
    p.setBrush(kBlue.darker(140));
    p.drawRect(QRectF(18, 5.5, 3, 6));
}

void drawPrinter(QPainter& p) {
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 10));
    textLines(p, QRectF(11, 20, 10, 8), 2);
    p.setBrush(QColor(80, 180, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(25, 15.5), 1.3, 1.3);
}

void drawPrintPreview(QPainter& p) {
    page(p, QRectF(4, 2, 18, 25));
    textLines(p, QRectF(7, 9, 11, 14), 4);
    // The handle starts at 24, just outside the lens, whose rim reaches about 23.9 on the
    // diagonal. The lens brush is partly transparent, so the page shows through.
    p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 24), QPointF(29, 29));
    p.setPen(QPen(kOutline, 1.8));
    p.setBrush(QColor(210, 230, 255, 200));
    p.drawEllipse(QPointF(20, 20), 5.5, 5.5);
}

void drawCut(QPainter& p) {
    p.setPen(QPen(kOutline, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 3), QPointF(20, 21));
    p.drawLine(QPointF(22, 3), QPointF(12, 21));
    p.setPen(QPen(QColor(180, 30, 30), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 25), 4, 4);
    p.drawEllipse(QPointF(22, 25), 4, 4);
}

void drawCopy(QPainter& p) {
    page(p, QRectF(3, 3, 16, 20));
    textLines(p, QRectF(5, 9, 10, 12), 3);
    // Painted second so that its opaque paper hides the overlapped part of the first sheet.
    page(p, QRectF(13, 9, 16, 20));
    textLines(p, QRectF(15, 15, 10, 12), 3);
}

void drawPaste(QPainter& p) {
    p.setBrush(QColor(160, 110, 60));
    p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(9, 2, 10, 6), 1.5, 1.5);
    page(p, QRectF(13, 11, 16, 19));
    textLines(p, QRectF(15, 16, 10, 12), 3);
}

void drawBell(QPainter& p) {
    // A church bell: crown, waist flaring to the lip, and the clapper below.
    QPainterPath bell;
    bell.moveTo(12, 7);
    bell.cubicTo(12, 3, 20, 3, 20, 7);
    bell.cubicTo(20, 13, 22, 19, 27, 24);
    bell.lineTo(5, 24);
    bell.cubicTo(10, 19, 12, 13, 12, 7);
    bell.closeSubpath();
    // The gradient is given in icon units and spans the lip, from 5 to 27, so the shading scales
    // with the bell.
    QLinearGradient shade(5, 0, 27, 0);
    shade.setColorAt(0, kBronze.lighter(130));
    shade.setColorAt(1, kBronze.darker(130));
    p.setBrush(shade);
    p.drawPath(bell);
    p.setBrush(kBronze.darker(110));
    p.drawRoundedRect(QRectF(4, 23, 24, 3), 1.5, 1.5);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(16, 28), 2.2, 2.2);
    p.drawRect(QRectF(14.5, 1, 3, 3));
}

void drawGenerator(QPainter& p) {
    // A cog: the search turning over compositions.
    const QPointF c(16, 16);
    QPainterPath cog;
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees alternate between radius 14 (tooth) and 10.5 (gap). Each step
    // adds both ends of its edge at one radius, so the line to the next step forms the tooth's
    // side. Step 0 runs from (30, 16) to about (28.9, 21.4), and step 1 starts at about (25.7,
    // 20.0).
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * std::numbers::pi / teeth;
        const double a1 = (i + 1) * std::numbers::pi / teeth;
        const double r = (i % 2 == 0) ? 14 : 10.5;
        const QPointF p0 = c + QPointF(r * std::cos(a0), r * std::sin(a0));
        const QPointF p1 = c + QPointF(r * std::cos(a1), r * std::sin(a1));
        if (i == 0)
            cog.moveTo(p0);
        else
            cog.lineTo(p0);
        cog.lineTo(p1);
    }
    cog.closeSubpath();
    p.setBrush(QColor(120, 130, 150));
    p.drawPath(cog);
    p.setBrush(kPaper);
    p.drawEllipse(c, 4.5, 4.5);
}

void drawHelp(QPainter& p) {
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    QFont font;
    // A pixel size is in the painter's units here, so the question mark scales with the disc
    // whatever the screen's resolution.
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kPaper);
    p.drawText(QRectF(0, 0, kUnits, kUnits), Qt::AlignCenter, QStringLiteral("?"));
}

// Matching is exact and case-sensitive. An unknown key gives an empty function, which iconFrom
// must test before use.
std::function<void(QPainter&)> painterFor(const QString& key) {
    if (key == QLatin1String("New")) return drawNew;
    if (key == QLatin1String("Open")) return drawOpen;
    if (key == QLatin1String("Save")) return drawSave;
    if (key == QLatin1String("Print")) return drawPrinter;
    if (key == QLatin1String("PrintPreview")) return drawPrintPreview;
    if (key == QLatin1String("Cut")) return drawCut;
    if (key == QLatin1String("Copy")) return drawCopy;
    if (key == QLatin1String("Paste")) return drawPaste;
    if (key == QLatin1String("Bell")) return drawBell;
    if (key == QLatin1String("Comp")) return drawGenerator;
    if (key == QLatin1String("Help")) return drawHelp;
    return {};
}

QIcon iconFrom(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    // Calling an empty function would throw, so an unknown key ends here with a null icon.
    if (!draw) return icon;
    // Each size is painted from the shapes instead of being resampled from another, which keeps
    // edges sharp.
    for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(drawn(size, draw));
    return icon;
}

} // namespace

QIcon toolIcon(const QString& key) {
    return iconFrom(painterFor(key));
}

QIcon programIcon() {
    return iconFrom(drawBell);
}

} // namespace tollmarch
