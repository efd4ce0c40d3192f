// The window shown while the program starts: its title, the version, and a status line and
// progress bar that follow the preparation and loading of the permutation tables.
#pragma once

#include "core/Platform.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace tollmarch {

class SplashWindow final : public QWidget, public StartupProgress {
    Q_OBJECT
public:
    SplashWindow();

    /// Shows the window centred on the screen and paints it at once.
    void showAndPaint();

    void setStatus(std::string_view text) override;
    void setMaximum(int maximum) override;
    void setValue(int value) override;
    /// Notices are shown once the main window is up; start-up hands them over in its result.
    void notice(std::string_view) override {}

    QString statusText() const;
    QString versionText() const;

private:
    QLabel* status_;
    QLabel* version_;
    QProgressBar* progress_;
};

/// "Version 4.2.1": the text of the version labels.
QString versionLabelText();

} // namespace tollmarch
