// The Methods Library tab of the Options window: choose a stage and a type of method, load
// its library file (or any file), find a method by the start of its name, and use it: its
// definition line goes into the composition editor, or into the generator's opening box
// while the generator window is open and not searching.
#pragma once

#include "core/MethodLibrary.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tollmarch {

class EditorWindow;
class GeneratorWindow;
class UserDialogs;

class MethodsLibraryTab : public QWidget {
    Q_OBJECT
public:
    /// Fills `page` (the Options window's Methods Library frame) with the tab's controls.
    MethodsLibraryTab(UserDialogs& dialogs, QWidget* page = nullptr);

    /// Where Use Method writes: the editor, or the generator window's opening box while that
    /// window is open, not minimized and not searching. `generator` may give null (no
    /// generator window).
    void setTargets(EditorWindow* editor, std::function<GeneratorWindow*()> generator);
    /// The folders searched, in order, for the `library` folder; by default beside the
    /// program, then the installed data folder.
    void setDataFolders(std::vector<std::filesystem::path> folders);

    /// Load Library: reads the file of the chosen stage and type, or asks for any file.
    void loadLibrary();
    /// Use Method (the button or a double click): appends the selected method's definition.
    void useMethod();

    QComboBox* stageList() const { return stages_; }
    QComboBox* typeList() const { return types_; }
    QListWidget* methodList() const { return list_; }
    QLineEdit* findBox() const { return find_; }
    QPushButton* loadButton() const { return load_; }
    QPushButton* useButton() const { return use_; }
    /// The listed lines, parallel to the method list.
    const std::vector<LibraryEntry>& entries() const { return entries_; }

private:
    void clearList();
    void findTyped(const QString& text);
    QPlainTextEdit* destination(GeneratorWindow*& generator) const;

    UserDialogs& dialogs_;
    EditorWindow* editor_ = nullptr;
    std::function<GeneratorWindow*()> generator_;
    std::vector<std::filesystem::path> dataFolders_;
    std::vector<LibraryEntry> entries_;

    QComboBox* stages_ = nullptr;
    QComboBox* types_ = nullptr;
    QPushButton* load_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* find_ = nullptr;
    QPushButton* use_ = nullptr;
};

} // namespace tollmarch
