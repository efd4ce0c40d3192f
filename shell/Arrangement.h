// Where the main window puts its child windows, in twips of its client area, as plain
// arithmetic that the tests check without any window.
//
// The layout: Options at the top of a 4140-twip left column with the analysis below it, the
// editor and the output filling the rest, one above the other (tiled horizontally) or side
// by side (tiled vertically). The editor and the output are coupled: when the user resizes
// one, the other follows so that together they keep filling the area of the last
// arrangement.
#pragma once

#include "shell/Twips.h"

namespace tollmarch {

/// Smallest main window size the arrangement allows (unless the window is maximized).
inline constexpr double kMainMinimumWidth = 10000;
inline constexpr double kMainMinimumHeight = 4000;
/// The left column that the Options and analysis windows occupy.
inline constexpr double kLeftColumnWidth = 4140;
/// Below this the output's left edge is not pulled in side-by-side tiling, so the editor
/// keeps a usable width.
inline constexpr double kOutputMinimumLeft = 5800;

struct Arrangement {
    TwipRect editor;
    TwipRect output;
    TwipRect analysis;
    /// The Options window keeps its fixed size and moves to this corner.
    double optionsLeft = 0;
    double optionsTop = 0;
    /// The area the coupled editor and output share until the next arrangement.
    double arrangeWidth = 0;
    double arrangeHeight = 0;
};

/// The arrangement for a main window `width` by `height` twips (already raised to the
/// minimum when it is not maximized).
Arrangement arrangeWindows(double width, double height, bool tileVertical);

/// The editor and the output as the coupling sees them.
struct CoupledPair {
    TwipRect editor;
    TwipRect output;
    friend bool operator==(const CoupledPair&, const CoupledPair&) = default;
};

/// After the user resized the editor: the output follows. A step that would leave either
/// window with a negative size is skipped and the next one is still made.
CoupledPair coupleToEditor(CoupledPair pair, double arrangeWidth, double arrangeHeight,
                           bool tileVertical);

/// After the user resized the output: the editor follows.
CoupledPair coupleToOutput(CoupledPair pair, double arrangeWidth, double arrangeHeight,
                           bool tileVertical);

} // namespace tollmarch
