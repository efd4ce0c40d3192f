// The "Find" window: looks for a row of the rung touch and shows it at the top of the output,
// highlighted. It finds a row by its number, the first row of a lead, a row beginning or
// ending with given bells, or a row with a note containing given text; Find Next goes on from
// the last row found.
#pragma once

#include "output/Find.h"
#include "shell/ChildWindow.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tollmarch {

class OutputWindow;
class UserDialogs;
class Workspace;

class FindWindow : public ChildWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Find";

    FindWindow(const Workspace& workspace, OutputWindow& output, UserDialogs& dialogs,
               QWidget* parent = nullptr);

    FindMode mode() const;
    void setMode(FindMode mode);
    QLineEdit* textBox() const { return text_; }

    /// "&Find": a new search from the start row.
    void find();
    /// "Find &Next": the search goes on after the last row found.
    void findNext();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(int from);

    const Workspace& workspace_;
    OutputWindow& output_;
    UserDialogs& dialogs_;
    QRadioButton* beginning_;
    QRadioButton* ending_;
    QRadioButton* number_;
    QRadioButton* information_;
    QRadioButton* lead_;
    QLineEdit* text_;
};

} // namespace tollmarch
