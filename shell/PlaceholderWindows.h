// Windows whose full contents are still to come: the composition generator, the print
// preview and the help pages. Each already has its caption, its closing rule and the few
// operations the main window calls, so that the finished window can take its place without
// the main window changing.
#pragma once

#include "shell/ChildWindow.h"

class QLabel;
class QPlainTextEdit;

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

/// "Composition Generator": may be closed; minimized whenever the editor, output or
/// analysis window is activated.
class GeneratorWindow : public PlaceholderWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Composition Generator";

    explicit GeneratorWindow(QWidget* parent = nullptr);

    /// True when the option "Inherit Opening from Composition Editor" is selected: Cut,
    /// Copy and Paste then work on the opening box instead of the editor.
    bool inheritsOpening() const { return false; }
    /// The opening box; none yet.
    QPlainTextEdit* openingTextBox() const { return nullptr; }
    /// Selects "Inherit Opening from Composition Editor", with what selecting it does.
    void selectInheritOpening() {}
    /// The stage the generator searches on (6, 7 or 8).
    int generatorStage() const { return 8; }
    /// Adds a method name (from the methods library) to the generator's method list.
    void addMethodToList(const QString&) {}
};

PlaceholderWindow* makePrintPreviewWindow(QWidget* parent = nullptr);
PlaceholderWindow* makeHelpWindow(QWidget* parent = nullptr);

} // namespace tollmarch
