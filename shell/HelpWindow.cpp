/*
 * Shows help pages in a child window, made of a painted page view, a scroll bar and a tool bar.
 * The window has its viewer lay the current page out in twips, with QtHelpMeasurer giving text and
 * picture sizes, and keeps the result in layout_. HelpPageView paints from that same layout and
 * looks links up in it. It hands clicks, keys and wheel turns back as signals, and the scroll
 * bar's value returns to it as an offset in twips. Scrolling must be reset before each render,
 * which sets a range only for a page longer than the box.
 */
#include "shell/HelpWindow.h"

#include "core/Startup.h"
#include "shell/EditorWindow.h"
#include "shell/Icons.h"
#include "shell/QtPlatform.h"
#include "shell/Twips.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace tollmarch {

namespace {

// The parts of the window, in twips: the text box inset from the left and below the tool
// bar, the scroll bar along the right.
constexpr double kInset = 100;
constexpr double kBelowToolBar = 60;
constexpr double kBarThickness = 255;
// The smallest window, and the size it opens at when the main window has the room.
constexpr double kMinimumWidth = 5500;
constexpr double kMinimumHeight = 4200;
constexpr double kOpeningWidth = 8600;
constexpr double kOpeningHeight = 7600;
// A click on the scroll bar's arrows moves the page this much.
constexpr int kSmallStep = 100;

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x143C8C gives 20, 60, 140.
// Higher bits are ignored.
QColor colourOf(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The length is passed explicitly because a string_view need not end in a null character.
QString pictureKey(std::string_view fileName) {
    return QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
}

// Icons for the help window's own buttons, drawn like the main tool bar's.
QIcon arrowIcon(bool pointsLeft) {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The shape is drawn in a 32-unit square and scaled to each size: at 16 pixels the arrow's
        // tip at (4, 16) lands on (2, 8).
        p.scale(size / 32.0, size / 32.0);
        QPainterPath arrow;
        arrow.moveTo(4, 16);
        arrow.lineTo(16, 4);
        arrow.lineTo(16, 11);
        arrow.lineTo(28, 11);
        arrow.lineTo(28, 21);
        arrow.lineTo(16, 21);
        arrow.lineTo(16, 28);
        arrow.closeSubpath();
        if (!pointsLeft) {
            // Mirrors the arrow: x becomes 32 - x, so the tip moves from 4 to 28. With the two
            // calls swapped, x would become -x - 32 and the arrow would fall outside the pixmap.
            p.translate(32, 0);
            p.scale(-1, 1);
        }
        p.setPen(QPen(QColor(20, 60, 140), 1.5));
        p.setBrush(QColor(70, 130, 220));
        p.drawPath(arrow);
        // The painter must let go of the pixmap before the icon takes its copy.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon contentsIcon() {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3, 20, 26));
        p.setPen(QPen(QColor(20, 60, 140), 2));
        // The lines lie at y 9, 14, 19 and 24, within the sheet that spans 3 to 29.
        for (int line = 0; line < 4; ++line) p.drawLine(QLineF(10, 9 + line * 5, 22, 9 + line * 5));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// The first data folder holding a help directory wins, so the order given by dataFolders sets the
// priority. With the error_code overload, a folder that can't be examined counts as having none
// instead of throwing. The result is empty when nothing is found, and QtHelpMeasurer::picture then
// loads no pictures.
std::filesystem::path findHelpFolder() {
    std::error_code ec;
    for (const std::filesystem::path& folder : dataFolders(programFolder())) {
        const std::filesystem::path help = folder / "help";
        if (std::filesystem::is_directory(help, ec)) return help;
    }
    return {};
}

// --- measuring ---------------------------------------------------------------------------

QtHelpMeasurer::QtHelpMeasurer(const QPaintDevice* device, std::filesystem::path pictureFolder)
    : device_(device), folder_(std::move(pictureFolder)) {}

// At 96 dots per inch a dot is 15 twips. The fallback to 96 covers a null device or one reporting
// no resolution, and avoids dividing by zero. The horizontal resolution serves for heights as
// well.
double QtHelpMeasurer::twipsPerDot() const {
    const int dpi = device_ ? device_->logicalDpiX() : 0;
    return kTwipsPerInch / (dpi > 0 ? dpi : 96);
}

// Measuring and painting both get their fonts here, so the widths used to wrap a page match the
// text drawn.
QFont QtHelpMeasurer::fontOf(const HelpFontState& state) {
    // Running text in the desktop's own proportional face; examples, like the editor, in
    // the fixed-pitch face, so that calls stay under their column headings.
    QFont font = state.font == HelpFont::Example
                     ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Qt refuses point sizes of zero or less, so smaller values are raised to 1.
    font.setPointSizeF(std::max(state.size, 1));
    font.setBold(state.bold);
    font.setItalic(state.italic);
    font.setUnderline(state.underline);
    return font;
}

// The advance is measured in fractional dots and rounded once, after conversion: 50.4 dots at 96
// dots per inch become 756 twips.
int QtHelpMeasurer::textWidth(std::string_view text, const HelpFontState& font) const {
    const QFontMetricsF metrics =
        device_ ? QFontMetricsF(fontOf(font), device_) : QFontMetricsF(fontOf(font));
    return static_cast<int>(std::lround(metrics.horizontalAdvance(fromCore(text)) * twipsPerDot()));
}

int QtHelpMeasurer::textHeight(const HelpFontState& font) const {
    const QFontMetricsF metrics =
        device_ ? QFontMetricsF(fontOf(font), device_) : QFontMetricsF(fontOf(font));
    return static_cast<int>(std::lround(metrics.height() * twipsPerDot()));
}

// Layout and painting share this cache. A name that was refused or failed to load is stored as a
// null pixmap too, so it isn't tried again during this measurer's life, even if the file appears
// later.
QPixmap QtHelpMeasurer::picture(std::string_view fileName) const {
    const QString key = pictureKey(fileName);
    const auto cached = pictures_.constFind(key);
    if (cached != pictures_.constEnd()) return *cached;
    QPixmap pixmap;
    // Only a plain name inside the help folder: a page cannot reach other files.
    if (!folder_.empty() && !key.isEmpty() && !key.contains(QLatin1Char('/')) &&
        !key.contains(QLatin1Char('\\')) && key != QLatin1String("..")) {
        const std::filesystem::path path = folder_ / std::string(fileName);
        pixmap.load(QFile::decodeName(path.string().c_str()));
    }
    pictures_.insert(key, pixmap);
    return pixmap;
}

// Gives nothing for a picture that can't be loaded, so the layout can tell that from a real size.
// A 32-pixel square at 96 dots per inch and a pixel ratio of 1 measures 480 twips each way.
std::optional<TextMeasurer::Size> QtHelpMeasurer::pictureSize(std::string_view fileName) const {
    const QPixmap pixmap = picture(fileName);
    if (pixmap.isNull()) return std::nullopt;
    // The picture is shown pixel for pixel.
    const QSizeF size = pixmap.deviceIndependentSize();
    return Size{static_cast<int>(std::lround(size.width() * twipsPerDot())),
                static_cast<int>(std::lround(size.height() * twipsPerDot()))};
}

// --- the text box ------------------------------------------------------------------------

HelpPageView::HelpPageView(const HelpLayout& layout, const QtHelpMeasurer& measurer,
                           QWidget* parent)
    : QWidget(parent), layout_(layout), measurer_(measurer) {
    setObjectName(QStringLiteral("picHelp"));
    // Qt doesn't clear the background for this widget, so paintEvent has to fill it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and the hand would not show over
    // links.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

double HelpPageView::dotsPerTwip() const {
    return logicalDpiX() / kTwipsPerInch;
}

// The early return avoids a repaint when resetScrolling repeats an offset the scroll bar has
// already delivered.
void HelpPageView::setScrollOffset(int twips) {
    if (twips == scroll_) return;
    scroll_ = twips;
    update();
}

// Turns view pixels into page twips; only y takes the scroll offset, as pages don't move sideways.
// At 96 dots per inch and an offset of 300, the point (10.5, 20.5) becomes (157, 607). Rounding
// down keeps points just left of or above the view negative, where a plain cast would pull them to
// 0.
std::optional<int> HelpPageView::linkAtPixel(QPointF point) const {
    const double k = dotsPerTwip();
    return linkAt(layout_, static_cast<int>(std::floor(point.x() / k)),
                  static_cast<int>(std::floor(point.y() / k)) + scroll_);
}

// The reverse of linkAtPixel, in view pixels. The point lies outside the view when the link is
// scrolled out of sight.
QPoint HelpPageView::linkCentre(const HelpLink& link) const {
    const double k = dotsPerTwip();
    return QPoint(static_cast<int>((link.rect.left + link.rect.right) / 2 * k),
                  static_cast<int>(((link.rect.top + link.rect.bottom) / 2 - scroll_) * k));
}

void HelpPageView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double k = dotsPerTwip();
    // From here on everything is placed by its page position: an offset of 1500 twips at 96 dots
    // per inch lifts the page by 100 pixels.
    p.translate(0, -scroll_ * k);
    // Only what lies in the part being repainted.
    const double top = event->rect().top() / k + scroll_;
    const double bottom = event->rect().bottom() / k + scroll_ + 1;

    for (const HelpPicture& picture : layout_.pictures) {
        if (picture.rect.bottom < top || picture.rect.top > bottom) continue;
        const QPixmap pixmap = measurer_.picture(picture.fileName);
        if (pixmap.isNull()) continue;
        // The target takes its size from the layout, while the source covers the whole pixmap in
        // its own pixels.
        p.drawPixmap(QRectF(picture.rect.left * k, picture.rect.top * k,
                            (picture.rect.right - picture.rect.left) * k,
                            (picture.rect.bottom - picture.rect.top) * k),
                     pixmap, QRectF(QPointF(0, 0), pixmap.size()));
    }

    p.setPen(QPen(Qt::black, 0)); // one pixel, whatever the scale
    for (const HelpRule& rule : layout_.rules) {
        if (rule.y < top || rule.y > bottom) continue;
        p.drawLine(QPointF(rule.left * k, rule.y * k), QPointF(rule.right * k, rule.y * k));
    }

    HelpFontState current;
    bool first = true;
    double ascent = 0;
    double lineHeight = 0;
    for (const HelpTextRun& run : layout_.runs) {
        // Neighbouring runs often share a font, so metrics are worked out only on a change. The
        // first flag is needed because a first run equal to a default HelpFontState would
        // otherwise leave the font unset and both metrics at 0.
        if (first || !(run.font == current)) {
            current = run.font;
            first = false;
            const QFont font = QtHelpMeasurer::fontOf(current);
            p.setFont(font);
            lineHeight = QFontMetricsF(font, this).height();
            // Both faces stand on the baseline of running text, so that a word of notation
            // in the middle of a sentence sits on its line (fixed-pitch faces often reach
            // higher above their baseline).
            HelpFontState text = current;
            text.font = HelpFont::Text;
            ascent = QFontMetricsF(QtHelpMeasurer::fontOf(text), this).ascent();
        }
        const double y = run.y * k;
        // Skips runs wholly above or below the repainted band. It follows the font change because
        // lineHeight must belong to this run.
        if (y + lineHeight < top * k || y > bottom * k) continue;
        p.setPen(colourOf(run.colour));
        // run.y is the top of the line but drawText expects the baseline, hence the added ascent.
        p.drawText(QPointF(run.x * k, y + ascent), fromCore(run.text));
    }
}

void HelpPageView::mouseMoveEvent(QMouseEvent* event) {
    // The pointing hand while the pointer is strictly inside a link.
    if (linkAtPixel(event->position()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void HelpPageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (const auto target = linkAtPixel(event->position())) {
            // The target is held by value, since the connected slot replaces the layout before
            // this call returns.
            Q_EMIT linkClicked(*target);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void HelpPageView::leaveEvent(QEvent* event) {
    unsetCursor();
    QWidget::leaveEvent(event);
}

void HelpPageView::wheelEvent(QWheelEvent* event) {
    // The event lives only for the length of this handler, so the signal needs a direct
    // connection, never a queued one.
    Q_EMIT scrollRequested(event);
}

void HelpPageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        Q_EMIT scrollRequested(event);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// --- the window --------------------------------------------------------------------------

HelpWindow::HelpWindow(std::shared_ptr<const HelpTexts> texts, std::filesystem::path pictureFolder,
                       EditorWindow& editor, QWidget* parent)
    : ChildWindow(QStringLiteral("frmHelp"), QString::fromLatin1(kCaption), Closing::ByUser,
                  parent),
      editor_(editor), viewer_(std::move(texts)), frame_(new QWidget),
      toolBar_(new QToolBar(frame_)), measurer_(frame_, std::move(pictureFolder)),
      view_(new HelpPageView(layout_, measurer_, frame_)),
      scrollBar_(new QScrollBar(Qt::Vertical, frame_)) {
    // The tool bar, measurer, view and scroll bar are all built on frame_, so the class must
    // declare frame_ ahead of them; members are initialised in declaration order.
    setWindowIcon(toolIcon(QStringLiteral("Help")));

    toolBar_->setObjectName(QStringLiteral("Toolbar1"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(20, 20));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The key is stored as the action's data, which is what button() searches by.
    const auto add = [this](const char* key, const QIcon& icon, const char* text, const char* tip,
                            void (HelpWindow::*slot)()) {
        QAction* action = toolBar_->addAction(icon, QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(key));
        action->setData(QString::fromLatin1(key));
        action->setToolTip(QString::fromLatin1(tip));
        connect(action, &QAction::triggered, this, slot);
    };
    add("Back", arrowIcon(true), "Back", "Back to Previous Page", &HelpWindow::back);
    add("Forward", arrowIcon(false), "Forward", "Forward to Previous Page", &HelpWindow::forward);
    add("Contents", contentsIcon(), "Contents", "Contents", &HelpWindow::contents);
    toolBar_->addSeparator();
    add("TryComp", toolIcon(QStringLiteral("Bell")), "Try Example Composition",
        "Try Example Composition", &HelpWindow::tryExample);

    scrollBar_->setObjectName(QStringLiteral("VScroll1"));
    scrollBar_->setSingleStep(kSmallStep);
    scrollBar_->setRange(0, 0);
    connect(scrollBar_, &QScrollBar::valueChanged, view_, &HelpPageView::setScrollOffset);
    connect(view_, &HelpPageView::linkClicked, this, &HelpWindow::helpPage);
    // sendEvent delivers at once and leaves ownership of the event alone, so the bar applies its
    // own wheel and key handling.
    connect(view_, &HelpPageView::scrollRequested, this,
            [this](QEvent* event) { QApplication::sendEvent(scrollBar_, event); });

    // The parts are placed by hand from the frame's size, so its resize events are watched.
    frame_->installEventFilter(this);
    setWidget(frame_);
    setFocusProxy(view_);

    const Twips twips = Twips::forWidget(this);
    setMinimumSize(twips.toPixels(kMinimumWidth), twips.toPixels(kMinimumHeight));
    resize(twips.toPixels(kOpeningWidth), twips.toPixels(kOpeningHeight));
    updateButtons();
}

// Returns null for an unknown key. The separator carries no data and so matches none of the keys
// in use.
QAction* HelpWindow::button(const QString& key) const {
    for (QAction* action : toolBar_->actions())
        if (action->data().toString() == key) return action;
    return nullptr;
}

void HelpWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    // The first time it shows inside the main window, the window keeps within its area.
    if (fitted_ || !mdiArea()) return;
    // Later showings keep the size and place the window has by then.
    fitted_ = true;
    const QSize room = mdiArea()->viewport()->size();
    const QSize least = minimumSize();
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires. With a least width of 360 and 300 available, the width becomes 360.
    resize(std::clamp(width(), least.width(), std::max(least.width(), room.width())),
           std::clamp(height(), least.height(), std::max(least.height(), room.height())));
    // Uses the size just set: in an area 800 wide, a window 570 wide may start anywhere from 0 to
    // 230. One too big for the area starts at 0.
    move(std::clamp(x(), 0, std::max(room.width() - width(), 0)),
         std::clamp(y(), 0, std::max(room.height() - height(), 0)));
}

// The tool bar goes first, because its height decides where the box begins. A frame 8600 twips
// wide gives a box from 100 to 8345 with the bar right beside it. The floor of 1 keeps sizes
// positive in a tiny frame.
void HelpWindow::placeParts() {
    const Twips twips = Twips::forWidget(this);
    const int width = frame_->width();
    toolBar_->setGeometry(0, 0, width, toolBar_->sizeHint().height());
    const double frameWidth = twips.fromPixels(width);
    const double frameHeight = twips.fromPixels(frame_->height());
    const double top = twips.fromPixels(toolBar_->height()) + kBelowToolBar;
    const double boxWidth = std::max(frameWidth - kInset - kBarThickness, 1.0);
    const double boxHeight = std::max(frameHeight - top - kInset, 1.0);
    view_->setGeometry(twips.toPixels(TwipRect{kInset, top, boxWidth, boxHeight}));
    scrollBar_->setGeometry(
        twips.toPixels(TwipRect{frameWidth - kBarThickness, top, kBarThickness, boxHeight}));
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frame_ && event->type() == QEvent::Resize) {
        // A new width wraps the page anew: it is shown again from its top.
        placeParts();
        // While minimized, the window keeps its layout and scroll position.
        if (!isMinimized()) {
            resetScrolling();
            render();
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

// The view is set directly as well, because the bar signals only when its value changes.
void HelpWindow::resetScrolling() {
    scrollBar_->setRange(0, 0);
    scrollBar_->setPageStep(1);
    scrollBar_->setValue(0);
    view_->setScrollOffset(0);
}

void HelpWindow::render() {
    const double k = view_->dotsPerTwip();
    const int boxWidth = static_cast<int>(view_->width() / k);
    const int boxHeight = static_cast<int>(view_->height() / k);
    // The view reads this same object, so it must be assigned in place, not swapped for another.
    layout_ = viewer_.layout(boxWidth, measurer_);
    // A page longer than the box scrolls; half a box at a time by the bar's page step.
    if (layout_.bottom > boxHeight) {
        scrollBar_->setPageStep(std::max(boxHeight / 2, 1));
        // At the highest value the page's end meets the bottom of the box: a page of 10000 in a
        // box of 6000 scrolls to 4000, with a page step of 3000.
        scrollBar_->setRange(0, layout_.bottom - boxHeight);
    }
    // Needed even after a reset, since an offset that stays at 0 causes no repaint.
    view_->update();
    // The pointer may now be over a link, or no longer.
    view_->unsetCursor();
    updateButtons();
}

void HelpWindow::navigated() {
    resetScrolling();
    render();
}

void HelpWindow::updateButtons() {
    if (QAction* back = button(QStringLiteral("Back")))
        back->setEnabled(viewer_.history().canGoBack());
    if (QAction* forward = button(QStringLiteral("Forward")))
        forward->setEnabled(viewer_.history().canGoForward());
    if (QAction* tryComp = button(QStringLiteral("TryComp")))
        tryComp->setEnabled(viewer_.example().has_value());
}

void HelpWindow::helpPage(int page) {
    viewer_.showPage(page);
    navigated();
}

// When the viewer reports no move, the page and its scroll position stay as they are.
void HelpWindow::back() {
    if (viewer_.back()) navigated();
}

void HelpWindow::forward() {
    if (viewer_.forward()) navigated();
}

void HelpWindow::contents() {
    helpPage(0);
}

void HelpWindow::tryExample() {
    const std::optional<std::string> example = viewer_.example();
    if (!example) return;
    // Cancel leaves the editor's text and this window untouched; any other answer goes on to
    // replace the text.
    if (editor_.editorModified() && editor_.promptSave() == UserDialogs::Answer::Cancel) return;
    // The editor keeps its lines apart with line feeds.
    QString text = fromCore(*example);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    editor_.replaceText(text, false, true);
    // Out of the way, so that the example can be rung at once.
    showMinimized();
    if (QMdiArea* area = editor_.mdiArea()) {
        // A minimized editor is restored before it is made active, so the new text can be seen.
        if (editor_.isMinimized()) editor_.showNormal();
        area->setActiveSubWindow(&editor_);
    }
}

} // namespace tollmarch
