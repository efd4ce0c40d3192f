/*
 * Shows the printed pages on screen, one sheet at a time. previewRedraw asks the source provider
 * for the current settings and content and builds document_; paintPicture then renders page_ of it
 * into an image the size of the page box. A resize only places the parts and paints the existing
 * document again, while a change of content or orientation needs previewRedraw or relayout. A
 * window that is not maximized also shrinks to fit the page, in a deferred step after the resize.
 */
#include "shell/PrintPreviewWindow.h"

#include "shell/Icons.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace tollmarch {

namespace {

// The page box, in twips of the window's inner area: 100 from the top, 600 less than the
// window in its long direction, 1000 of border when the window fits itself to the page.
constexpr double kPageTop = 100;
constexpr double kPageShrink = 600;
constexpr double kFittedBorder = 1000;
// The page switcher below the page box of a text that runs over several pages.
constexpr double kPagerHeight = 330;
constexpr double kPagerWidth = 2600;
constexpr double kPagerFromBottom = 420;

} // namespace

// The page's long side follows the window and its short side comes from the ratio. Only the
// window's other direction may change, and it only shrinks: an upright page in a window 7000 high
// is 6400 high, and a window wider than the page plus 1000 is cut to that width, leaving 500 on
// each side. With `maximized` set, the window's size is returned as given.
PreviewPlacement placePreviewPage(double width, double height, bool portrait, bool maximized) {
    PreviewPlacement p;
    p.width = width;
    p.height = height;
    TwipRect& page = p.page;
    page.top = kPageTop;
    if (portrait) {
        page.height = std::max(height - kPageShrink, 0.0);
        page.width = page.height / PrintPreviewWindow::kPageRatio;
        if (!maximized && width > page.width + kFittedBorder) p.width = page.width + kFittedBorder;
    } else {
        page.width = std::max(width - kPageShrink, 0.0);
        page.height = page.width / PrintPreviewWindow::kPageRatio;
        if (!maximized && height > page.height + kFittedBorder)
            p.height = page.height + kFittedBorder;
    }
    page.left = (p.width - page.width) / 2;
    return p;
}

// --- the page box ------------------------------------------------------------------------

PreviewPage::PreviewPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PicturePrint"));
    // Qt leaves the background alone, so paintEvent fills the box with white before it draws the
    // picture, which may be null.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void PreviewPage::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PreviewPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!picture_.isNull()) painter.drawImage(QPoint(0, 0), picture_);
}

// --- the window --------------------------------------------------------------------------

PrintPreviewWindow::PrintPreviewWindow(PrintService& printing, SourceProvider source,
                                       QWidget* parent)
    : ChildWindow(QStringLiteral("FrmPrintPreview"), QString::fromLatin1(kCaption), Closing::ByUser,
                  parent),
      printing_(printing), source_(std::move(source)), frame_(new QWidget),
      pageBox_(new PreviewPage(frame_)), pager_(new QWidget(frame_)),
      previous_(new QToolButton(pager_)), next_(new QToolButton(pager_)),
      pageLabel_(new QLabel(pager_)) {
    // No minimize box.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(toolIcon(QStringLiteral("PrintPreview")));

    // The sheet lies on the system's shadow colour.
    frame_->setAutoFillBackground(true);
    QPalette shadow = frame_->palette();
    shadow.setColor(QPalette::Window, shadow.color(QPalette::Dark));
    frame_->setPalette(shadow);

    previous_->setObjectName(QStringLiteral("PreviousPage"));
    previous_->setArrowType(Qt::LeftArrow);
    previous_->setToolTip(QStringLiteral("Previous Page"));
    next_->setObjectName(QStringLiteral("NextPage"));
    next_->setArrowType(Qt::RightArrow);
    next_->setToolTip(QStringLiteral("Next Page"));
    pageLabel_->setObjectName(QStringLiteral("PageNumber"));
    pageLabel_->setAlignment(Qt::AlignCenter);
    QPalette light = pageLabel_->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    pageLabel_->setPalette(light);
    auto* row = new QHBoxLayout(pager_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(previous_);
    row->addWidget(pageLabel_, 1);
    row->addWidget(next_);
    // Stays hidden until paintPicture finds more than one page.
    pager_->hide();
    connect(previous_, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });

    frame_->installEventFilter(this);
    pageBox_->installEventFilter(this);
    setWidget(frame_);
    setFocusProxy(pageBox_);
    const Twips twips = Twips::forWidget(this);
    resize(twips.toPixels(6000), twips.toPixels(7000));
}

