/*
 * Lets the user load a list of named methods from a library file and append a chosen one's
 * definition to a text box. A stage and a type pick the file, or the user names one; loading fills
 * the visible list and entries_ in step, so a row number in one is an index into the other. Typing
 * in the find box moves the selection, and using the selected row sends its definition to the
 * generator's opening box when that is available, otherwise to the editor. setTargets supplies
 * both destinations, and without a text box to write to, using a method does nothing.
 */
#include "shell/MethodsLibraryTab.h"

#include "core/Startup.h"
#include "shell/EditorWindow.h"
#include "shell/GeneratorWindow.h"
#include "shell/QtPlatform.h"
#include "shell/UserDialogs.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tollmarch {

namespace {

QString text(std::string_view coreText) {
    return fromCore(coreText);
}

} // namespace

// Both combo boxes are filled and set to their starting choice before any signal is connected, so
// building the tab does not run clearList. When a page is given, the tab puts itself into a layout
// there without margins and so fills it.
MethodsLibraryTab::MethodsLibraryTab(UserDialogs& dialogs, QWidget* page)
    : QWidget(page), dialogs_(dialogs), dataFolders_(dataFolders(programFolder())) {
    setObjectName(QStringLiteral("MethodsLibraryTab"));

    stages_ = new QComboBox;
    stages_->setObjectName(QStringLiteral("ComboNumBells"));
    for (const LibraryStageChoice& stage : kLibraryStages) stages_->addItem(text(stage.text));
    stages_->setCurrentIndex(kLibraryStageAtStart);
    types_ = new QComboBox;
    types_->setObjectName(QStringLiteral("ComboMethodType"));
    for (const LibraryTypeChoice& type : kLibraryTypes) types_->addItem(text(type.text));
    types_->setCurrentIndex(kLibraryTypeAtStart);

    load_ = new QPushButton(QStringLiteral("Load Library"));
    load_->setObjectName(QStringLiteral("CommandLoadLibrary"));
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("ListMethods"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Thousands of names: every row the same height lets the list lay them out at once.
    list_->setUniformItemSizes(true);
    find_ = new QLineEdit;
    find_->setObjectName(QStringLiteral("TextFind"));
    use_ = new QPushButton(QStringLiteral("Use Method"));
    use_->setObjectName(QStringLiteral("CommandLoadMethod"));
    use_->setEnabled(false);

    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel(QStringLiteral("Number of Bells")), 0, 0);
    choices->addWidget(stages_, 0, 1);
    choices->addWidget(new QLabel(QStringLiteral("Method Type")), 1, 0);
    choices->addWidget(types_, 1, 1);
    choices->setColumnStretch(1, 1);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("Find :")));
    findRow->addWidget(find_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(choices);
    layout->addWidget(load_);
    layout->addWidget(list_, 1);
    layout->addLayout(findRow);
    layout->addWidget(use_);

    // Another stage or type: the list no longer matches it. Use Method keeps its state.
    connect(stages_, &QComboBox::currentIndexChanged, this, &MethodsLibraryTab::clearList);
    connect(types_, &QComboBox::currentIndexChanged, this, &MethodsLibraryTab::clearList);
    connect(load_, &QPushButton::clicked, this, &MethodsLibraryTab::loadLibrary);
    connect(use_, &QPushButton::clicked, this, &MethodsLibraryTab::useMethod);
    // useMethod works from the selection, not from the clicked item, so the item is made current
    // first.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        list_->setCurrentItem(item);
        useMethod();
    });
    connect(find_, &QLineEdit::textChanged, this, &MethodsLibraryTab::findTyped);

    if (page) {
        auto* holder = new QVBoxLayout(page);
        holder->setContentsMargins(0, 0, 0, 0);
        holder->addWidget(this);
    }
}

// The generator comes as a function because its window can come and go; destination calls it at
// each use, so no pointer to that window is kept here.
void MethodsLibraryTab::setTargets(EditorWindow* editor,
                                   std::function<GeneratorWindow*()> generator) {
    editor_ = editor;
    generator_ = std::move(generator);
}

// Nothing is reloaded here. The folders are searched at each load, so new ones count from the next
// load on.
void MethodsLibraryTab::setDataFolders(std::vector<std::filesystem::path> folders) {
    dataFolders_ = std::move(folders);
}

// Both are emptied together: rows left behind without their entries would break the match between
// row and index.
void MethodsLibraryTab::clearList() {
    list_->clear();
    entries_.clear();
}

