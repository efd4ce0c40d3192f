// A found touch written as a composition the program can ring: a title line, the calling,
// the settings the touch needs and its analysis as remarks.
//
// The calling has three layouts. Under column headings by calling position, each call
// stands under its position and each course end is written as a row at the end of its line
// (the reader takes it as a part end, so ringing waits for it). Under lead-number headings
// the columns are lead numbers. Without headings every call gets a line of its own: the
// call, the lead head after it and the number of leads since the line before.
#include "generator/GeneratorRun.h"

#include "core/LookupTables.h"
#include "language/Parser.h"
#include "ringing/Errors.h"

#include <algorithm>

namespace tollmarch {

namespace {

constexpr const char* kCrLf = "\r\n";

bool isCallPair(char first) {
    return first != 'p' && first != 'P';
}

// The first call of a calling by lead numbers that carries its number: its pair and its
// number's place in kLeadNumberLetters. False when no call carries one.
bool firstNumberedCall(const std::string& calls, std::size_t& pair, std::size_t& number) {
    for (std::size_t k = 0; k < calls.size() / 2; ++k) {
        if (!isCallPair(calls[2 * k])) continue;
        const std::size_t at = kLeadNumberLetters.find(calls[2 * k + 1]);
        if (at == std::string_view::npos) continue;
        pair = k;
        number = at;
        return true;
    }
    return false;
}

// The lead number (1 to `course`) of pair `j`, counted on from pair `anchor`, whose number's
// place in kLeadNumberLetters is `anchorNumber`.
int pairNumber(std::size_t anchor, std::size_t anchorNumber, std::size_t j, int course) {
    const auto n = static_cast<std::ptrdiff_t>(std::max(course, 1));
    const std::ptrdiff_t offset =
        static_cast<std::ptrdiff_t>(anchorNumber + j) - static_cast<std::ptrdiff_t>(anchor);
    return static_cast<int>(((offset % n) + n) % n + 1);
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
char lower(char c) {
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// The symbol a call is written with: "-" for a bob, its own letter for any other ("s" for a
// single; "w", "x", "y", "z" or "e" for a call an inherited opening makes).
char callSymbol(char first) {
    const char c = lower(first);
    return c == 'b' ? '-' : c;
}

// The symbol of a lead end that stands alone on its line: a call x is written "x*", as the
// reader takes a lone "x" for a bob (the "*" lets the text's swapped calls change it, and a
// text that defines none rings it as written).
std::string lineCallSymbol(char first) {
    const char c = callSymbol(first);
    return c == 'x' ? std::string("x*") : std::string(1, c);
}

std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace

const MethodRecord& GeneratorRun::touchMethod() const {
    if (splicing_ && !splicedList_.empty()) return copies_[splicedList_.front()];
    if (!schedule_.empty() && schedule_[1][1] != 0) return copies_[schedule_[1][1]];
    return copies_[std::max(currentMethod_, 0)];
}

std::string GeneratorRun::methodNameForLetter(char letter) const {
    for (int r = kLastMethodRecord; r >= lowestCopy_; --r)
        if (copies_[r].generatorInUse && !copies_[r].abbreviation.empty() &&
            copies_[r].abbreviation[0] == letter)
            return titleCase(copies_[r].name);
    return std::string(1, letter);
}

// The methods a spliced touch's splices name: the spliced list and an inherited opening's.
std::vector<int> GeneratorRun::methodsInUse() const {
    std::vector<int> inUse = splicedList_;
    inUse.insert(inUse.end(), openingMethods_.begin(), openingMethods_.end());
    return inUse;
}

// The class all the methods in use share; 0 when they differ or have none.
int GeneratorRun::commonClass() const {
    const std::vector<int> inUse = methodsInUse();
    if (inUse.empty()) return touchMethod().methodClass;
    const int c = copies_[inUse.front()].methodClass;
    for (const int r : inUse)
        if (copies_[r].methodClass != c) return 0;
    return c;
}

std::string GeneratorRun::commonClassName() const {
    const int c = commonClass();
    return c == 0 ? std::string() : titleCase(methodClassName(c));
}

// A spliced touch after an inherited opening that the text does not call spliced: the text
// is put behind "Spliced" and the class of the methods in use.
bool GeneratorRun::splicedPrefix() const {
    return inheriting_ && splicedText() && !namesSpliced(inheritedDefinitions_);
}

// The class the reader finds a spliced touch's abbreviations in: the one its title names (the
// reader takes the first class word it meets). An inherited text that was not spliced loses
// its class word with its method's name, and its title names the class of the methods in use.
int GeneratorRun::readerClass() const {
    if (!inheriting_) return commonClass();
    if (inheritedClassNamed_ && inheritedSpliced_) return model_.methodClass;
    return splicedPrefix() ? commonClass() : 0;
}

std::string GeneratorRun::titleLine() const {
    std::string title;
    if (splicedText()) {
        title = halfLeadMode_ ? "Half Lead Spliced " : "Spliced ";
        const std::string cls = commonClassName();
        if (!cls.empty()) title += cls + " ";
    } else {
        title = titleCase(touchMethod().name) + " ";
    }
    return title + titleCase(stageName(stage_)) + kCrLf;
}

// Whether a word of method letters reads as a word of the language instead: a calling
// position or a class.
bool GeneratorRun::spellsAWord(std::string_view letters) {
    return findPositionWord(letters).has_value() || methodClassFromName(letters) != 0;
}

// The methods of the leads a line covers: one lead by its full name, several by their
// letters (or every lead by its full name when the user asks for full names).
std::string GeneratorRun::segmentMethods(std::string_view letters) const {
    if (letters.empty()) return {};
    if (settings_.fullSpliceNames) {
        std::string s;
        for (const char c : letters) s += " " + methodNameForLetter(c);
        return s;
    }
    // A run of letters that spells a calling position ("IN", "HOME") would be read as a
    // call, and one that spells a class ("BOB": Bristol, Oxford, Bristol) as the class the
    // letters are looked up in: such a segment is written with full names.
    if (letters.size() == 1 || spellsAWord(letters)) {
        std::string s;
        for (const char c : letters) s += (s.empty() ? "" : " ") + methodNameForLetter(c);
        return s;
    }
    return std::string(letters);
}

// The text of the row after lead end `k` of a listed composition (empty where not known).
std::string GeneratorRun::leadHeadOf(const GeneratedComposition& c, std::size_t k) const {
    if (k >= c.leadHeadRows.size() || c.leadHeadRows[k] < 0) return {};
    return std::string(st_->rowText(c.leadHeadRows[k]));
}

// Every lead end that carries a call gets a line: its symbol ("- ", "s ", or the letter of
// a call an inherited opening makes), the lead head after it and the number of leads since
// the line before. The reader counts leads from the row of the line before, up to a course,
// so a longer run of plain leads is broken by a "p" line.
std::string GeneratorRun::callingEveryLeadEnd(const GeneratedComposition& c, bool* readable) const {
    // The first line shows where the touch starts. The reader takes it as a part end and
    // passes over it because it is rounds; any other row (Stedman's "231..." six head) would
    // make ringing wait for a row a start other than the usual one never rings.
    std::string out = "  " + rounds(stage_) + kCrLf;
    const std::string& calls = c.calls;
    const std::size_t pairs = calls.size() / 2;
    std::size_t lastCall = 0;
    bool anyCall = false;
    for (std::size_t k = 0; k < pairs; ++k)
        if (isCallPair(calls[2 * k])) lastCall = k, anyCall = true;
    const auto leadHead = [this, &c](std::size_t k) { return leadHeadOf(c, k); };
    std::size_t segmentStart = 0;
    int i = 0;
    bool rowWritten = false;
    const std::string roundsRow = rounds(stage_);
    const auto line = [&](const std::string& mark, std::size_t k) {
        const std::string methods =
            splicedText()
                ? segmentMethods(std::string_view(c.splices).substr(
                      std::min(segmentStart, c.splices.size()), static_cast<std::size_t>(i)))
                : std::string();
        if (!rowWritten && leadHead(k) == roundsRow) {
            // The reader passes over a first part-end row that is rounds, and the lead count
            // after it would be read as a call of its own: the only line of a touch that
            // comes round there names its lead by number instead ("s4"), and a plain one
            // needs no line. A touch that finishes at another row and passes rounds at a
            // lead end before any other row is written cannot be told so: the reader's lead
            // count would run on past that line.
            if (k != pairs && readable) *readable = false;
            if (mark[0] != 'p')
                out += std::string(1, mark[0] == '-' ? 'b' : mark[0]) + std::to_string(i) + " ";
            out += methods;
            if (mark[0] != 'p' || !methods.empty()) out += kCrLf;
        } else {
            out += mark + leadHead(k) + " " + std::to_string(i) + " " + methods + kCrLf;
            rowWritten = true;
        }
        segmentStart += static_cast<std::size_t>(i);
        i = 0;
    };
    // The reader counts a line's leads within a course, so a plain lead at a course end gets
    // a line of its own: up to the last call, after which a touch rings on to its finish;
    // and to the end of a text that is the first part of several, whose last line ends at
    // the part end, a row the reader only reaches by counting.
    const bool firstPartOnly = parts_ > 1 && !writesEveryPart();
    for (std::size_t k = 0; k < pairs; ++k) {
        ++i;
        const char t = calls[2 * k];
        if (!isCallPair(t)) {
            if ((firstPartOnly || (anyCall && k < lastCall)) && i == leadsInCourse_)
                line("p ", k + 1);
            continue;
        }
        line(lineCallSymbol(t) + " ", k + 1);
    }
    if (i > 0) line("p ", pairs);
    // A lead the touch came round in, after the last lead end, still needs its method.
    if (splicedText() && segmentStart < c.splices.size() && out.size() >= 2) {
        out.resize(out.size() - 2);
        const std::string_view rest = std::string_view(c.splices).substr(segmentStart);
        out += " " + segmentMethods(rest) + kCrLf;
    }
    return out;
}

// Column headings by calling position, in the coursing order of the method's lead-head
// group, reduced to the positions the touch calls at.
std::string GeneratorRun::callingByPosition(const GeneratedComposition& c, bool* readable) const {
    const std::string_view order = coursingOrder(stage_, touchMethod().leadHeadCode);
    const std::string& calls = c.calls;
    const std::size_t pairs = calls.size() / 2;
    std::string columns;
    for (const char position : order) {
        bool used = false;
        for (std::size_t k = 0; k < pairs && !used; ++k)
            used = isCallPair(calls[2 * k]) && calls[2 * k + 1] == position;
        if (used) columns += position;
    }
    bool anyCall = false;
    for (std::size_t k = 0; k < pairs; ++k) anyCall = anyCall || isCallPair(calls[2 * k]);
    if (!anyCall) return splicedText() ? segmentMethods(c.splices) + kCrLf : std::string();
    return layOutColumns(c, readable, columns, 2,
                         [&columns](std::size_t k) { return std::string(1, columns[k]); });
}

std::string GeneratorRun::callingByLeadNumber(const GeneratedComposition& c, bool* readable) const {
    const std::string& calls = c.calls;
    const std::size_t pairs = calls.size() / 2;
    std::vector<int> numbers;
    for (std::size_t k = 0; k < pairs; ++k) {
        if (!isCallPair(calls[2 * k])) continue;
        const std::size_t at = kLeadNumberLetters.find(calls[2 * k + 1]);
        if (at == std::string_view::npos) continue;
        const int n = static_cast<int>(at) + 1;
        if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
    }
    if (numbers.empty()) return splicedText() ? segmentMethods(c.splices) + kCrLf : std::string();
    std::sort(numbers.begin(), numbers.end());
    std::string columns;
    for (const int n : numbers) columns += kLeadNumberLetters[static_cast<std::size_t>(n - 1)];
    const bool halves = halfLeadMode_;
    return layOutColumns(c, readable, columns, 3, [&numbers, halves](std::size_t k) {
        const int n = numbers[k];
        const std::string text =
            halves ? std::to_string(n / 2) + (n % 2 ? "%" : "") : std::to_string(n);
        return rightAligned(text, 3);
    });
}

// The calls of the touch under its columns. `width` is 2 for positions (the mark and a
// blank) and 3 for lead numbers (the mark in the column's last place, under the heading's
// last character, so that the reader finds its column).
//
// The reader makes a call at the first lead end, after the call before it or after the row
// it last waited for, where the observation bell stands in the call's place (or which has
// the call's lead number). Where the touch passes such a lead end plain first (the
// observation bell can sit in one place for several leads while it hunts), the line is
// ended with the lead head of that lead end: the reader waits for the row, and the call
// falls where the touch has it.
std::string
GeneratorRun::layOutColumns(const GeneratedComposition& c, bool* readable,
                            const std::string& columns, int width,
                            const std::function<std::string(std::size_t)>& heading) const {
    const std::string& calls = c.calls;
    const std::size_t pairs = calls.size() / 2;
    const std::size_t ncols = columns.size();
    const std::string blank(static_cast<std::size_t>(width), ' ');
    const auto mark = [width](char m) {
        return width == 2 ? std::string(1, m) + " " : std::string("  ") + m;
    };
    const auto place = [&c](std::size_t leadEnd) {
        return leadEnd < c.observationPlaces.size() ? c.observationPlaces[leadEnd] : 0;
    };

    std::string out;
    for (std::size_t k = 0; k < ncols; ++k) out += heading(k) + (width == 2 ? " " : "");
    out += kCrLf;
    const std::size_t lineWidth = ncols * static_cast<std::size_t>(width);

    std::size_t lineStart = out.size();
    std::size_t col = 0;
    std::size_t lastMark = std::string::npos; // where the last mark on this line stands
    std::string previous;                     // the last call pair, or an upper-case "P-"
    std::size_t segmentStart = 0;             // leads before the current line's first lead
    std::size_t synced = 0;                   // the lead end the reader last fell in step at
    bool rowWritten = false;                  // a row other than rounds has ended a line
    std::size_t lastCall = 0;
    for (std::size_t k = 0; k < pairs; ++k)
        if (isCallPair(calls[2 * k])) lastCall = k + 1;
    const std::string roundsRow = rounds(stage_);
    const auto leadHead = [this, &c](std::size_t leadEnd) { return leadHeadOf(c, leadEnd); };
    // Ends the line with the lead head after lead end `leadEnd` (1-based).
    std::function<void(std::size_t)> endLine;
    endLine = [&](std::size_t leadEnd) {
        // The reader passes over a first part-end row that is rounds; the calling would then
        // start again after the last call and call at the plain leads that follow. The last
        // call's line ends with its own row first, so the reader waits for the finish.
        if (leadHead(leadEnd) == roundsRow && !rowWritten && lastCall != 0 && lastCall < leadEnd &&
            leadHead(lastCall) != roundsRow && out.size() > lineStart)
            endLine(lastCall);
        // Any other line that ends at rounds before another row is written is passed over
        // too, and the reader would look for the next line's calls from where it last fell
        // in step, before that rounds (a touch to another finish row that passes rounds at
        // the end of its first course, its next call at Home a course later, was called at
        // that first Home). Such a touch cannot be written so, and is not listed.
        if (leadHead(leadEnd) == roundsRow && !rowWritten && leadEnd < pairs && readable)
            *readable = false;
        const std::size_t length = out.size() - lineStart;
        if (length < lineWidth) out += std::string(lineWidth - length, ' ');
        // A mark in a column's last place needs a blank before the row.
        if (out.size() > lineStart && out.back() != ' ') out += ' ';
        out += leadHead(leadEnd);
        if (leadHead(leadEnd) != roundsRow) rowWritten = true;
        if (splicedText() && leadEnd > segmentStart) {
            const std::string_view letters = std::string_view(c.splices).substr(
                std::min(segmentStart, c.splices.size()), leadEnd - segmentStart);
            if (!letters.empty()) out += " " + segmentMethods(letters);
        }
        out += kCrLf;
        segmentStart = std::max(segmentStart, leadEnd);
        synced = leadEnd;
        lineStart = out.size();
        col = 0;
        lastMark = std::string::npos;
    };
    for (std::size_t k = 0; k < pairs; ++k) {
        const std::size_t leadEnd = k + 1;
        const char first = calls[2 * k];
        const std::string pair = calls.substr(2 * k, 2);
        if (isCallPair(first)) {
            if (width == 2) {
                std::size_t early = 0;
                for (std::size_t j = synced + 1; j < leadEnd; ++j)
                    if (place(j) == place(leadEnd)) early = j;
                if (early != 0) {
                    endLine(early);
                    previous.clear();
                }
            }
            const std::size_t target = std::min(columns.find(pair[1]), ncols - 1);
            const bool bob = lower(first) == 'b';
            // A bob repeated at the same position on the same line is counted in one mark,
            // up to 5, the most one symbol can say.
            const bool same = width == 2
                                  ? previous.size() == 2 && lower(previous[0]) == lower(pair[0]) &&
                                        previous[1] == pair[1]
                                  : previous == pair;
            const std::size_t digitAt =
                lastMark == std::string::npos ? 0 : lastMark + (width == 2 ? 0 : 2);
            const char shown = lastMark == std::string::npos ? '\0' : out[digitAt];
            if (bob && same && lastMark != std::string::npos &&
                (shown == '-' || (shown >= '2' && shown <= '4'))) {
                out[digitAt] = shown == '-' ? '2' : static_cast<char>(shown + 1);
            } else {
                if (col > target) {
                    out += kCrLf;
                    lineStart = out.size();
                    col = 0;
                }
                while (col < target) {
                    out += blank;
                    ++col;
                }
                lastMark = out.size();
                out += mark(callSymbol(first));
                ++col;
            }
            previous = pair;
            synced = leadEnd;
            if (isUpper(first)) endLine(leadEnd);
        } else if (first == 'P') {
            previous = pair;
            endLine(leadEnd);
        }
    }
    // A lead the touch came round in, after the last lead end, still needs its method: its
    // letter joins the last word of letters, or is written by name.
    if (splicedText() && segmentStart < c.splices.size() && out.size() >= 2) {
        out.resize(out.size() - 2);
        const std::string rest = c.splices.substr(segmentStart);
        const std::size_t wordStart = out.find_last_of(' ') + 1;
        const std::string last = out.substr(wordStart);
        const bool lettersWord = !last.empty() &&
                                 last.find_first_not_of(c.splices) == std::string::npos &&
                                 !spellsAWord(last + rest);
        out += lettersWord ? rest : " " + segmentMethods(rest);
        out += kCrLf;
    }
    return out;
}

// An upper-case pair ends its line with the lead head after it. Lowers each that does not
// fall at a course end, but for the last (the finish row): the lead numbers are counted on
// from the first call's, one a pair.
void GeneratorRun::keepCourseEndLinesOnly(std::string& calls) const {
    const std::size_t pairs = calls.size() / 2;
    std::size_t anchor = 0, anchorNumber = 0;
    if (!firstNumberedCall(calls, anchor, anchorNumber)) return;
    for (std::size_t j = 0; j + 1 < pairs; ++j)
        if (pairNumber(anchor, anchorNumber, j, leadsInCourse_) != leadsInCourse_)
            calls[2 * j] = lower(calls[2 * j]);
}

// The half-lead number (1 for the first half-lead end of a course) of the last lead end of a
// calling by half-lead numbers, counted on from its first call's (one a pair); with no call,
// from the first half-lead end.
int GeneratorRun::lastHalfLeadNumber(const std::string& calls) const {
    const std::size_t pairs = calls.size() / 2;
    if (pairs == 0) return 0;
    std::size_t anchor = 0, anchorNumber = 0;
    firstNumberedCall(calls, anchor, anchorNumber);
    return pairNumber(anchor, anchorNumber, pairs - 1, leadsInCourse_);
}

std::string GeneratorRun::compositionText(int number, std::string_view date) const {
    if (number < 1 || number > static_cast<int>(solutions.size())) return {};
    return compositionTextOf(solutions[static_cast<std::size_t>(number - 1)], date);
}

std::string GeneratorRun::compositionTextOf(const GeneratedComposition& listed,
                                            std::string_view date, bool* readable) const {
    // A touch written out whole names the method of every lead of every part.
    GeneratedComposition whole;
    if (writesEveryPart() && splicedText()) {
        whole = listed;
        whole.splices = listed.wholeSplices;
    }
    // Under half-lead numbers such a touch keeps its lines at course ends only: at a line that
    // ends with a row (the part end the search recorded) the reader counts half leads from 1
    // again, where the search counted on through the course.
    if (writesEveryPart() && byLeadNumber_ && halfLeadMode_ && !whole.splices.empty())
        keepCourseEndLinesOnly(whole.calls);
    const GeneratedComposition& c = whole.splices.empty() ? listed : whole;
    // A call at a place no heading names (the observation bell leading) can only be
    // written lead end by lead end.
    bool headings = columnHeadings_;
    // A multi-part touch written out whole keeps a line at each part end, where the reader
    // counts lead numbers from 1 again: by lead number it is written lead end by lead end.
    if (writesEveryPart() && byLeadNumber_ && !halfLeadMode_) headings = false;
    // Nor can a call x (an inherited opening's), which stands on a line of its own as "x*".
    for (std::size_t k = 0; k + 1 < c.calls.size() && headings; k += 2)
        if (isCallPair(c.calls[k]) && (c.calls[k + 1] == '?' || lower(c.calls[k]) == 'x'))
            headings = false;
    const std::string calling = !headings       ? callingEveryLeadEnd(c, readable)
                                : byLeadNumber_ ? callingByLeadNumber(c, readable)
                                                : callingByPosition(c, readable);
    const MethodRecord& m = touchMethod();
    std::string lpc, startRow, finishRow, stedman, obs, length;
    // The reader counts a spliced composition's courses as stage - 1 leads, a plain one's
    // by its method (half leads are counted as halves of those leads).
    const int readerCourse = splicedText() ? stage_ - 1 : m.leadsPerCourse;
    const int course = halfLeadMode_ ? leadsInCourse_ / 2 : leadsInCourse_;
    if (!(readerCourse == course || readerCourse == 9999))
        lpc = "lpc=" + std::to_string(course) + kCrLf;
    if (startDiffers_)
        startRow =
            "Startrow=" + settings_.startingChange.substr(0, static_cast<std::size_t>(stage_)) +
            kCrLf;
    if (finishDiffers_)
        finishRow =
            "Finishrow=" + settings_.finishingChange.substr(0, static_cast<std::size_t>(stage_)) +
            kCrLf;
    if (!inheriting_ && settings_.method == "stedman" && !splicing_ && settings_.stedmanStart > 1) {
        std::string phrase(
            kStedmanStarts[static_cast<std::size_t>(std::clamp(settings_.stedmanStart, 1, 6))]
                .phrase);
        phrase[0] = static_cast<char>(phrase[0] - 'a' + 'A');
        stedman = phrase + kCrLf;
    }
    if (parts_ > 1 && !writesEveryPart() &&
        !(settings_.partEndRule == PartEndRule::FixBells &&
          settings_.fixedBells[static_cast<std::size_t>(stage_ - 1)]))
        obs = std::string("obs=part") + kCrLf;
    // Ringing stops at the maximum length of the options, 6000 unless the user raises it;
    // a longer touch says how long it is.
    if (c.length > 6000) length = "MaxChanges=" + std::to_string(c.length) + kCrLf;
    const std::string generated = std::string("; Composition Generated by Tollmarch Version ") +
                                  TOLLMARCH_VERSION + " on " + std::string(date) + kCrLf;

    if (inheriting_) {
        // After an inherited opening the composition's own text comes first, for its stage,
        // methods, definitions and settings as the search read them; its calling does not
        // come along, as the generated calling covers the whole touch, the opening included.
        std::string text = splicedText() ? inheritedDefinitions_ : inheritedUnspliced_;
        if (splicedPrefix()) {
            // The class goes in front with it, unless the text names one (a second class
            // word is not read).
            const std::string cls =
                inheritedClassNamed_ && inheritedSpliced_ ? std::string() : commonClassName();
            text = "Spliced " + (cls.empty() ? std::string() : cls + " ") + text;
        }
        if (text.size() < 2 || text.substr(text.size() - 2) != kCrLf) text += kCrLf;
        // The reader counts a spliced composition's courses as stage - 1 leads unless told
        // otherwise; the search counted the inherited method's (Stedman's fourteen sixes).
        std::string inheritedLpc;
        if (splicedText() && !inheritedLpcGiven_ && leadsInCourse_ != stage_ - 1)
            inheritedLpc = "lpc=" + std::to_string(leadsInCourse_) + kCrLf;
        return text + calling + inheritedLpc + finishRow + stedman + obs + length + c.analysisText +
               generated;
    }
    return titleLine() + calling + kCrLf + lpc + startRow + finishRow + stedman + obs + length +
           c.analysisText + generated;
}

// Whether the reader can ring a touch's text back. A multi-part touch by half-lead numbers
// may end its parts inside a lead, which its first part cannot tell (below). A touch that
// finishes at a row other than rounds may pass rounds at a lead end, which its text cannot
// always tell (see callingEveryLeadEnd and layOutColumns). And the reader holds
// at most kMaxWords words and kMaxCalls calls (a call list entry for each call and each
// line's end): a long touch written lead end by lead end (a 33,648-change touch of Plain Bob
// Major takes some 1,060 words) can need more. A text long enough that it might is read by a
// reader of its own, which says whether any of its tables overflowed.
bool GeneratorRun::textRingsBack(const GeneratedComposition& c) const {
    // A multi-part touch written as its first part under half-lead numbers: the reader counts
    // half leads from 1 again at each part end, as at a lead head, so a part that ends at a
    // half-lead end cannot be repeated from the text (the search counted on through the lead).
    if (parts_ > 1 && !writesEveryPart() && byLeadNumber_ && halfLeadMode_ &&
        lastHalfLeadNumber(c.calls) % 2 != 0)
        return false;
    // Most texts are far too short to come near, and are cleared from a bound on their words:
    // a line holds its calls and a row, and lines end at calls, at course ends in a long run
    // of plain leads and at part ends; a spliced touch adds its methods, a few words a lead
    // at most (a name in full); the title, the settings and the analysis take some tens of
    // words, and an inherited text up to a word for every two of its characters.
    const std::size_t whole = writesEveryPart() ? static_cast<std::size_t>(parts_) : 1;
    const std::size_t leadEnds = c.calls.size() / 2 * whole;
    const std::size_t lines = static_cast<std::size_t>(c.callCount) + 2 * whole +
                              leadEnds / static_cast<std::size_t>(std::max(leadsInCourse_, 1));
    const std::size_t mostWords = static_cast<std::size_t>(c.callCount) + 2 * lines +
                                  (splicedText() ? 6 * leadEnds : 0) + 300 +
                                  settings_.inheritedText.size() / 2;
    const bool shortText = mostWords <= static_cast<std::size_t>(kMaxCalls / 2);
    if (shortText && !finishDiffers_) return true;
    bool readable = true;
    const std::string text = compositionTextOf(c, "01/01/00", &readable);
    if (!readable) return false;
    if (shortText) return true;
    CompositionModel model;
    RecordingErrorSink sink;
    ErrorReporter errors(sink);
    Parser reader(model, tables_, coreSettings_, errors);
    reader.parseComposition(text);
    for (const RecordingErrorSink::Shown& shown : sink.shown)
        if (shown.message.rfind("Too many", 0) == 0) return false;
    return true;
}

std::string GeneratorRun::saveAllText(std::string_view date) const {
    const std::string bar(20, '=');
    std::string out = std::string("Compositions Generated by Tollmarch Version ") +
                      TOLLMARCH_VERSION + " on " + std::string(date) + kCrLf + kCrLf;
    for (std::size_t i = 1; i <= solutions.size(); ++i)
        out += bar + "Composition " + std::to_string(i) + bar + kCrLf +
               compositionText(static_cast<int>(i), date) + kCrLf;
    out += bar + "End of Compositions" + bar + kCrLf + kCrLf;
    return out;
}

} // namespace tollmarch
