// The "Composition Output" window. For now it lists the rows of the last touch as plain
// text, one row to a line; the drawn blue line replaces the list behind the same
// `drawBlueline` hook.
#pragma once

#include "shell/ChildWindow.h"

#include <QPlainTextEdit>

#include <string>

namespace tollmarch {

class Workspace;
struct TouchRecord;
struct CompositionModel;

/// The output window's caption for a rung touch: " 5040 Cambridge Surprise Major [True Touch]".
/// The class appears only when the composition named one.
std::string outputCaption(const TouchRecord& touch, const CompositionModel& model);

class OutputWindow : public ChildWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Composition Output";

    explicit OutputWindow(const Workspace& workspace, QWidget* parent = nullptr);

    /// Shows the current touch. Does nothing while a ring runs or before anything was rung.
    void drawBlueline();

    QPlainTextEdit* rowsBox() const { return rows_; }

private:
    const Workspace& workspace_;
    QPlainTextEdit* rows_;
};

} // namespace tollmarch
