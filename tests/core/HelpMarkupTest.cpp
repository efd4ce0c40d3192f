// The help pages: the markup reader with a fixed-width fake measurer, page lookup, the
// Back/Forward history, and the help files themselves (every example composition rings,
// every link leads to a page, the files keep to the markup's rules).
#include "core/HelpMarkup.h"
#include "TestTables.h"
#include "core/PermutationTables.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "ringing/Errors.h"
#include "ringing/GoCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tollmarch {
namespace {

#ifdef TOLLMARCH_SOURCE_DIR
const std::filesystem::path kSourceFolder = TOLLMARCH_SOURCE_DIR;
#else
const std::filesystem::path kSourceFolder =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
#endif

const std::filesystem::path kHelpFolder = kSourceFolder / "help";

/// Every character 100 twips wide (120 in the example face), a line 20 twips per point; one
/// picture, bell.png, of 300 by 200 twips.
class FixedWidthMeasurer final : public TextMeasurer {
public:
    int textWidth(std::string_view text, const HelpFontState& font) const override {
        return static_cast<int>(text.size()) * (font.font == HelpFont::Example ? 120 : 100);
    }
    int textHeight(const HelpFontState& font) const override { return font.size * 20; }
    std::optional<Size> pictureSize(std::string_view fileName) const override {
        if (fileName == "bell.png") return Size{300, 200};
        return std::nullopt;
    }
};

/// The items of a layout as one line of text, for comparing with a table:
/// runs "text"@x,y with flags (b bold, i italic, u underline, ex example face, F size, red,
/// blue), then rules, pictures and links.
std::string describe(const HelpLayout& layout) {
    std::ostringstream out;
    for (const HelpTextRun& r : layout.runs) {
        out << '"' << r.text << "\"@" << r.x << ',' << r.y;
        if (r.font.bold) out << " b";
        if (r.font.italic) out << " i";
        if (r.font.underline) out << " u";
        if (r.font.font == HelpFont::Example) out << " ex";
        if (r.font.size != 10) out << " F" << r.font.size;
        if (r.colour == kHelpRed) out << " red";
        if (r.colour == kHelpBlue) out << " blue";
        out << "; ";
    }
    for (const HelpRule& r : layout.rules)
        out << "rule " << r.left << '-' << r.right << '@' << r.y << "; ";
    for (const HelpPicture& p : layout.pictures)
        out << "picture " << p.fileName << ' ' << p.rect.left << ',' << p.rect.top << ','
            << p.rect.right << ',' << p.rect.bottom << "; ";
    for (const HelpLink& l : layout.links)
        out << "link " << l.targetPage << ' ' << l.rect.left << ',' << l.rect.top << ','
            << l.rect.right << ',' << l.rect.bottom << "; ";
    return out.str();
}

struct LayoutCase {
    const char* name;
    const char* markup;
    int width;
    const char* expected;
};

TEST(HelpMarkupLayout, EveryMarkupElementBecomesItsDrawingItems) {
    const LayoutCase cases[] = {
        {"plain text", "Hello world", 5000, R"("Hello world"@100,0; )"},
        {"bold toggles", "a $B$b$B$ c", 5000, R"("a "@100,0; "b"@300,0 b; " c"@400,0; )"},
        {"italic and underline", "$I$i$I$$U$u$U$", 5000, R"("i"@100,0 i; "u"@200,0 u; )"},
        {"one line break returns to the indent", "a$C$b", 5000, R"("a"@100,0; "b"@100,200; )"},
        {"three letters C are three breaks", "a$CCC$b", 5000, R"("a"@100,0; "b"@100,600; )"},
        {"font size, and a break of that size", "$F20$big$C$x", 5000,
         R"("big"@100,0 F20; "x"@100,400 F20; )"},
        {"centred text", "$N$Title", 5000, R"("Title"@2250,0; )"},
        {"centred text wider than the page starts at 100", "$N$Title", 300, R"("Title"@100,0; )"},
        {"example style is fixed-width, red and 24 lower", "a$S$x=1$S$b", 5000,
         R"("a"@100,0; "x=1"@200,24 ex red; "b"@560,0; )"},
        {"a rule of half the width, centred", "$H50$a", 4000, R"("a"@100,60; rule 1000-3000@30; )"},
        {"00 is a rule across the whole width", "$H00$", 4000, "rule 0-4000@30; "},
        {"x and indent", "$X1000$a$M0500$b$C$c", 5000, R"("a"@1000,0; "b"@500,0; "c"@500,200; )"},
        {"a picture stands 40 above the line and moves x past it", "a$Gbell.png$b", 5000,
         R"("a"@100,0; "b"@500,0; picture bell.png 200,-40,500,160; )"},
        {"a missing picture is left out", "a$Gnone.png$b", 5000, R"("a"@100,0; "b"@200,0; )"},
        {"a picture that would end near the right edge is not shown", "a$Gbell.png$b", 700,
         R"("a"@100,0; "b"@100,250; )"},
        {"other codes are passed over", "a$Q$b$P12$c", 5000,
         R"("a"@100,0; "b"@200,0; "c"@300,0; )"},
        {"a link is underlined blue text and a box", "see $LPage five$->005$ now", 5000,
         R"("see "@100,0; "Page five"@500,0 u blue; " now"@1400,0; link 5 500,0,1400,200; )"},
        {"underline is off after a link", "$U$$Lx$->001$y", 5000,
         R"("x"@100,0 u blue; "y"@200,0; link 1 100,0,200,200; )"},
        {"the page ends at E", "a$E$b", 5000, R"("a"@100,0; )"},
        {"words wrap 255 before the edge, 250 lower", "aaa bbb ccc", 1000,
         R"("aaa "@100,0; "bbb "@100,250; "ccc"@100,500; )"},
        {"a word wider than the page stays on an empty line", "abcdefgh", 500,
         R"("abcdefgh"@100,0; )"},
        {"a link wraps as one unit", "aaaa $Lbb cc$->007$", 1300,
         R"("aaaa "@100,0; "bb cc"@100,250 u blue; link 7 100,250,600,450; )"},
        {"spaces are kept, one blank each", "$S$-   -$S$", 5000, R"("-   -"@100,24 ex red; )"},
        // "a " ends at 300; "bbb" would end at 600, and 600 + 255 = 855.
        {"a word ending exactly 255 before the edge stays", "a bbb", 855, R"("a bbb"@100,0; )"},
        {"a word ending 254 before the edge wraps", "a bbb", 854, R"("a "@100,0; "bbb"@100,250; )"},
        {"wrapped lines start at the indent", "$M0400$aaa bbb", 1000,
         R"("aaa "@400,0; "bbb"@400,250; )"},
        {"a link whose page is not a number is drawn but leads nowhere", "$Lx$->0a1$y", 5000,
         R"("x"@100,0 u blue; "y"@200,0; )"},
        {"a link cut short by the end of the page is drawn", "$Lx$->0", 5000,
         R"("x"@100,0 u blue; )"},
        {"a code left open ends the page", "a$B", 5000, R"("a"@100,0; )"},
    };
    const FixedWidthMeasurer measurer;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(layoutHelpPage(c.markup, c.width, measurer)), c.expected);
    }
}

