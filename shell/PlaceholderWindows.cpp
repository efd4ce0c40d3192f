/*
 * Builds a child window that shows only a word-wrapped note, laid out in a plain frame.
 */
#include "shell/PlaceholderWindows.h"

#include "shell/Twips.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tollmarch {

PlaceholderWindow::PlaceholderWindow(const QString& objectName, const QString& caption,
                                     Closing closing, const QString& note, QWidget* parent)
    : ChildWindow(objectName, caption, closing, parent), note_(new QLabel(note)) {
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(note_);
    setWidget(frame);
    const Twips twips = Twips::forWidget(this);
    // The size is in twips: at 15 twips to the pixel it comes to about 267 by 200 pixels.
    resize(twips.toPixels(4000), twips.toPixels(3000));
}

} // namespace tollmarch
