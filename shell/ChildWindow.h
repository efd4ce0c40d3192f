// A window inside the main window. The four working windows (editor, output, analysis,
// options) live for the whole run: the user may minimize, maximize and move them but not
// close them, and only the program's own ending closes them. The others close as usual.
#pragma once

#include <QMdiSubWindow>

namespace tollmarch {

class ChildWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    enum class Closing { ByUser, OnlyByProgram };

    ChildWindow(const QString& objectName, const QString& caption, Closing closing,
                QWidget* parent = nullptr);

    bool userMayClose() const { return closing_ == Closing::ByUser; }
    /// Called as the program ends: from now on a close request is granted.
    void allowClose() { closeAllowed_ = true; }

Q_SIGNALS:
    /// The window's size changed (after its own contents were laid out).
    void resized();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Closing closing_;
    bool closeAllowed_ = false;
};

} // namespace tollmarch
