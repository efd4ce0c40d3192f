// The "Print Preview" window: the page that Print would print, drawn small on a white sheet
// in a grey window. It follows the options: a change of margin, orientation or of what to
// print redraws it, and while it shows the blue-line output every change to the blue line's
// options redraws it too. A text that runs over several pages is previewed a page at a time.
#pragma once

#include "shell/ChildWindow.h"
#include "shell/Printing.h"
#include "shell/Twips.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QToolButton;

namespace tollmarch {

class PrintService;

/// Where the page goes in the preview window, in twips of the window's inner area.
struct PreviewPlacement {
    /// The page box.
    TwipRect page;
    /// The window's inner size afterwards: a window that is not maximized is narrowed (an
    /// upright page) or shortened (a page on its side) to the page and a border round it.
    double width = 0;
    double height = 0;
};

/// The page box for a window of `width` × `height` twips: 100 from the top, as tall as the
/// window less 600 for an upright page (as wide as the window less 600 for one on its side),
/// the sides in the proportion of A-series paper, centred across.
PreviewPlacement placePreviewPage(double width, double height, bool portrait, bool maximized);

/// The page box "PicturePrint": a white sheet that keeps its last drawing.
class PreviewPage : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPage(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

class PrintPreviewWindow : public ChildWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Print Preview";
    /// The proportion of the page box's long side to its short side.
    static constexpr double kPageRatio = 1.414;

    /// What the page is drawn from, read afresh at every redraw.
    using SourceProvider = std::function<PrintSource()>;

    PrintPreviewWindow(PrintService& printing, SourceProvider source, QWidget* parent = nullptr);

    /// Draws the page again from the present options and texts. Shows the hourglass while the
    /// blue line is laid out.
    void previewRedraw();
    /// Places the page box for the present orientation and window size, then redraws.
    void relayout();

    /// Preview while the page shows the blue-line output (option changes to the blue line
    /// then redraw the page), Screen while it shows a text page.
    DrawTarget drawTarget() const {
        return showsOutput_ ? DrawTarget::Preview : DrawTarget::Screen;
    }
    PreviewPage* pageBox() const { return pageBox_; }
    /// The pages of the last redraw; null before the first.
    const PrintDocument* document() const { return document_.get(); }
    int pageCount() const { return document_ ? document_->pageCount() : 0; }
    /// The page shown, from 0.
    int currentPage() const { return page_; }
    void showPage(int index);

Q_SIGNALS:
    /// The window is closing.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeParts();
    /// A window that is not maximized closes in on its page.
    void fitToPage();
    void paintPicture();

    PrintService& printing_;
    SourceProvider source_;
    QWidget* frame_;
    PreviewPage* pageBox_;
    QWidget* pager_;
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* pageLabel_;
    std::unique_ptr<PrintDocument> document_;
    int page_ = 0;
    bool showsOutput_ = false;
    /// Set while the window waits to close in on its page.
    bool fitPending_ = false;
};

} // namespace tollmarch
