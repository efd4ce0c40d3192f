#include "output/PrintLayout.h"

#include <cstddef>

namespace tollmarch {

namespace {

constexpr std::size_t kTabStop = 8;

// The last decimal digit of each dot-separated number of a version text: "4.2.1" stays
// "4.2.1", "4.12.10" becomes "4.2.0".
std::string versionDigits(std::string_view version) {
    std::string out;
    char last = '0';
    bool any = false;
    for (const char c : version) {
        if (c == '.') {
            out += any ? last : '0';
            out += '.';
            any = false;
        } else if (c >= '0' && c <= '9') {
            last = c;
            any = true;
        }
    }
    out += any ? last : '0';
    return out;
}

std::string expandTabs(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (const char c : line) {
        if (c == '\t') {
            out.append(kTabStop - out.size() % kTabStop, ' ');
        } else {
            out += c;
        }
    }
    return out;
}

// Fills pages from the top down, starting a new page when the next piece does not fit.
class PageFiller {
public:
    PageFiller(const TextPageRequest& r, const TextMeasure& m) : r_(r), m_(m) {
        pages_.emplace_back();
        y_ = r_.topMargin;
    }

    double height(const PrintFont& font) const { return m_.lineHeight(font.family) * font.points; }
    double width(const PrintFont& font, std::string_view text) const {
        return m_.width(font.family, text) * font.points;
    }

    // Makes room for `needed` twips below the present position: a new page when they do not
    // fit and this page already holds something (a piece taller than a whole page goes on a
    // page of its own rather than starting page after page).
    void makeRoom(double needed) {
        if (y_ + needed > r_.pageHeight && !empty_) {
            pages_.emplace_back();
            y_ = r_.topMargin;
            empty_ = true;
        }
    }

    void line(std::string text, const PrintFont& font) {
        const double h = height(font);
        makeRoom(h);
        if (!text.empty())
            pages_.back().texts.push_back({r_.leftMargin, y_, std::move(text), font});
        y_ += h;
        empty_ = false;
    }

    // A rule across the whole page at the present height, then the gap below it.
    void rule() {
        pages_.back().rules.push_back({0, r_.pageWidth, y_});
        y_ += kPrintRuleGap;
        empty_ = false;
    }

    std::vector<PrintPage> take() { return std::move(pages_); }

private:
    const TextPageRequest& r_;
    const TextMeasure& m_;
    std::vector<PrintPage> pages_;
    double y_ = 0;
    bool empty_ = true;
};

} // namespace

std::string_view printTitle(PrintWhat what) {
    return what == PrintWhat::PrintAnalysis ? kAnalysisPrintTitle : kCompositionPrintTitle;
}

std::string compositionFileLine(std::string_view path) {
    return "Composition File: " + std::string(path);
}

std::string printedByLine(std::string_view date) {
    return "Printed by Tollmarch Version " + versionDigits(TOLLMARCH_VERSION) + " on " +
           std::string(date);
}

std::vector<std::string> printLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(expandTabs(text.substr(start, i - start)));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(expandTabs(text.substr(start)));
    return lines;
}

std::vector<PrintPage> layoutTextPages(const TextPageRequest& r, const TextMeasure& measure) {
    PageFiller page(r, measure);
    const bool analysis = r.what == PrintWhat::PrintAnalysis;
    const PrintFont title{std::string(kPrintTitleFamily), kPrintTitlePoints, true};
    const PrintFont body{std::string(analysis ? r.printerFont : kCompositionPrintFamily),
                         kPrintBodyPoints, false};
    const PrintFont narrow{body.family, kPrintNarrowPoints, false};
    const PrintFont footer{std::string(kPrintTitleFamily), kPrintBodyPoints, false};

    page.line(std::string(printTitle(r.what)), title);
    page.rule();
    for (std::string& text : printLines(r.text)) {
        // An analysis line too wide for the page (from the left margin on) is set smaller;
        // the composition keeps its size, so that its columns stay in step.
        const bool wide = analysis && page.width(body, text) > r.pageWidth - r.leftMargin;
        page.line(std::move(text), wide ? narrow : body);
    }
    // The footer stays together under the text.
    page.makeRoom(kPrintRuleGap + 2 * page.height(footer));
    page.rule();
    page.line(compositionFileLine(r.compositionPath), footer);
    page.line(printedByLine(r.date), footer);
    return page.take();
}

} // namespace tollmarch
