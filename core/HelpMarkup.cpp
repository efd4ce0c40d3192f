#include "core/HelpMarkup.h"

#include "core/Text.h"

#include <algorithm>
#include <charconv>

namespace tollmarch {

namespace {

// Layout constants of the help window, in twips.
constexpr int kLeftStart = 100;   // x and indent at the start of a page
constexpr int kRightMargin = 255; // a word may not end closer than this to the right edge
constexpr int kWrapStep = 250;    // how far a wrapped line moves down
constexpr int kExampleShift = 24; // the example style sits this much lower
constexpr int kRuleSpace = 30;    // space above and below a rule
constexpr int kPictureRaise = 40; // a picture's top stands this much above the line

/// One piece of a page: running text, or a code read from between two "$".
struct Token {
    enum Kind { Text, Code, Link } kind = Text;
    std::string_view text; ///< Text: the text; Code: the body between the "$"; Link: its text
    int target = -1;       ///< Link: the page, or -1 when the digits are not digits
};

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int> number(std::string_view s) {
    if (!allDigits(s) || s.size() > 9) return std::nullopt;
    int value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

/// The body of a page marker: "P" and the page's number.
bool isPageMarker(std::string_view body) {
    return body.size() > 1 && body.front() == 'P' && allDigits(body.substr(1));
}

/// A code of one or more letters C: that many line breaks.
int lineBreaks(std::string_view body) {
    if (body.empty() || body.find_first_not_of('C') != std::string_view::npos) return 0;
    return static_cast<int>(body.size());
}

/// Reads a page's markup token by token. A "$" without a closing "$" ends the reading.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view content) : s_(content) {}

    std::optional<Token> next() {
        if (pos_ >= s_.size()) return std::nullopt;
        if (s_[pos_] != '$') {
            const std::size_t end = std::min(s_.find('$', pos_), s_.size());
            Token t{Token::Text, s_.substr(pos_, end - pos_)};
            pos_ = end;
            return t;
        }
        const std::size_t close = s_.find('$', pos_ + 1);
        if (close == std::string_view::npos) {
            pos_ = s_.size();
            return std::nullopt;
        }
        const std::string_view body = s_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        if (!body.empty() && body.front() == 'L') {
            // A link: its text, then two characters, three digits and one character that
            // belong to the link. A page cut short inside them loses what is left of them.
            Token t{Token::Link, body.substr(1)};
            if (pos_ + 6 <= s_.size()) {
                if (const auto target = number(s_.substr(pos_ + 2, 3))) t.target = *target;
            }
            pos_ = std::min(pos_ + 6, s_.size());
            return t;
        }
        return Token{Token::Code, body};
    }

    std::size_t position() const { return pos_; }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

/// The text of an example composition from its markup: "$C$" codes become CR LF, other
/// codes are left out.
std::string exampleText(std::string_view markup) {
    std::string out;
    Tokenizer tokens(markup);
    while (const auto t = tokens.next()) {
        if (t->kind == Token::Text) {
            out += t->text;
        } else if (t->kind == Token::Code) {
            for (int k = lineBreaks(t->text); k > 0; --k) out += "\r\n";
        }
    }
    return windows1252ToUtf8(out);
}

/// Lays out one page. Holds the position and the font state as the markup is read.
class PageLayout {
public:
    PageLayout(std::string_view content, int boxWidth, const TextMeasurer& measurer,
               const HelpFontState& font)
        : content_(content), width_(boxWidth), measure_(measurer), font_(font) {}

    HelpLayout run() {
        Tokenizer tokens(content_);
        while (const auto t = tokens.next()) {
            if (t->kind == Token::Text) {
                text(t->text);
            } else if (t->kind == Token::Link) {
                link(*t);
            } else {
                if (t->text == "E") break;
                code(t->text, tokens.position());
            }
        }
        out_.endY = y_;
        out_.endFont = font_;
        return std::move(out_);
    }

private:
    int measure(std::string_view utf8) const { return measure_.textWidth(utf8, font_); }
    int lineHeight() const { return measure_.textHeight(font_); }

    void lowest(int y) { out_.bottom = std::max(out_.bottom, y); }

    void emit(std::string utf8, int x) {
        lowest(y_ + lineHeight());
        out_.runs.push_back({std::move(utf8), x, y_, font_, colour_});
        if (exampleOpen_) {
            HelpRect& r = exampleRect_;
            const int right = x + measure(out_.runs.back().text);
            if (exampleRunsStart_ == out_.runs.size() - 1) {
                r = {x, y_, right, y_ + lineHeight()};
            } else {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y_);
                r.right = std::max(r.right, right);
                r.bottom = std::max(r.bottom, y_ + lineHeight());
            }
        }
    }

    /// True when `width` more would end too close to the right edge. A line that holds
    /// nothing yet keeps even a word wider than the page.
    bool mustWrap(int width) const { return x_ + width + kRightMargin > width_ && x_ > indent_; }

    void newLine() {
        y_ += kWrapStep;
        x_ = indent_;
    }

    // Running text: word by word, a blank after every word but the last. The words of one
    // line are kept together as one run.
    void text(std::string_view bytes) {
        const std::string utf8 = windows1252ToUtf8(bytes);
        const std::string_view s = utf8;
        const int blank = measure(" ");
        std::string line;
        int lineX = x_;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = std::min(s.find(' ', start), s.size());
            const std::string_view word = s.substr(start, end - start);
            const bool last = end >= s.size();
            const int w = measure(word);
            if (mustWrap(w)) {
                if (!line.empty()) emit(std::move(line), lineX);
                line.clear();
                newLine();
            }
            if (line.empty()) lineX = x_;
            line += word;
            x_ += w;
            if (last) break;
            line += ' ';
            x_ += blank;
            start = end + 1;
        }
        if (!line.empty()) emit(std::move(line), lineX);
    }