void PrintPreviewWindow::placeParts() {
    if (isMinimized()) return;
    const Twips twips = Twips::forWidget(this);
    const double width = twips.fromPixels(frame_->width());
    const double height = twips.fromPixels(frame_->height());
    const bool portrait = source_().settings->PortraitLayout;
    // The page in the window as it is now; a window that is not maximized then closes in on
    // it, once the resize in hand is over (a window being maximized is resized before it
    // counts as maximized), and comes back here at its new size.
    const PreviewPlacement p = placePreviewPage(width, height, portrait, true);
    // fitPending_ joins the resizes that arrive before the timer fires into a single fit.
    if (!isMaximized() && !fitPending_) {
        fitPending_ = true;
        QTimer::singleShot(0, this, &PrintPreviewWindow::fitToPage);
    }
    pageBox_->setGeometry(twips.toPixels(p.page));
    // The upright page in a window 7000 high ends at 6500, so the pager sits at 6580. A page on
    // its side takes its height from the width and can reach lower; the pager then goes 30 below
    // it.
    const double pagerTop = std::max(p.height - kPagerFromBottom, p.page.bottom() + 30);
    pager_->setGeometry(
        twips.toPixels(TwipRect{(p.width - kPagerWidth) / 2, pagerTop, kPagerWidth, kPagerHeight}));
    pager_->raise();
    paintPicture();
}

// The window's state is tested again here, because it may have been maximized or minimized since
// the timer was started.
void PrintPreviewWindow::fitToPage() {
    fitPending_ = false;
    if (isMaximized() || isMinimized()) return;
    const Twips twips = Twips::forWidget(this);
    const PreviewPlacement p =
        placePreviewPage(twips.fromPixels(frame_->width()), twips.fromPixels(frame_->height()),
                         source_().settings->PortraitLayout, false);
    const QSize fitted(twips.toPixels(p.width), twips.toPixels(p.height));
    // resize counts the title bar and borders, so the difference between the wanted and the
    // present frame is added to the outer size. The resize leads back to placeParts and one more
    // fit, which ends there: the side that sets the page size has not changed, so the sizes now
    // agree.
    if (fitted != frame_->size()) resize(size() + (fitted - frame_->size()));
}

void PrintPreviewWindow::relayout() {
    // Placed first, so that the new document is painted at the box's final size.
    placeParts();
    previewRedraw();
}

void PrintPreviewWindow::previewRedraw() {
    const PrintSource source = source_();
    showsOutput_ = source.settings->PrintWhat == PrintWhat::PrintOutput;
    // The page in the preview's orientation, on the printer Print would use, so that the text
    // is measured as it will be printed.
    QPrinter& printer = printing_.printer();
    const PageGeometry page = pageGeometry(printer, source.settings->PortraitLayout);
    if (showsOutput_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    document_ = std::make_unique<PrintDocument>(source, page, DrawTarget::Preview, &printer);
    if (showsOutput_) QGuiApplication::restoreOverrideCursor();
    // Keeps the reader's page where it still exists: page index 4 of a document that now has 3
    // pages becomes 2. The inner max keeps the upper bound at 0 when there are no pages, as clamp
    // needs bounds in order.
    page_ = std::clamp(page_, 0, std::max(pageCount() - 1, 0));
    paintPicture();
}

// An index out of range is ignored, so callers can pass page_ plus or minus 1 without checking for
// the first or last page.
void PrintPreviewWindow::showPage(int index) {
    if (!document_ || index < 0 || index >= pageCount() || index == page_) return;
    page_ = index;
    paintPicture();
}

void PrintPreviewWindow::paintPicture() {
    const QSize size = pageBox_->size();
    if (!document_ || size.isEmpty()) {
        pageBox_->setPicture(QImage());
        return;
    }
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const PageGeometry& page = document_->page();
    if (page.paperWidth > 0 && page.paperHeight > 0) {
        // The whole sheet in the box, in its own proportions; the printer's unprintable edge
        // shows as the margin it will be on paper.
        const double k = std::min(size.width() / page.paperWidth, size.height() / page.paperHeight);
        // The painter must end with this block, before the picture is handed to the page box.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.translate((size.width() - page.paperWidth * k) / 2 + page.left * k,
                          (size.height() - page.paperHeight * k) / 2 + page.top * k);
        document_->paintPage(painter, page_, k);
    }
    pageBox_->setPicture(picture);

    const int pages = pageCount();
    pager_->setVisible(pages > 1);
    pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(pages));
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < pages);
}

bool PrintPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frame_ && event->type() == QEvent::Resize) {
        placeParts();
    } else if (watched == pageBox_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            showPage(page_ + (key == Qt::Key_PageDown ? 1 : -1));
            // The key is used up even on the first or last page, so it goes no further.
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

void PrintPreviewWindow::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    // The base class decides first whether the window may close; a refused close emits nothing.
    if (event->isAccepted()) Q_EMIT closing();
}

} // namespace tollmarch
