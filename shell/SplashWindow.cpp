/*
 * Builds the start-up window and shows loading progress on it. The constructor only arranges the
 * parts; showAndPaint centres the window and puts it on the screen. setStatus and setValue repaint
 * their widget at once, so progress shows even while the caller keeps the thread busy and no
 * events are dispatched.
 */
#include "shell/SplashWindow.h"

#include "shell/Icons.h"
#include "shell/QtPlatform.h"
#include "shell/Twips.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace tollmarch {

QString versionLabelText() {
    return QStringLiteral("Version ") + QStringLiteral(TOLLMARCH_VERSION);
}

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      status_(new QLabel(QStringLiteral("Initialising"))), version_(new QLabel),
      progress_(new QProgressBar) {
    setObjectName(QStringLiteral("frmSplash"));
    // Closing only hides the window; whoever created the object still has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 252, 240));
    setPalette(pal);

    auto* title = new QLabel(QStringLiteral("Tollmarch Version 4"));
    QFont titleFont(QStringLiteral("Times New Roman"), 36);
    titleFont.setStyleHint(QFont::Serif);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    title->setFont(titleFont);

    auto* icon = new QLabel;
    icon->setPixmap(programIcon().pixmap(64, 64));

    auto* line1 = new QLabel(QStringLiteral("Composing, ringing and proving changes"));
    auto* line2 = new QLabel(QStringLiteral("on 5 to 30 bells"));

    QFont statusFont(QStringLiteral("MS Sans Serif"), 12);
    statusFont.setStyleHint(QFont::SansSerif);
    statusFont.setBold(true);
    status_->setFont(statusFont);
    status_->setObjectName(QStringLiteral("lblStatus"));

    version_->setText(versionLabelText());
    version_->setObjectName(QStringLiteral("lblVersion"));
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setTextVisible(false);
    // A range of 0 to 1 at value 0 shows an empty bar, whereas 0 to 0 would make Qt show its busy
    // animation.
    progress_->setRange(0, 1);
    progress_->setValue(0);

    auto* heading = new QHBoxLayout;
    heading->addWidget(icon);
    heading->addWidget(title, 1);

    // A layout set on the window makes it the parent of the widgets added, so the labels and the
    // bar created without one are deleted with it.
    auto* layout = new QVBoxLayout(this);
    const int margin = Twips::forWidget(this).toPixels(300);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addLayout(heading);
    layout->addWidget(line1);
    layout->addWidget(line2);
    layout->addSpacing(margin);
    layout->addWidget(version_);
    layout->addWidget(status_);
    layout->addWidget(progress_);
}

void SplashWindow::showAndPaint() {
    // The size must be settled first, because the centring below uses it. In an area of 1920 ×
    // 1040 at the origin, a 600 × 300 window goes to (959 − 299, 519 − 149) = (660, 370).
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
    raise();
    repaint();
    QCoreApplication::processEvents();
}

void SplashWindow::setStatus(std::string_view text) {
    status_->setText(fromCore(text));
    status_->repaint();
}

// Call this before setValue: the bar ignores a value beyond its maximum, which is 1 until changed
// here.
void SplashWindow::setMaximum(int maximum) {
    progress_->setRange(0, maximum);
}

void SplashWindow::setValue(int value) {
    progress_->setValue(value);
    progress_->repaint();
}

QString SplashWindow::statusText() const {
    return status_->text();
}

QString SplashWindow::versionText() const {
    return version_->text();
}

} // namespace tollmarch
