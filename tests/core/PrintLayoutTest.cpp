// The printed text pages: titles, rules, body fonts, the footer, and text that runs on over
// further pages.
#include "output/PrintLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tollmarch {
namespace {

// An A4 sheet's printable area, twips.
constexpr double kWidth = 11500;
constexpr double kHeight = 16400;
constexpr double kLeft = 250;
constexpr double kTop = 500;

const NominalTextMeasure kMeasure;

double lineHeight(double points) {
    return NominalTextMeasure::kLineHeight * points;
}

TextPageRequest request(PrintWhat what, std::string_view text, double height = kHeight) {
    TextPageRequest r;
    r.what = what;
    r.text = text;
    r.compositionPath = "/home/ringer/touches/cambridge.txt";
    r.date = "31/12/2024";
    r.printerFont = "Times New Roman";
    r.pageWidth = kWidth;
    r.pageHeight = height;
    r.leftMargin = kLeft;
    r.topMargin = kTop;
    return r;
}

std::vector<std::string> textsOf(const PrintPage& page) {
    std::vector<std::string> out;
    for (const PrintText& t : page.texts) out.push_back(t.text);
    return out;
}

std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += "last";
    return text;
}

TEST(PrintLayoutTest, FooterTextsCarryTheVersionDigitsAndTheDate) {
    EXPECT_EQ(printedByLine("31/12/2024"), "Printed by Tollmarch Version 4.2.1 on 31/12/2024");
    EXPECT_EQ(compositionFileLine(""), "Composition File: ");
    EXPECT_EQ(compositionFileLine("a.txt"), "Composition File: a.txt");
    EXPECT_EQ(printTitle(PrintWhat::PrintComposition), "Tollmarch Composition Print");
    EXPECT_EQ(printTitle(PrintWhat::PrintAnalysis), "Tollmarch Composition Analysis");
}

TEST(PrintLayoutTest, TextIsSplitAtEveryKindOfLineEnd) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"W B H", {"W B H"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a", ""}},
        {"\r\n", {"", ""}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"x\ty", {"x       y"}},
        {"1234567\t-", {"1234567 -"}},
    };
    for (const Case& c : cases) EXPECT_EQ(printLines(c.text), c.lines) << c.text;
}

TEST(PrintLayoutTest, CompositionPageHasTitleRulesBodyAndFooter) {
    const auto pages =
        layoutTextPages(request(PrintWhat::PrintComposition, "major cambridge\r\nW B H"), kMeasure);
    ASSERT_EQ(pages.size(), 1u);
    const PrintPage& p = pages[0];
    ASSERT_EQ(textsOf(p),
              (std::vector<std::string>{"Tollmarch Composition Print", "major cambridge", "W B H",
                                        "Composition File: /home/ringer/touches/cambridge.txt",
                                        "Printed by Tollmarch Version 4.2.1 on 31/12/2024"}));
    EXPECT_EQ(p.texts[0].font, (PrintFont{"Arial", 12, true}));
    EXPECT_EQ(p.texts[1].font, (PrintFont{"Courier New", 10, false}));
    EXPECT_EQ(p.texts[3].font, (PrintFont{"Arial", 10, false}));
    for (const PrintText& t : p.texts) EXPECT_EQ(t.x, kLeft) << t.text;

    // The title at the margins, the rule across the whole page just below it, the body 10
    // twips further down, line under line; the second rule right under the body.
    const double rule1 = kTop + lineHeight(12);
    EXPECT_DOUBLE_EQ(p.texts[0].y, kTop);
    ASSERT_EQ(p.rules.size(), 2u);
    EXPECT_DOUBLE_EQ(p.rules[0].y, rule1);
    EXPECT_EQ(p.rules[0].x1, 0);
    EXPECT_EQ(p.rules[0].x2, kWidth);
    EXPECT_DOUBLE_EQ(p.texts[1].y, rule1 + 10);
    EXPECT_DOUBLE_EQ(p.texts[2].y, rule1 + 10 + lineHeight(10));
    const double rule2 = rule1 + 10 + 2 * lineHeight(10);
    EXPECT_DOUBLE_EQ(p.rules[1].y, rule2);
    EXPECT_DOUBLE_EQ(p.texts[3].y, rule2 + 10);
    EXPECT_DOUBLE_EQ(p.texts[4].y, rule2 + 10 + lineHeight(10));
}

TEST(PrintLayoutTest, EmptyTextPrintsTitleRulesAndFooterOnly) {
    auto r = request(PrintWhat::PrintComposition, "");
    r.compositionPath = "";
    const auto pages = layoutTextPages(r, kMeasure);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(textsOf(pages[0]),
              (std::vector<std::string>{"Tollmarch Composition Print", "Composition File: ",
                                        "Printed by Tollmarch Version 4.2.1 on 31/12/2024"}));
    ASSERT_EQ(pages[0].rules.size(), 2u);
    // No body line between the rules.
    EXPECT_DOUBLE_EQ(pages[0].rules[1].y, pages[0].rules[0].y + 10);
}

