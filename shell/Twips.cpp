#include "shell/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tollmarch {

Twips Twips::forWidget(const QWidget* widget) {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return Twips(screen ? screen->logicalDotsPerInch() : 96.0);
}

int Twips::toPixels(double twips) const {
    return static_cast<int>(std::lround(twips * dpi_ / kTwipsPerInch));
}

QRect Twips::toPixels(const TwipRect& r) const {
    // Edges are rounded, not sizes, so that windows placed edge to edge in twips stay edge to
    // edge in pixels.
    const int left = toPixels(r.left);
    const int top = toPixels(r.top);
    return QRect(left, top, toPixels(r.right()) - left, toPixels(r.bottom()) - top);
}

TwipRect Twips::fromPixels(const QRect& r) const {
    return {fromPixels(r.x()), fromPixels(r.y()), fromPixels(r.width()), fromPixels(r.height())};
}

} // namespace tollmarch