TEST(HelpMarkupLayout, ExampleBlocksCarryTheirCompositionAndBox) {
    const FixedWidthMeasurer measurer;
    const HelpLayout layout =
        layoutHelpPage("Ring:$C$$M0300$$T$Minor$C$Plain Bob$T$$C$$M0100$done", 5000, measurer);
    ASSERT_EQ(layout.examples.size(), 1u);
    EXPECT_EQ(layout.examples[0].composition, "Minor\r\nPlain Bob");
    // "Minor" at (300, 224) and "Plain Bob" a fixed-width line lower, 9 x 120 wide.
    EXPECT_EQ(layout.examples[0].rect, (HelpRect{300, 224, 300 + 9 * 120, 424 + 200}));
    EXPECT_EQ(layout.runs.back().text, "done");
    EXPECT_EQ(layout.endFont, HelpFontState{});
}

TEST(HelpMarkupLayout, ScrollHeightCoversTheLowestItem) {
    const FixedWidthMeasurer measurer;
    EXPECT_EQ(layoutHelpPage("a$CC$b", 5000, measurer).bottom, 600);
    EXPECT_EQ(layoutHelpPage("a$CC$b", 5000, measurer).endY, 400);
    // A picture reaching below the last line sets the height.
    EXPECT_EQ(layoutHelpPage("$Gbell.png$", 5000, measurer).bottom, 160);
}

