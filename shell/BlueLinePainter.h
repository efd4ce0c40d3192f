// Renders the blue-line layout with Qt: the fonts it names, text measured the way the device
// will draw it, and the drawing items turned into pixels of a window, an image or a page.
#pragma once

#include "output/BlueLineLayout.h"

#include <QFont>
#include <QFontMetricsF>

#include <map>
#include <string>

class QPainter;
class QPaintDevice;

namespace tollmarch {

/// The font a layout names. The small font of tiny sizes is not on every system; where it is
/// missing the system's sans-serif face stands in.
QFont blueLineFont(std::string_view family, double points, bool bold = false);

/// Text measured in the fonts of one paint device (the output window, an image, a printer).
class QtTextMeasure final : public TextMeasure {
public:
    explicit QtTextMeasure(const QPaintDevice* device);

    double lineHeight(std::string_view family) const override;
    double width(std::string_view family, std::string_view text) const override;

private:
    const QFontMetricsF& metrics(std::string_view family) const;

    const QPaintDevice* device_;
    double twipsPerDot_;
    mutable std::map<std::string, QFontMetricsF, std::less<>> cache_;
};

/// Paints the items of `layout`; the painter's device shows `dotsPerTwip` dots to the twip.
/// The surface is not cleared first.
void paintBlueLine(QPainter& painter, const BlueLineLayout& layout, double dotsPerTwip);

} // namespace tollmarch