    void link(const Token& t) {
        font_.underline = true;
        const std::string utf8 = windows1252ToUtf8(t.text);
        const int w = measure(utf8);
        if (mustWrap(w)) newLine();
        colour_ = kHelpBlue;
        if (t.target >= 0) out_.links.push_back({t.target, {x_, y_, x_ + w, y_ + lineHeight()}});
        emit(utf8, x_);
        x_ += w;
        font_.underline = false;
        colour_ = kHelpBlack;
    }

    /// A code; `restPosition` is where the markup after it begins.
    void code(std::string_view body, std::size_t restPosition) {
        if (body == "B") {
            font_.bold = !font_.bold;
        } else if (body == "I") {
            font_.italic = !font_.italic;
        } else if (body == "U") {
            font_.underline = !font_.underline;
        } else if (const int n = lineBreaks(body); n > 0) {
            y_ += n * lineHeight();
            x_ = indent_;
        } else if (body == "N") {
            // Centre the text that follows, up to the next code.
            const std::string_view rest = content_.substr(restPosition);
            const std::string following = windows1252ToUtf8(rest.substr(0, rest.find('$')));
            x_ = (width_ - measure(following)) / 2;
            if (x_ < 0) x_ = kLeftStart;
        } else if (body == "S" || body == "T") {
            toggleExampleStyle();
            if (body == "T") toggleExample(restPosition);
        } else if (body.size() > 1 && allDigits(body.substr(1))) {
            // The codes are written with two digits ("$F10$", "$H50$") or four ("$X1000$"); a
            // damaged file's longer numbers are held to what those digits can say, so that no
            // size or position overflows the layout.
            const int value = number(body.substr(1)).value_or(0);
            switch (body.front()) {
            case 'F':
                if (value > 0) font_.size = std::min(value, 99);
                break;
            case 'H':
                rule(value == 0 ? 100 : std::min(value, 100));
                break;
            case 'X':
                x_ = std::min(value, 9999);
                break;
            case 'M':
                indent_ = std::min(value, 9999);
                x_ = indent_;
                break;
            default:
                break;
            }
        } else if (body.size() > 1 && body.front() == 'G') {
            picture(std::string(body.substr(1)));
        }
        // Any other code is not one of the page markup's and is passed over.
    }