TEST(HelpMarkupLayout, FontSettingsCarryToTheNextPageOnlyWhenAsked) {
    const FixedWidthMeasurer measurer;
    const HelpLayout first = layoutHelpPage("$B$$F12$bold", 5000, measurer);
    EXPECT_TRUE(first.endFont.bold);
    EXPECT_EQ(first.endFont.size, 12);
    const HelpLayout carried = layoutHelpPage("next", 5000, measurer, first.endFont);
    EXPECT_TRUE(carried.runs[0].font.bold);
    EXPECT_EQ(carried.runs[0].colour, kHelpBlack); // the colour starts black on every page
    EXPECT_FALSE(layoutHelpPage("next", 5000, measurer).runs[0].font.bold);
}

TEST(HelpMarkupLayout, ThePointerIsOverALinkOnlyStrictlyInsideItsBox) {
    const FixedWidthMeasurer measurer;
    const HelpLayout layout = layoutHelpPage("see $Lfive$->005$", 5000, measurer);
    ASSERT_EQ(layout.links.size(), 1u); // box 500,0 to 900,200
    EXPECT_EQ(linkAt(layout, 501, 1), 5);
    EXPECT_EQ(linkAt(layout, 899, 199), 5);
    EXPECT_EQ(linkAt(layout, 500, 100), std::nullopt);
    EXPECT_EQ(linkAt(layout, 700, 200), std::nullopt);
    EXPECT_EQ(linkAt(layout, 300, 100), std::nullopt);
}

TEST(HelpMarkupExamples, TryExampleTakesTheFirstExampleWithItsLineBreaks) {
    const std::string page = "text $T$major$C$plain$CC$-   -$T$ more $T$second$T$";
    EXPECT_EQ(exampleComposition(page), "major\r\nplain\r\n\r\n-   -");
    EXPECT_EQ(exampleCompositions(page),
              (std::vector<std::string>{"major\r\nplain\r\n\r\n-   -", "second"}));
    EXPECT_EQ(exampleComposition("no example $S$bob=14$S$ here"), std::nullopt);
    // Codes other than line breaks are not part of the composition.
    EXPECT_EQ(exampleComposition("$T$a$B$b$B$$T$"), "ab");
    // An example after the end of the page is not the page's.
    EXPECT_EQ(exampleComposition("page$E$$T$x$T$"), std::nullopt);
}

TEST(HelpMarkupPages, PagesAreFoundInTheirFileByExactNumber) {
    HelpTexts texts;
    texts[0] = "$P0$contents$E$$P1$one $Ltwo$->002$$E$$P10$ten$E$$P60$misplaced$E$";
    texts[1] = "$P50$fifty$E$$P99$last of file 1";
    texts[2] = "$P100$hundred$E$";
    texts[3] = "$P160$one-sixty$E$$P999$big$E$";
    struct Case {
        int page;
        int file;
        const char* content;
    };
    const Case cases[] = {{0, 0, "contents"},
                          {1, 0, "one $Ltwo$->002$"},
                          {10, 0, "ten"},
                          {50, 1, "fifty"},
                          {99, 1, "last of file 1"},
                          {100, 2, "hundred"},
                          {160, 3, "one-sixty"},
                          {999, 3, "big"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const auto found = findHelpPage(texts, c.page);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->file, c.file);
        EXPECT_EQ(found->content, c.content);
        EXPECT_EQ(texts[static_cast<std::size_t>(c.file)].substr(found->contentStart,
                                                                 found->content.size()),
                  c.content);
    }
    // Page 60 belongs in file 1, so its marker in file 0 is not found; page 7 is nowhere.
    EXPECT_EQ(findHelpPage(texts, 60), std::nullopt);
    EXPECT_EQ(findHelpPage(texts, 7), std::nullopt);
    EXPECT_EQ(findHelpPage(texts, -1), std::nullopt);
    EXPECT_EQ(linkTargets(findHelpPage(texts, 1)->content), std::vector<int>{2});
}