void MethodsLibraryTab::loadLibrary() {
    // This comes before the early returns, so the search text is gone even when the user then
    // cancels the file dialog.
    find_->clear();
    const int stage = stages_->currentIndex();
    const int type = types_->currentIndex();
    // A combo box with no current item gives -1, which must not reach the casts to an unsigned
    // index below.
    if (stage < 0 || type < 0) return;

    std::filesystem::path path;
    std::string_view stageText;
    // For a file of the user's own, stageText stays empty, while the type's text is passed to the
    // loader in either case.
    if (stage == kUserFileStage) {
        const QString chosen = dialogs_.openFileName(this, QStringLiteral("Load Library"), {});
        if (chosen.isEmpty()) return;
        path = toFsPath(chosen);
    } else {
        path = findLibraryFolder(dataFolders_) / libraryFileName(stage, type);
        stageText = kLibraryStages[static_cast<std::size_t>(stage)].text;
    }
    LibraryLoad load =
        loadLibraryFile(path, kLibraryTypes[static_cast<std::size_t>(type)].text, stageText);

    // A file that could not be opened leaves the list as it was; any other replaces it, with
    // what could be read of it.
    if (load.opened) {
        clearList();
        // The entries are moved in before the names are built from them, in the same order: the
        // third name shown is entries_[2].
        entries_ = std::move(load.entries);
        QStringList names;
        names.reserve(static_cast<qsizetype>(entries_.size()));
        for (const LibraryEntry& entry : entries_) names << text(entry.name);
        list_->addItems(names);
    }
    // This stands outside the test for an opened file, so messages about a file that failed to
    // open are shown too.
    for (const LibraryMessage& message : load.messages)
        dialogs_.reportError(this, text(message.title), text(message.text));
    // The methods listed can be used, even when some lines of the file were reported.
    if (load.isLibrary) use_->setEnabled(true);
}

void MethodsLibraryTab::findTyped(const QString& typed) {
    if (entries_.empty()) return;
    // The index found serves directly as the row. Without a match, the selection and scroll
    // position stay as they were.
    if (const std::optional<int> found = findLibraryEntry(entries_, toCore(typed))) {
        list_->setCurrentRow(*found);
        list_->scrollToItem(list_->item(*found), QAbstractItemView::PositionAtTop);
    }
}

// Picks the text box that receives a method and, through the reference, tells the caller whose it
// is: generator is left non-null only when the generator's opening box was chosen.
QPlainTextEdit* MethodsLibraryTab::destination(GeneratorWindow*& generator) const {
    generator = generator_ ? generator_() : nullptr;
    // A running search keeps its window as the search was started from: its opening box and
    // its source are left alone until the listing is complete, and the editor takes the
    // method meanwhile.
    if (generator && !generator->isHidden() && !generator->isMinimized() && !generator->running() &&
        generator->openingTextBox())
        return generator->openingTextBox();
    generator = nullptr;
    return editor_ ? editor_->textBox() : nullptr;
}

void MethodsLibraryTab::useMethod() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    const int row = list_->row(selected.front());
    // The row is checked against entries_ because it is about to index that vector, not the list
    // widget.
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    const LibraryEntry& entry = entries_[static_cast<std::size_t>(row)];

    GeneratorWindow* generator = nullptr;
    QPlainTextEdit* box = destination(generator);
    if (!box) return;
    const int stageIndex = stages_->currentIndex();
    if (stageIndex < 0) return;
    const int stage = kLibraryStages[static_cast<std::size_t>(stageIndex)].bells;
    // useMethodText is given the whole present text of the box but returns only what is to be
    // added; an empty result leaves the box untouched.
    QString appended = text(useMethodText(toCore(box->toPlainText()), stage, entry.line));
    if (appended.isEmpty()) return;
    // The text boxes keep lines apart with bare line feeds.
    appended.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Appended through a cursor, so that Undo takes the definition away again.
    QTextCursor cursor(box->document());
    // A new cursor stands at the start of the document, so without this move the definition would
    // go in front of the existing text.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(appended);

    // A null generator means the box came from editor_, which therefore cannot be null here.
    if (!generator) {
        editor_->setEditorModified(true);
        return;
    }
    generator->selectInheritOpening();
    // The name joins the generator's list only if both stages agree: with 8 bells chosen here and
    // the generator set to 6, the definition is still appended but the name is not added.
    if (generator->generatorStage() == stage) generator->addMethodToList(text(entry.name));
}

} // namespace tollmarch