TEST(PrintLayoutTest, AnalysisUsesThePrinterFontAndNarrowsOnlyLinesWiderThanThePage) {
    // At 10 points a nominal character is 110 twips. The text starts at the left margin, so
    // 102 of them fit in the 11250 twips left of the page and 103 do not (though 104 would
    // still fit the page's whole width).
    const std::string wide(103, 'w');
    const std::string fits(102, 'f');
    const std::string text = "Queens 2\r\n" + wide + "\r\n" + fits;
    const auto pages = layoutTextPages(request(PrintWhat::PrintAnalysis, text), kMeasure);
    ASSERT_EQ(pages.size(), 1u);
    const auto& t = pages[0].texts;
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0].text, "Tollmarch Composition Analysis");
    EXPECT_EQ(t[1].font, (PrintFont{"Times New Roman", 10, false}));
    EXPECT_EQ(t[2].text, wide);
    EXPECT_EQ(t[2].font, (PrintFont{"Times New Roman", 7, false}));
    EXPECT_EQ(t[3].font, (PrintFont{"Times New Roman", 10, false}));
    // The narrow line advances by its own height.
    EXPECT_DOUBLE_EQ(t[3].y - t[2].y, lineHeight(7));
    // The footer keeps its face whatever the printer font.
    EXPECT_EQ(t[4].font.family, "Arial");

    // The composition is never narrowed: its columns must stay in step.
    const auto composition = layoutTextPages(request(PrintWhat::PrintComposition, text), kMeasure);
    EXPECT_EQ(composition[0].texts[2].font.points, 10);
}

TEST(PrintLayoutTest, LongTextRunsOnOverFurtherPagesWithTheFooterOnTheLast) {
    const std::string text = numberedLines(200);
    const auto pages = layoutTextPages(request(PrintWhat::PrintComposition, text), kMeasure);
    ASSERT_GE(pages.size(), 3u);

    // Every line once, in order, none below the page.
    std::vector<std::string> all;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        for (const PrintText& t : pages[i].texts) {
            all.push_back(t.text);
            EXPECT_LE(t.y + lineHeight(t.font.points), kHeight) << "page " << i << ": " << t.text;
        }
    }
    std::vector<std::string> expected{"Tollmarch Composition Print"};
    for (const std::string& line : printLines(text)) expected.push_back(line);
    expected.push_back("Composition File: /home/ringer/touches/cambridge.txt");
    expected.push_back("Printed by Tollmarch Version 4.2.1 on 31/12/2024");
    EXPECT_EQ(all, expected);

    // Continuation pages start at the top margin with the text itself; the title and the
    // first rule are on the first page only, the footer and its rule on the last.
    for (std::size_t i = 1; i < pages.size(); ++i) {
        ASSERT_FALSE(pages[i].texts.empty());
        EXPECT_EQ(pages[i].texts.front().y, kTop);
        EXPECT_EQ(pages[i].rules.size(), i + 1 == pages.size() ? 1u : 0u);
    }
    EXPECT_EQ(pages.front().rules.size(), 1u);
    // A full page holds as many lines as fit below the top margin.
    const auto perPage = static_cast<std::size_t>((kHeight - kTop) / lineHeight(10));
    EXPECT_EQ(pages[1].texts.size(), perPage);
}

TEST(PrintLayoutTest, FooterThatDoesNotFitUnderTheTextGoesOnANewPage) {
    // Room on the first page for the title, the rule and exactly n body lines, with nothing
    // to spare for the footer.
    const int n = 5;
    const double height = kTop + lineHeight(12) + 10 + n * lineHeight(10) + 1;
    const auto pages = layoutTextPages(
        request(PrintWhat::PrintComposition, numberedLines(n - 1), height), kMeasure);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].texts.size(), 1u + n);
    EXPECT_EQ(pages[0].rules.size(), 1u);
    ASSERT_EQ(pages[1].rules.size(), 1u);
    EXPECT_EQ(pages[1].rules[0].y, kTop);
    EXPECT_EQ(textsOf(pages[1]).front(), "Composition File: /home/ringer/touches/cambridge.txt");
}

TEST(PrintLayoutTest, PageShorterThanALineStillPrintsEveryLineOnce) {
    // A top margin below the page's height: nothing fits, yet every piece is placed once,
    // one page each, instead of starting page after page.
    auto r = request(PrintWhat::PrintComposition, "a\r\nb", 100);
    const auto pages = layoutTextPages(r, kMeasure);
    std::size_t texts = 0;
    for (const PrintPage& p : pages) {
        EXPECT_LE(p.texts.size(), 1u);
        texts += p.texts.size();
    }
    EXPECT_EQ(texts, 5u);
}

} // namespace
} // namespace tollmarch