TEST(HelpMarkupPages, FileBoundaries) {
    const std::pair<int, int> cases[] = {{0, 0},   {49, 0},  {50, 1},  {99, 1},
                                         {100, 2}, {159, 2}, {160, 3}, {500, 3}};
    for (const auto& [page, file] : cases) EXPECT_EQ(helpFileOfPage(page), file) << page;
}

TEST(HelpMarkupHistory, BackAndForwardRetraceThePagesVisited) {
    HelpHistory h;
    EXPECT_EQ(h.back(), std::nullopt); // right after opening at the contents
    h.visit(5);
    h.visit(7);
    EXPECT_EQ(h.back(), 5);
    EXPECT_EQ(h.back(), 0);
    EXPECT_EQ(h.back(), std::nullopt);
    EXPECT_EQ(h.forward(), 5);
    EXPECT_EQ(h.forward(), 7);
    EXPECT_EQ(h.forward(), std::nullopt); // nothing ahead: not the contents page
    EXPECT_EQ(h.current(), 7);
}

TEST(HelpMarkupHistory, ANewPageAfterBackForgetsThePagesAhead) {
    HelpHistory h;
    h.visit(5);
    h.visit(7);
    h.back();
    h.visit(9);
    EXPECT_FALSE(h.canGoForward());
    EXPECT_EQ(h.back(), 5);
    EXPECT_EQ(h.forward(), 9);
}

TEST(HelpMarkupHistory, VisitingTheSamePageAgainRecordsNothing) {
    HelpHistory h;
    h.visit(5);
    h.visit(5);
    EXPECT_EQ(h.back(), 0);
}

TEST(HelpMarkupHistory, TheOldestPagesDropOffAfterThirty) {
    HelpHistory h;
    for (int page = 1; page <= 40; ++page) h.visit(page);
    std::vector<int> backs;
    while (const auto page = h.back()) backs.push_back(*page);
    // When the slots are full the current page stands in slot 29 (slot 30 is where the next
    // page is written), so page 40 and the 28 pages before it are kept, then the contents.
    ASSERT_EQ(backs.size(), 29u);
    EXPECT_EQ(backs.front(), 39);
    EXPECT_EQ(backs[27], 12);
    EXPECT_EQ(backs.back(), 0);
}

TEST(HelpMarkupPages, APageThatLostItsEndStopsAtTheNextPage) {
    HelpTexts texts;
    texts[0] = "$P0$contents $Lone$->001$$E$$P1$one, no end $P2$two$E$$P3$three, no end";
    EXPECT_EQ(findHelpPage(texts, 1)->content, "one, no end ");
    EXPECT_EQ(findHelpPage(texts, 2)->content, "two");
    EXPECT_EQ(findHelpPage(texts, 3)->content, "three, no end");
}

TEST(HelpMarkupLayout, MoreLinksAndPicturesThanAPageShouldHoldAreAllShown) {
    // A page is written with at most 30 links and 4 pictures; a page with more still shows
    // every one of them, and every link works.
    std::string markup;
    for (int i = 1; i <= 35; ++i)
        markup += "$Lp$->" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + "$$C$";
    for (int i = 0; i < 6; ++i) markup += "$Gbell.png$$C$";
    const FixedWidthMeasurer measurer;
    const HelpLayout layout = layoutHelpPage(markup, 5000, measurer);
    ASSERT_EQ(layout.links.size(), 35u);
    EXPECT_EQ(layout.pictures.size(), 6u);
    for (int i = 1; i <= 35; ++i) {
        const HelpRect& r = layout.links[static_cast<std::size_t>(i - 1)].rect;
        EXPECT_EQ(linkAt(layout, r.left + 1, r.top + 1), i);
    }
}

/// Three small help files: the contents links to pages 5 and 60 and to a page that no file
/// holds; page 5 leaves bold switched on; page 60 has two examples.
std::shared_ptr<const HelpTexts> smallHelp() {
    auto texts = std::make_shared<HelpTexts>();
    (*texts)[0] = "$P0$Contents $Lfive$->005$ $Lsixty$->060$ $Lgone$->077$$E$"
                  "$P5$$B$Five, left bold$E$$P7$seven $T$first$T$$E$";
    (*texts)[1] = "$P60$Two examples: $T$Minor$C$Plain Bob$T$ and $T$Major$T$$E$";
    return texts;
}

