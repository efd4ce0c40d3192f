// A whole-number option: a text box with an up-down beside it. The arrows (and the Up and
// Down keys) step the value by one within the up-down's range; a number typed into the box
// is taken at once when it lies within the range typing may give, and any other text is
// left standing without changing the value.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tollmarch {

class NumberBox : public QWidget {
    Q_OBJECT
public:
    explicit NumberBox(const QString& objectName, QWidget* parent = nullptr);

    /// The up-down's range; the range typing may give follows it unless set on its own.
    void setRange(int minimum, int maximum);
    void setTypedRange(int minimum, int maximum);
    int minimum() const { return min_; }
    int maximum() const { return max_; }

    /// Shows `value` without announcing it.
    void setValue(int value);
    int value() const { return value_; }

    /// One step of the up-down (+1 up, -1 down), announced like a change by the user.
    void step(int direction);

    QLineEdit* textBox() const { return edit_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

Q_SIGNALS:
    /// The user changed the value, by typing or with the up-down.
    void valueChanged(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typed(const QString& text);
    void showValue();

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 0;
    int max_ = 100;
    int typedMin_ = 0;
    int typedMax_ = 100;
    bool ownTypedRange_ = false;
    int value_ = 0;
};

/// The whole number a text box holds, if it holds one: blanks around it are allowed and a
/// fraction is rounded to the nearest (halves to even).
bool readWholeNumber(const QString& text, int& value);

} // namespace tollmarch
