#include "shell/Arrangement.h"

namespace tollmarch {

namespace {

// The editor and output reach to 440 twips short of the main window's right edge, and the
// area they share is measured 20 twips narrower still; the heights leave room for the menu,
// tool bar and status bar.
constexpr double kRightMargin = 4580;
constexpr double kSharedWidthMargin = 4600;
constexpr double kSharedHeightMargin = 1800;
constexpr double kEditorHeightAbove = 2500;
constexpr double kOutputHeightMargin = 4120;
constexpr double kAnalysisTop = 6900;
constexpr double kAnalysisHeightMargin = 8680;
constexpr double kAnalysisShortHeight = 1500;
constexpr double kAnalysisGrowsAbove = 10000;

// A size the coupling may set: windows cannot have a negative extent.
bool usable(double size) {
    return size >= 0;
}

} // namespace

Arrangement arrangeWindows(double width, double height, bool tileVertical) {
    Arrangement a;
    if (tileVertical) {
        const double half = (width - kRightMargin) / 2;
        a.editor = {kLeftColumnWidth, 0, half, height - kSharedHeightMargin};
        a.output = {kLeftColumnWidth + half, 0, half, height - kSharedHeightMargin};
    } else {
        a.editor = {kLeftColumnWidth, 0, width - kRightMargin, kEditorHeightAbove};
        // A short main window still gives the output a usable height; it then reaches below
        // the client area and the area scrolls.
        const double outputHeight =
            height > kOutputHeightMargin ? height - kOutputHeightMargin : kOutputHeightMargin;
        a.output = {kLeftColumnWidth, kEditorHeightAbove, width - kRightMargin, outputHeight};
    }
    a.analysis = {0, kAnalysisTop, kLeftColumnWidth,
                  height > kAnalysisGrowsAbove ? height - kAnalysisHeightMargin
                                               : kAnalysisShortHeight};
    a.arrangeHeight = height - kSharedHeightMargin;
    a.arrangeWidth = width - kSharedWidthMargin;
    return a;
}

CoupledPair coupleToEditor(CoupledPair p, double aw, double ah, bool tileVertical) {
    TwipRect& e = p.editor;
    TwipRect& o = p.output;
    if (tileVertical) {
        if (aw > e.width) {
            o.left = e.right();
            if (usable(aw - e.width)) o.width = aw - e.width;
        } else if (usable(aw - o.width)) {
            e.width = aw - o.width;
        }
        o.height = e.height;
        e.top = 0;
        o.top = 0;
        if (e.left + e.width + o.width > aw && usable(aw - o.width)) e.width = aw - o.width;
    } else {
        if (ah > e.height) {
            o.top = e.height;
            o.height = ah - e.height;
        } else if (usable(ah - o.height)) {
            e.height = ah - o.height;
        }
    }
    return p;
}

CoupledPair coupleToOutput(CoupledPair p, double aw, double ah, bool tileVertical) {
    TwipRect& e = p.editor;
    TwipRect& o = p.output;
    if (tileVertical) {
        if (aw > o.width) {
            if (usable(o.left - e.left)) e.width = o.left - e.left;
            if (usable(aw - e.width)) o.width = aw - e.width;
        } else if (usable(aw - o.width)) {
            e.width = aw - o.width;
        }
        e.height = o.height;
        e.top = 0;
        o.top = 0;
        if (o.left < kOutputMinimumLeft) o.left = kOutputMinimumLeft;
    } else {
        if (ah > o.height) {
            if (usable(o.top)) e.height = o.top;
            if (usable(ah - e.height)) o.height = ah - e.height;
        } else if (usable(ah - o.height)) {
            e.height = ah - o.height;
        }
    }
    return p;
}

} // namespace tollmarch