TEST(HelpViewer, OpensAtTheContentsAndRetracesItsSteps) {
    HelpViewer viewer(smallHelp());
    EXPECT_EQ(viewer.page(), 0);
    EXPECT_TRUE(viewer.pageFound());
    EXPECT_FALSE(viewer.back()); // nothing behind the contents on opening
    viewer.showPage(5);
    viewer.showPage(7);
    ASSERT_TRUE(viewer.back());
    EXPECT_EQ(viewer.page(), 5);
    EXPECT_EQ(viewer.markup(), "$B$Five, left bold");
    ASSERT_TRUE(viewer.back());
    EXPECT_EQ(viewer.page(), 0);
    ASSERT_TRUE(viewer.forward());
    EXPECT_EQ(viewer.page(), 5);
}

TEST(HelpViewer, ALinkToAPageNoFileHoldsShowsANoticeThatBackLeaves) {
    HelpViewer viewer(smallHelp());
    viewer.showPage(77);
    EXPECT_EQ(viewer.page(), 77);
    EXPECT_FALSE(viewer.pageFound());
    const FixedWidthMeasurer measurer;
    const HelpLayout notice = viewer.layout(8000, measurer);
    EXPECT_NE(viewer.markup().find("77"), std::string::npos);
    EXPECT_EQ(linkTargets(viewer.markup()), std::vector<int>{0}); // the way to the contents
    EXPECT_EQ(notice.links.size(), 1u);
    EXPECT_EQ(viewer.example(), std::nullopt);
    ASSERT_TRUE(viewer.back());
    EXPECT_EQ(viewer.page(), 0);
    EXPECT_TRUE(viewer.pageFound());
    // Without any help texts at all the viewer still opens, on the notice.
    HelpViewer empty(nullptr);
    EXPECT_FALSE(empty.pageFound());
    EXPECT_FALSE(empty.layout(8000, measurer).runs.empty());
}

TEST(HelpViewer, AStyleLeftOnCarriesToTheNextPageButNotIntoItsOwnRedraw) {
    const FixedWidthMeasurer measurer;
    HelpViewer viewer(smallHelp());
    viewer.showPage(5);
    // The page is bold by its own code; drawn again (scrolled, resized) it stays bold.
    EXPECT_TRUE(viewer.layout(5000, measurer).runs[0].font.bold);
    EXPECT_TRUE(viewer.layout(4000, measurer).runs[0].font.bold);
    // The next page starts where page 5 left the font.
    viewer.showPage(7);
    EXPECT_TRUE(viewer.startFont().bold);
    EXPECT_TRUE(viewer.layout(5000, measurer).runs[0].font.bold);
    // Contents while it is shown is the same page: its start font does not change.
    viewer.showPage(0);
    const HelpFontState start = viewer.startFont();
    viewer.layout(5000, measurer);
    viewer.showPage(0);
    EXPECT_EQ(viewer.startFont(), start);
}

TEST(HelpViewer, TryExampleTakesThePagesFirstExample) {
    HelpViewer viewer(smallHelp());
    EXPECT_EQ(viewer.example(), std::nullopt); // the contents has none
    viewer.showPage(60);
    EXPECT_EQ(viewer.example(), "Minor\r\nPlain Bob");
    viewer.showPage(7);
    EXPECT_EQ(viewer.example(), "first");
}

// --- The help files -------------------------------------------------------------------------

struct HelpFiles {
    HelpTexts texts;                  ///< as start-up reads them: lines joined without separators
    std::array<std::string, 4> bytes; ///< the files as stored
    bool ok = true;
};

