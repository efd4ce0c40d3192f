// The "Composition Analysis" window: the report on the last touch, read-only, in black for
// a true touch and in red for a false one.
#pragma once

#include "shell/ChildWindow.h"

#include <QPlainTextEdit>

namespace tollmarch {

struct AnalysisReport;

class AnalysisWindow : public ChildWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Composition Analysis";

    explicit AnalysisWindow(QWidget* parent = nullptr);

    QPlainTextEdit* textBox() const { return text_; }

    /// Replaces the report. An empty report (a touch of length 0) leaves the window as it was.
    void showReport(const AnalysisReport& report);

    /// True while the text is shown in red.
    bool showsFalseTouch() const { return falseTouch_; }

private:
    QPlainTextEdit* text_;
    bool falseTouch_ = false;
};

} // namespace tollmarch
