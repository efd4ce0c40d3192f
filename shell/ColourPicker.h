// Choosing a colour: the swatches of the Options window that show one, and the small picker
// of sixteen squares that a swatch opens instead of a list.
#pragma once

#include "core/Settings.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>

namespace tollmarch {

/// The picker's colours, numbered row by row from the top left.
extern const std::array<Rgb, 16> kPickerColours;

/// The picker's geometry, in twips: 1605 square, with squares of 255 at 120, 480, 840 and
/// 1200 across and down.
inline constexpr double kPickerSize = 1605;
inline constexpr double kPickerSquare = 255;
inline constexpr std::array<double, 4> kPickerSquareOrigins{120, 480, 840, 1200};

/// The square (0 to 15) that strictly contains a point of the picker given in twips from its
/// top left; -1 when the point is on no square (between squares or on an edge).
int pickerSquareAt(double x, double y);

/// A colour swatch: a box painted in its colour with a drop-down arrow. Clicking it asks for
/// the picker.
class ColourSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColourSwatch(const QString& objectName, Rgb colour, QWidget* parent = nullptr);

    void setColour(Rgb colour);
    Rgb colour() const { return colour_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Rgb colour_;
};

/// "FrmColourPick": sixteen colour squares in a borderless pop-up. Releasing the mouse button
/// on it reports the square under the pointer (or none) and closes it; losing the focus
/// closes it without a word.
class ColourPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColourPicker(QWidget* parent = nullptr);

    /// Shows the picker with its top-left corner at `globalTopLeft`.
    void popUp(const QPoint& globalTopLeft);

Q_SIGNALS:
    /// The mouse button was released on the picker over `square` (-1: over no square).
    void released(int square);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tollmarch
