// The "Help" window: the help pages, drawn from the items the core lays out, with links that
// the pointer shows and a click follows, a scroll bar, Back, Forward and Contents, and "Try
// Example Composition", which copies the page's first example into the editor.
#pragma once

#include "core/HelpMarkup.h"
#include "shell/ChildWindow.h"

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <memory>

class QAction;
class QPaintDevice;
class QScrollBar;
class QToolBar;

namespace tollmarch {

class EditorWindow;

/// The help folder the pictures come from: beside the program, else the installed data
/// folder; empty when there is none.
std::filesystem::path findHelpFolder();

/// Measures the help pages with Qt fonts on a paint device, and loads their pictures from
/// the help folder (kept, once loaded, for as long as the measurer lives).
class QtHelpMeasurer final : public TextMeasurer {
public:
    QtHelpMeasurer(const QPaintDevice* device, std::filesystem::path pictureFolder);

    int textWidth(std::string_view text, const HelpFontState& font) const override;
    int textHeight(const HelpFontState& font) const override;
    std::optional<Size> pictureSize(std::string_view fileName) const override;

    /// The Qt font of a help font state: the proportional face of running text, or the
    /// fixed-pitch face of examples.
    static QFont fontOf(const HelpFontState& font);
    /// A picture of the help folder; null when there is no such picture.
    QPixmap picture(std::string_view fileName) const;

private:
    double twipsPerDot() const;

    const QPaintDevice* device_;
    std::filesystem::path folder_;
    mutable QHash<QString, QPixmap> pictures_;
};

/// The white text box the page is drawn on. It shows the pointing hand over a link and
/// reports a click on one; the wheel and the scrolling keys go to the window's scroll bar.
class HelpPageView : public QWidget {
    Q_OBJECT
public:
    HelpPageView(const HelpLayout& layout, const QtHelpMeasurer& measurer,
                 QWidget* parent = nullptr);

    /// Device dots per twip.
    double dotsPerTwip() const;
    /// How far the page is scrolled up, in twips.
    int scrollOffset() const { return scroll_; }
    void setScrollOffset(int twips);
    /// The link target at a point of the widget (pixels), when the point is strictly
    /// inside a link.
    std::optional<int> linkAtPixel(QPointF point) const;
    /// Where on the widget (pixels) the middle of a link of the layout is, as drawn now.
    QPoint linkCentre(const HelpLink& link) const;

Q_SIGNALS:
    void linkClicked(int page);
    /// Wheel turns and scrolling keys, for the scroll bar.
    void scrollRequested(QEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const HelpLayout& layout_;
    const QtHelpMeasurer& measurer_;
    int scroll_ = 0;
};

class HelpWindow : public ChildWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Help";

    /// `texts` are the four help texts read at start-up (null: none, every page is the
    /// notice of a missing page); pictures come from `pictureFolder`.
    HelpWindow(std::shared_ptr<const HelpTexts> texts, std::filesystem::path pictureFolder,
               EditorWindow& editor, QWidget* parent = nullptr);

    /// Shows page `page` from its top, recording it in the history when it is not the page
    /// shown: what a link and "Contents" do.
    void helpPage(int page);
    void back();
    void forward();
    void contents();
    /// "Try Example Composition": the page's first example replaces the editor's text, after
    /// the question about unsaved work; the help window then steps aside (minimized). Does
    /// nothing on a page without an example.
    void tryExample();

    int page() const { return viewer_.page(); }
    const HelpViewer& viewer() const { return viewer_; }
    const HelpLayout& layout() const { return layout_; }
    HelpPageView* pageView() const { return view_; }
    QScrollBar* scrollBar() const { return scrollBar_; }
    QToolBar* toolBar() const { return toolBar_; }
    /// The tool-bar button with this key: "Back", "Forward", "Contents" or "TryComp".
    QAction* button(const QString& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeParts();
    /// Lays out the page shown for the box's width and redraws it; the scroll bar's range
    /// follows the page's height.
    void render();
    /// Back to the top of the page, as every navigation starts.
    void resetScrolling();
    void navigated();
    void updateButtons();

    EditorWindow& editor_;
    HelpViewer viewer_;
    HelpLayout layout_;
    QWidget* frame_;
    QToolBar* toolBar_;
    QtHelpMeasurer measurer_;
    HelpPageView* view_;
    QScrollBar* scrollBar_;
    bool fitted_ = false;
};

} // namespace tollmarch