    void toggleExampleStyle() {
        if (font_.font != HelpFont::Example) {
            font_.font = HelpFont::Example;
            colour_ = kHelpRed;
            y_ += kExampleShift;
        } else {
            font_.font = HelpFont::Text;
            colour_ = kHelpBlack;
            y_ -= kExampleShift;
        }
    }

    void toggleExample(std::size_t restPosition) {
        if (!exampleOpen_) {
            exampleOpen_ = true;
            exampleStart_ = restPosition;
            exampleRunsStart_ = out_.runs.size();
            exampleRect_ = {x_, y_, x_, y_};
            return;
        }
        exampleOpen_ = false;
        // The composition is the markup between the two codes (this one is three characters).
        const std::size_t end = restPosition - 3;
        out_.examples.push_back(
            {exampleText(content_.substr(exampleStart_, end - exampleStart_)), exampleRect_});
    }

    void rule(int percent) {
        y_ += kRuleSpace;
        const int length = width_ * percent / 100;
        const int left = (width_ - length) / 2;
        out_.rules.push_back({left, left + length, y_});
        lowest(y_ + 1);
        x_ = indent_;
        y_ += kRuleSpace;
    }

    void picture(std::string fileName) {
        const auto size = measure_.pictureSize(fileName);
        if (!size) return;
        const HelpRect rect{x_, y_ - kPictureRaise, x_ + size->width,
                            y_ - kPictureRaise + size->height};
        x_ += size->width;
        if (x_ < width_ - kRightMargin) {
            out_.pictures.push_back({std::move(fileName), rect});
            lowest(rect.bottom);
        }
    }

    std::string_view content_;
    int width_;
    const TextMeasurer& measure_;
    HelpFontState font_;
    std::uint32_t colour_ = kHelpBlack;
    int x_ = kLeftStart;
    int y_ = 0;
    int indent_ = kLeftStart;
    bool exampleOpen_ = false;
    std::size_t exampleStart_ = 0;
    std::size_t exampleRunsStart_ = 0;
    HelpRect exampleRect_;
    HelpLayout out_;
};

} // namespace

int helpFileOfPage(int page) {
    if (page <= 49) return 0;
    if (page <= 99) return 1;
    if (page <= 159) return 2;
    return 3;
}

std::optional<HelpPageText> findHelpPage(const HelpTexts& texts, int page) {
    if (page < 0) return std::nullopt;
    const int file = helpFileOfPage(page);
    const std::string_view s = texts[static_cast<std::size_t>(file)];
    for (std::size_t at = s.find("$P"); at != std::string_view::npos; at = s.find("$P", at + 2)) {
        const std::size_t digits = at + 2;
        std::size_t end = digits;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
        if (end == digits || end >= s.size() || s[end] != '$') continue;
        if (number(s.substr(digits, end - digits)) != page) continue;
        HelpPageText found;
        found.file = file;
        found.contentStart = end + 1;
        // The page ends at its "$E$" code; one that lost it ends at the next page's marker,
        // or with the file.
        const std::string_view rest = s.substr(found.contentStart);
        Tokenizer tokens(rest);
        std::size_t length = rest.size();
        std::size_t before = 0;
        while (const auto t = tokens.next()) {
            if (t->kind == Token::Code && (t->text == "E" || isPageMarker(t->text))) {
                length = before;
                break;
            }
            before = tokens.position();
        }
        found.content = rest.substr(0, length);
        return found;
    }
    return std::nullopt;
}