const HelpFiles& helpFiles() {
    static const HelpFiles files = [] {
        HelpFiles f;
        for (std::size_t j = 0; j < 4; ++j) {
            const auto path = kHelpFolder / ("help" + std::to_string(j) + ".txt");
            f.ok = readHelpText(path, f.texts[j]) && f.ok;
            std::ifstream in(path, std::ios::binary);
            f.bytes[j].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return f;
    }();
    return files;
}

/// The pages that the files' markers name, in file order.
std::vector<int> pageNumbers() {
    std::vector<int> pages;
    const std::regex marker(R"(\$P(\d+)\$)");
    for (const std::string& text : helpFiles().texts)
        for (std::sregex_iterator it(text.begin(), text.end(), marker), end; it != end; ++it)
            pages.push_back(std::stoi((*it)[1]));
    return pages;
}

TEST(HelpMarkupFiles, EveryPageIsInItsOwnFileOnceAndEndsProperly) {
    ASSERT_TRUE(helpFiles().ok) << "help files missing in " << kHelpFolder;
    const std::vector<int> pages = pageNumbers();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front(), 0) << "the contents page comes first";
    std::set<int> seen;
    for (int page : pages) {
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_TRUE(seen.insert(page).second) << "page given twice";
        const auto found = findHelpPage(helpFiles().texts, page);
        ASSERT_TRUE(found.has_value()) << "page in the wrong file";
        const std::string& text = helpFiles().texts[static_cast<std::size_t>(found->file)];
        EXPECT_EQ(text.substr(found->contentStart + found->content.size(), 3), "$E$");
        // Nothing in the page may read as a page marker or an end when the file is searched
        // as plain text, as the page lookup and the example button do.
        const std::string content(found->content);
        EXPECT_FALSE(std::regex_search(content, std::regex(R"(\$P\d+\$)"))) << "a page marker";
        EXPECT_EQ(content.find("$E$"), std::string::npos) << "an end before the end";
        // Centring measures the text up to the next code, so the text must follow at once.
        EXPECT_EQ(content.find("$N$$"), std::string::npos) << "nothing to centre after $N$";
    }
}

TEST(HelpMarkupFiles, EveryLinkLeadsToAPage) {
    for (int page : pageNumbers()) {
        const auto found = findHelpPage(helpFiles().texts, page);
        ASSERT_TRUE(found.has_value());
        const std::vector<int> targets = linkTargets(found->content);
        EXPECT_LE(targets.size(), 30u) << "page " << page << " has more links than a page holds";
        for (int target : targets)
            EXPECT_TRUE(findHelpPage(helpFiles().texts, target).has_value())
                << "page " << page << " links to missing page " << target;
    }
}

/// Measures as the help window roughly does: 10-point text about 90 twips a character. It
/// notes every picture asked for.
class RoughMeasurer final : public TextMeasurer {
public:
    int textWidth(std::string_view text, const HelpFontState& font) const override {
        return static_cast<int>(text.size()) * font.size * 9;
    }
    int textHeight(const HelpFontState& font) const override { return font.size * 24; }
    std::optional<Size> pictureSize(std::string_view fileName) const override {
        picturesAskedFor.emplace_back(fileName);
        if (std::filesystem::exists(kHelpFolder / std::string(fileName))) return Size{1260, 2250};
        return std::nullopt;
    }
    mutable std::vector<std::string> picturesAskedFor;
};

TEST(HelpMarkupFiles, PagesLayOutInTheNarrowestWindowAndLeaveNoStyleSwitchedOn) {
    const RoughMeasurer measurer;
    for (int page : pageNumbers()) {
        SCOPED_TRACE("page " + std::to_string(page));
        const auto found = findHelpPage(helpFiles().texts, page);
        ASSERT_TRUE(found.has_value());
        // The help window is at least 5500 twips wide, its text box 355 narrower.
        const HelpLayout layout = layoutHelpPage(found->content, 5500 - 355, measurer);
        EXPECT_FALSE(layout.runs.empty());
        // Bold, italic, underline and the example face are all off again, and the size is the
        // text size, so a page looks the same whichever page was shown before it.
        EXPECT_EQ(layout.endFont, HelpFontState{});
        EXPECT_LE(layout.pictures.size(), 4u);
    }
    EXPECT_FALSE(measurer.picturesAskedFor.empty());
    for (const std::string& name : measurer.picturesAskedFor)
        EXPECT_TRUE(std::filesystem::exists(kHelpFolder / name)) << "missing picture " << name;
}

