#include "shell/BlueLinePainter.h"

#include "shell/QtPlatform.h"
#include "shell/Twips.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>

#include <vector>

namespace tollmarch {

namespace {

// Text is measured at a large size and scaled: sizes in between then keep their proportions.
constexpr double kReferencePoints = 100.0;
constexpr double kPointsPerInch = 72.0;

QColor toColour(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

double dotsPerInch(const QPaintDevice* device) {
    const int dpi = device ? device->logicalDpiY() : 0;
    return dpi > 0 ? dpi : 96.0;
}

// One face at one size, ready to set characters at positions of the layout's choosing.
struct Face {
    QFont font;
    QRawFont raw;
    double ascent = 0;

    Face(const BlueLineFont& f, bool bold, double dpi)
        : font(blueLineFont(f.family, f.points, bold)), raw(QRawFont::fromFont(font)) {
        // The raw font is sized for the device, which need not have the screen's resolution.
        raw.setPixelSize(f.points * dpi / kPointsPerInch);
        ascent = raw.isValid() ? raw.ascent() : f.points * dpi / kPointsPerInch * 0.8;
    }
};

void drawText(QPainter& p, const Face& face, const BlueLineText& t, double k) {
    const QString text = fromCore(t.text);
    if (t.pitch <= 0 || !face.raw.isValid()) {
        p.setFont(face.font);
        if (t.pitch <= 0) {
            p.drawText(QPointF(t.x * k, t.y * k + face.ascent), text);
            return;
        }
        // No raw font: one character at a time.
        for (int i = 0; i < text.size(); ++i)
            p.drawText(QPointF((t.x + i * t.pitch) * k, t.y * k + face.ascent), text.mid(i, 1));
        return;
    }
    // Each bell in its own cell, whatever the face's own advances.
    const QList<quint32> glyphs = face.raw.glyphIndexesForString(text);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        positions.append(
            QPointF((t.x + static_cast<double>(i) * t.pitch) * k, t.y * k + face.ascent));
    QGlyphRun run;
    run.setRawFont(face.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(0, 0), run);
}

} // namespace

QFont blueLineFont(std::string_view family, double points, bool bold) {
    QFont font(fromCore(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points > 0 ? points : 1);
    font.setBold(bold);
    return font;
}

QtTextMeasure::QtTextMeasure(const QPaintDevice* device)
    : device_(device), twipsPerDot_(kTwipsPerInch / dotsPerInch(device)) {}

const QFontMetricsF& QtTextMeasure::metrics(std::string_view family) const {
    auto it = cache_.find(family);
    if (it == cache_.end()) {
        const QFont font = blueLineFont(family, kReferencePoints);
        it = cache_
                 .emplace(std::string(family),
                          device_ ? QFontMetricsF(font, device_) : QFontMetricsF(font))
                 .first;
    }
    return it->second;
}

double QtTextMeasure::lineHeight(std::string_view family) const {
    return metrics(family).height() * twipsPerDot_ / kReferencePoints;
}

double QtTextMeasure::width(std::string_view family, std::string_view text) const {
    return metrics(family).horizontalAdvance(fromCore(text)) * twipsPerDot_ / kReferencePoints;
}

void paintBlueLine(QPainter& p, const BlueLineLayout& layout, double k) {
    if (layout.empty) return;
    p.save();
    const double dpi = k * kTwipsPerInch;
    const Face regular(layout.font, false, dpi);
    const Face bold(layout.font, true, dpi);

    // Highlight boxes are laid over the page as masks: white under them takes their colour,
    // black stays black, and two boxes on one row mix.
    if (p.paintEngine() && p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (const BlueLineBox& b : layout.boxes)
        p.fillRect(QRectF(b.x * k, b.y * k, b.width * k, b.height * k), toColour(b.colour));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    QColor pen;
    const auto textsOf = [&](bool placeStarts) {
        for (const BlueLineText& t : layout.texts) {
            if ((t.kind == BlueLineText::Kind::PlaceStart) != placeStarts) continue;
            const QColor colour = toColour(t.colour);
            if (colour != pen) {
                pen = colour;
                p.setPen(pen);
            }
            drawText(p, t.bold ? bold : regular, t, k);
        }
    };
    p.setPen(pen = Qt::black);
    textsOf(false);

    p.setRenderHint(QPainter::Antialiasing, true);
    std::vector<QPointF> points;
    for (const BlueLinePath& path : layout.paths) {
        QPen line(toColour(path.colour), std::max(path.width * k, 1.0));
        // Lead-end lines end square at the bells' edges; a blue line turns round its corners.
        line.setCapStyle(path.bell == 0 ? Qt::FlatCap : Qt::RoundCap);
        line.setJoinStyle(Qt::RoundJoin);
        p.setPen(line);
        points.clear();
        for (const BlueLinePoint& pt : path.points) points.emplace_back(pt.x * k, pt.y * k);
        p.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen = Qt::black);
    textsOf(true);
    p.restore();
}

} // namespace tollmarch