std::string missingHelpPageMarkup(int page) {
    return "$F14$$B$Page not found$B$$C$$F10$$H00$This help page (number " + std::to_string(page) +
           ") is not in the help files. The files may be damaged or come from another version "
           "of Tollmarch; installing Tollmarch again puts them right.$CC$Press Back to return "
           "to the page you came from, or go to the $LContents$->000$";
}

HelpLayout layoutHelpPage(std::string_view content, int boxWidth, const TextMeasurer& measurer,
                          const HelpFontState& startFont) {
    return PageLayout(content, boxWidth, measurer, startFont).run();
}

std::optional<int> linkAt(const HelpLayout& layout, int x, int y) {
    for (const HelpLink& link : layout.links)
        if (link.rect.containsStrictly(x, y)) return link.targetPage;
    return std::nullopt;
}

std::vector<std::string> exampleCompositions(std::string_view content) {
    std::vector<std::string> out;
    Tokenizer tokens(content);
    constexpr std::size_t kClosed = std::string_view::npos;
    std::size_t open = kClosed; // where the example being read began
    std::size_t before = 0;
    while (const auto t = tokens.next()) {
        if (t->kind == Token::Code && t->text == "E") break;
        if (t->kind == Token::Code && t->text == "T") {
            if (open == kClosed) {
                open = tokens.position();
            } else {
                out.push_back(exampleText(content.substr(open, before - open)));
                open = kClosed;
            }
        }
        before = tokens.position();
    }
    return out;
}

std::optional<std::string> exampleComposition(std::string_view content) {
    auto all = exampleCompositions(content);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

std::vector<int> linkTargets(std::string_view content) {
    std::vector<int> out;
    Tokenizer tokens(content);
    while (const auto t = tokens.next()) {
        if (t->kind == Token::Code && t->text == "E") break;
        if (t->kind == Token::Link) out.push_back(t->target);
    }
    return out;
}

void HelpHistory::record(int page) {
    slots_[static_cast<std::size_t>(position_)] = page;
    if (position_ == kSlots) {
        // The history is full: the oldest page after the contents page drops off.
        std::copy(slots_.begin() + 2, slots_.end(), slots_.begin() + 1);
    } else {
        ++position_;
    }
    current_ = page;
}

void HelpHistory::visit(int page) {
    if (page == current_) return;
    record(page);
    end_ = position_;
}

std::optional<int> HelpHistory::back() {
    if (!canGoBack()) return std::nullopt;
    position_ -= 2;
    current_ = slots_[static_cast<std::size_t>(position_)];
    ++position_;
    return current_;
}

std::optional<int> HelpHistory::forward() {
    if (!canGoForward()) return std::nullopt;
    current_ = slots_[static_cast<std::size_t>(position_)];
    ++position_;
    return current_;
}

HelpViewer::HelpViewer(std::shared_ptr<const HelpTexts> texts) : texts_(std::move(texts)) {
    load(0);
}

void HelpViewer::load(int previousPage) {
    // A new page starts in the font the last one left; the same page again starts as before.
    if (history_.current() != previousPage) startFont_ = endFont_;
    const int page = history_.current();
    const auto found = texts_ ? findHelpPage(*texts_, page) : std::nullopt;
    found_ = found.has_value();
    markup_ = found ? std::string(found->content) : missingHelpPageMarkup(page);
}

void HelpViewer::showPage(int page) {
    const int previous = history_.current();
    history_.visit(page);
    load(previous);
}

bool HelpViewer::back() {
    const int previous = history_.current();
    if (!history_.back()) return false;
    load(previous);
    return true;
}

bool HelpViewer::forward() {
    const int previous = history_.current();
    if (!history_.forward()) return false;
    load(previous);
    return true;
}

HelpLayout HelpViewer::layout(int boxWidth, const TextMeasurer& measurer) {
    HelpLayout out = layoutHelpPage(markup_, boxWidth, measurer, startFont_);
    endFont_ = out.endFont;
    return out;
}

std::optional<std::string> HelpViewer::example() const {
    return exampleComposition(markup_);
}

} // namespace tollmarch
