// The window layout is given in twips, 1/1440 of an inch, so that it keeps its proportions
// whatever the screen. Every window converts through this one helper, at the logical
// resolution of the screen it shows on (96 dots per inch on most desktops: 15 twips to the
// pixel).
#pragma once

#include <QRect>

class QWidget;

namespace tollmarch {

inline constexpr double kTwipsPerInch = 1440.0;

/// A rectangle in twips: a child window's place inside the main window's client area.
struct TwipRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

class Twips {
public:
    /// A scale at `dotsPerInch` logical dots per inch.
    explicit Twips(double dotsPerInch) : dpi_(dotsPerInch > 0 ? dotsPerInch : 96.0) {}
    /// The scale of the screen the widget is on (the primary screen when it has none yet).
    static Twips forWidget(const QWidget* widget);

    double dotsPerInch() const { return dpi_; }

    /// Twips to whole pixels, rounded to the nearest.
    int toPixels(double twips) const;
    double fromPixels(int pixels) const { return pixels * kTwipsPerInch / dpi_; }

    QRect toPixels(const TwipRect& r) const;
    TwipRect fromPixels(const QRect& r) const;

private:
    double dpi_;
};

} // namespace tollmarch
