/*
 * Keeps one whole number in step between a text box, two arrow buttons and the arrow keys. Steps
 * and typed text reach value_ by separate ways, each checked against its own range, and both
 * announce a change through valueChanged; setValue writes it silently and unchecked. The text may
 * differ from value_ while someone types, and showValue brings it back when the box loses focus or
 * a step is made.
 */
#include "shell/NumberBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tollmarch {

bool readWholeNumber(const QString& text, int& value) {
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    // The size is tested before the cast below, which is undefined for a double beyond int. On
    // failure the caller's value is left untouched.
    if (!ok || !std::isfinite(number) || std::fabs(number) > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(std::nearbyint(number));
    return true;
}

NumberBox::NumberBox(const QString& objectName, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit), up_(new QToolButton), down_(new QToolButton) {
    setObjectName(objectName);
    edit_->setObjectName(objectName + QStringLiteral("Text"));
    up_->setObjectName(objectName + QStringLiteral("Up"));
    down_->setObjectName(objectName + QStringLiteral("Down"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
    }
    edit_->setFixedWidth(46);
    edit_->installEventFilter(this);

    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(1);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit_);
    row->addLayout(arrows);
    row->addStretch();
    setFocusProxy(edit_);

    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    // textEdited fires for the user's edits only, so the setText in showValue does not come back
    // into typed.
    connect(edit_, &QLineEdit::textEdited, this, &NumberBox::typed);
    showValue();
}

void NumberBox::setRange(int minimum, int maximum) {
    min_ = minimum;
    // std::clamp in step needs min_ <= max_, so a maximum below the minimum is raised to it.
    max_ = std::max(minimum, maximum);
    if (!ownTypedRange_) {
        typedMin_ = min_;
        typedMax_ = max_;
    }
}

void NumberBox::setTypedRange(int minimum, int maximum) {
    ownTypedRange_ = true;
    typedMin_ = minimum;
    typedMax_ = maximum;
}

void NumberBox::setValue(int value) {
    value_ = value;
    showValue();
}

void NumberBox::showValue() {
    const QString text = QString::number(value_);
    if (edit_->text() != text) edit_->setText(text);
}

void NumberBox::step(int direction) {
    if (!isEnabled()) return;
    // A value set outside the range returns to its edge at the first step: 70 in a range of 0 to
    // 60 gives 60.
    const int next = std::clamp(value_ + (direction > 0 ? 1 : -1), min_, max_);
    if (next == value_) {
        showValue(); // a typed text that was not taken gives way to the value
        return;
    }
    value_ = next;
    showValue();
    Q_EMIT valueChanged(value_);
}

void NumberBox::typed(const QString& text) {
    int number = 0;
    if (!readWholeNumber(text, number)) return;
    if (number < typedMin_ || number > typedMax_) return;
    if (number == value_) return;
    value_ = number;
    Q_EMIT valueChanged(value_);
}

bool NumberBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? +1 : -1);
            // The key is used up here and does not reach the line edit.
            return true;
        }
    }
    if (watched == edit_ && event->type() == QEvent::FocusOut) showValue();
    return QWidget::eventFilter(watched, event);
}

} // namespace tollmarch