TEST(HelpMarkupFiles, ExamplesReadTheSameWhenTheirMarkersAreSearchedForAsPlainText) {
    // A viewer that looks for the text "$T$" must find the same examples as the markup
    // reader: no "$T$" may arise from a code's closing "$" followed by a T.
    for (int page : pageNumbers()) {
        const auto found = findHelpPage(helpFiles().texts, page);
        ASSERT_TRUE(found.has_value());
        const std::string content(found->content);
        std::vector<std::string> plain;
        for (std::size_t at = content.find("$T$"); at != std::string::npos;) {
            const std::size_t close = content.find("$T$", at + 3);
            if (close == std::string::npos) break;
            plain.push_back(std::regex_replace(content.substr(at + 3, close - at - 3),
                                               std::regex(R"(\$C\$)"), "\r\n"));
            at = content.find("$T$", close + 3);
        }
        EXPECT_EQ(plain, exampleCompositions(content)) << "page " << page;
    }
}

TEST(HelpMarkupFiles, FilesUseCrLfAndNoLineRunsItsLastWordIntoTheNext) {
    // Start-up joins the lines without separators, so a line must end with a blank or with a
    // code that ends the line (a line break, a rule, the end or the start of a page).
    const std::regex lineEndingCode(R"(\$(C+|H\d\d|E|P\d+)\$$)");
    for (std::size_t j = 0; j < 4; ++j) {
        const std::string& bytes = helpFiles().bytes[j];
        ASSERT_FALSE(bytes.empty());
        std::size_t start = 0;
        int lineNumber = 1;
        while (start < bytes.size()) {
            const std::size_t lf = bytes.find('\n', start);
            ASSERT_NE(lf, std::string::npos) << "help" << j << ".txt: the last line has no CR LF";
            ASSERT_TRUE(lf > start && bytes[lf - 1] == '\r')
                << "help" << j << ".txt line " << lineNumber << " does not end with CR LF";
            const std::string line = bytes.substr(start, lf - 1 - start);
            const bool nextIsLast = lf + 1 >= bytes.size();
            if (!line.empty() && line.back() != ' ' && !nextIsLast) {
                EXPECT_TRUE(std::regex_search(line, lineEndingCode))
                    << "help" << j << ".txt line " << lineNumber << " runs into the next: " << line;
            }
            for (unsigned char c : line)
                EXPECT_TRUE(c >= 0x20 && c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F &&
                            c != 0x90 && c != 0x9D)
                    << "help" << j << ".txt line " << lineNumber
                    << ": not a Windows-1252 character";
            start = lf + 1;
            ++lineNumber;
        }
    }
}

TEST(HelpMarkupRinging, EveryExampleCompositionRingsTrueWithoutAMessage) {
    int examples = 0;
    int titled = 0;
    for (int page : pageNumbers()) {
        const auto found = findHelpPage(helpFiles().texts, page);
        ASSERT_TRUE(found.has_value());
        for (const std::string& composition : exampleCompositions(found->content)) {
            ++examples;
            SCOPED_TRACE("page " + std::to_string(page) + ":\n" + composition);
            RecordingErrorSink sink;
            SystemClock clock;
            NullEventPump pump;
            Settings settings;
            auto session = std::make_unique<RingSession>(tables(), sink, clock, pump);
            const RingSession::Result result = session->go(composition, settings);
            for (const auto& shown : sink.shown)
                ADD_FAILURE() << shown.title << ": " << shown.message;
            EXPECT_TRUE(result.rung);
            EXPECT_TRUE(session->touch().touchTrue) << "a false example";
            // A title that gives the length ("; 720 Plain Bob Minor") is a promise: the
            // touch comes round at that length.
            std::smatch title;
            if (std::regex_search(composition, title, std::regex(R"(^; (\d+) )"))) {
                ++titled;
                EXPECT_EQ(session->touch().touchLength, std::stoi(title[1]));
                EXPECT_TRUE(session->touch().cameRound) << "the title promises a round touch";
            }
        }
    }
    EXPECT_GE(examples, 40);
    EXPECT_GE(titled, 15);
}

} // namespace
} // namespace tollmarch
