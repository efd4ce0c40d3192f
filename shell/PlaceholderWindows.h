// A stand-in for a window whose full contents are still to come: it already has its
// caption, its closing rule and the few operations the main window calls, so that the
// finished window can take its place without the main window changing.
#pragma once

#include "shell/ChildWindow.h"

class QLabel;

namespace tollmarch {

/// A child window holding a short note in place of its contents.
class PlaceholderWindow : public ChildWindow {
    Q_OBJECT
public:
    PlaceholderWindow(const QString& objectName, const QString& caption, Closing closing,
                      const QString& note, QWidget* parent = nullptr);

protected:
    QLabel* note_;
};

} // namespace tollmarch
