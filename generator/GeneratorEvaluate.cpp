// What the generator does with a touch that comes round: measure it (combination roll-ups,
// user rows, music, method balance, split tenors), decide by the chosen criterion whether
// it is listed, write its listing line and analysis, and try it started at each of its
// other lead heads.
#include "generator/GeneratorRun.h"

#include "core/LookupTables.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace tollmarch {

using namespace std::string_view_literals;

namespace {

// " 12": a number with one blank before it, as the listing and the analysis write them,
// appended in place.
void addSpaced(std::string& s, long long n) {
    char digits[24];
    digits[0] = ' ';
    const auto end = std::to_chars(digits + 1, digits + sizeof digits, n).ptr;
    s.append(digits, static_cast<std::size_t>(end - digits));
}

// The same as a text of its own.
std::string spaced(long long n) {
    std::string s;
    addSpaced(s, n);
    return s;
}

std::string lastChars(const std::string& s, std::size_t n) {
    return s.size() <= n ? s : s.substr(s.size() - n);
}

} // namespace

std::string GeneratorRun::criterionPanel() const {
    switch (settings_.criterion) {
    case Criterion::MinimumCRUs:
    case Criterion::IncreasingCRUs:
    case Criterion::BestMethodBalance:
        return "CRUs" + spaced(bestCRUs_);
    case Criterion::IncreasingUserRows:
    case Criterion::MinimumUserRows:
        return "User" + spaced(bestUserRows_);
    case Criterion::IncreasingCRUsAndUserRows:
        return "U+C" + spaced(bestCombined_);
    case Criterion::MinimiseSplitTenors:
        return {};
    }
    return {};
}

std::array<std::pair<int, int>, 3> GeneratorRun::cruRanges() const {
    const int R = rows_ - 1;
    return {{{R - 287, R - 240}, {R - 167, R - 120}, {R - 47, R}}};
}

GeneratorRun::Evaluation GeneratorRun::evaluateTouch(int splitLeads, bool live) {
    Evaluation ev;
    const GeneratorSettings& s = settings_;
    // Only a few rows are looked at (the roll-ups, the user rows, the named rows), so the
    // touch the search holds is read where it is kept rather than written out whole.
    const std::vector<std::uint32_t>& snap =
        live ? rowState_ : snapshot_[static_cast<std::size_t>(snapshotColumn_)];
    const bool heldToo = live && leadProofsOn_;
    const auto present = [this, &snap, heldToo](int index) {
        const auto i = static_cast<std::size_t>(index);
        if ((snap[i] & rowbits::kPresent) != 0) return true;
        if (!heldToo) return false;
        return askedRow_[i] != 0 ? heldAsked_[i] == askedTouch_ : heldInLeads(index) != 0;
    };
    const int p = parts_;
    const std::string& splices = work_.splices;
    // A spliced touch is written with a method letter for each lead (or half lead), and a
    // composition holds at most kMaxSplices of them: a touch that needs more could not be
    // read back from its text, so it is not listed (nor are its rotations, which need as
    // many), and no failure is counted, as for a touch that leaves a method unused.
    if (splicedText()) {
        const std::size_t letters = writesEveryPart() ? work_.wholeSplices.size() : splices.size();
        if (letters > static_cast<std::size_t>(kMaxSplices)) {
            ev.writable = false;
            return ev;
        }
    }

    // Method balance: the changes rung of each method (the leads of each letter), and the
    // changes of method.
    int balance = 0, methodChanges = 0;
    if (splicing_ && !splices.empty()) {
        // A touch written out whole is counted from its whole letters, as its parts need not
        // hold the same (a Stedman six can run across a part end); any other from its first
        // part's, once for each part.
        const bool whole = writesEveryPart();
        const std::string& letters = whole ? work_.wholeSplices : splices;
        const int times = whole ? 1 : p;
        const int a = halfLeadMode_ ? 2 : 1;
        std::map<int, int> counts;
        for (int r = lowestCopy_; r <= kLastMethodRecord; ++r)
            if (copies_[r].generatorInUse) counts[r] = 0;
        const auto recordFor = [this](char letter) {
            for (int r = kLastMethodRecord; r >= lowestCopy_; --r)
                if (copies_[r].generatorInUse && !copies_[r].abbreviation.empty() &&
                    copies_[r].abbreviation[0] == letter)
                    return r;
            return 0;
        };
        // A lead of a method with a start of its own in the lead (Stedman's three rows into
        // a six) begins there when the method comes in, as the reader rings it: at the start
        // of the touch, and after a lead of another method (in each part when the part ends
        // in another method than it starts with).
        const auto shortBy = [&](std::size_t i, int r) {
            // An opening that starts with a call rings it as its first lead.
            if (i == 0 && openingCallLead_ > 0) return copies_[r].leadLength - openingCallLead_;
            if (a != 1) return 0;
            const int offset = copies_[r].startOffset;
            if (offset == 0) return 0;
            if (i > 0) return letters[i] != letters[i - 1] ? offset * times : 0;
            return offset * (1 + (letters.back() != letters.front() ? times - 1 : 0));
        };
        int sum = 0;
        for (std::size_t i = 0; i + 1 < letters.size(); ++i) {
            const int r = recordFor(letters[i]);
            if (r == 0) continue;
            const int changes = copies_[r].leadLength * times / a - shortBy(i, r);
            counts[r] += changes;
            sum += changes;
        }
        if (const int r = recordFor(letters.back()); r != 0) counts[r] += rowsRung_ - sum;
        int most = 0, fewest = 0;
        bool first = true;
        for (const auto& [record, count] : counts) {
            if (count == 0) {
                // A selected method that is never rung: dropped without counting a failure.
                ev.allMethodsUsed = false;
                return ev;
            }
            most = first ? count : std::max(most, count);
            fewest = first ? count : std::min(fewest, count);
            first = false;
        }
        balance = most - fewest;
        for (std::size_t i = 1; i < letters.size(); ++i)
            if (letters[i] != letters[i - 1]) ++methodChanges;
        methodChanges *= times;
        if (times > 1 && letters.back() != letters.front()) methodChanges += times - 1;
    }

    // Combination roll-ups: the 144 rows with the back bells in rounds and two of 4, 5, 6 just
    // before them lie in three ranges of indexes below rounds.
    // A touch held partly in the tables counts those of its bodies there, and reads the rest
    // from the row states (a true touch holds no row twice).
    int crus = heldToo ? heldCrus_ : 0;
    for (const auto& [lo, hi] : cruRanges())
        for (int i = lo; i <= hi; ++i)
            crus +=
                heldToo ? (snap[static_cast<std::size_t>(i)] & rowbits::kPresent) != 0 : present(i);

    // User rows.
    int userTotal = 0;
    std::string userBlock;
    bool anyUserText = false;
    for (int j = 0; j < kRowsEndingTexts; ++j) {
        const auto& range = userEndRanges_[static_cast<std::size_t>(j)];
        if (!range) continue;
        int c = 0;
        for (int i = range->first; i <= range->second; ++i)
            if (present(i)) ++c;
        anyUserText = true;
        const UserRowText& u = s.rowsEnding[static_cast<std::size_t>(j)];
        if (u.count) userTotal += c;
        userBlock += ";" + lastChars("   " + spaced(c) + "x", 5) + " " +
                     lastChars("???????" + u.text, static_cast<std::size_t>(stage_)) + "\r\n";
    }
    for (int j = 0; j < kRowsBeginningTexts; ++j) {
        if (!userBeginGiven_[static_cast<std::size_t>(j)]) continue;
        int c = 0;
        for (const int i : userBeginRows_[static_cast<std::size_t>(j)])
            if (present(i)) ++c;
        anyUserText = true;
        const UserRowText& u = s.rowsBeginning[static_cast<std::size_t>(j)];
        if (u.count) userTotal += c;
        userBlock += ";" + lastChars("    " + spaced(c) + "x", 5) + " " +
                     (u.text + "???????").substr(0, static_cast<std::size_t>(stage_)) + "\r\n";
    }
    if (anyUserText) userBlock += "\r\n";
    bestUserRows_ = std::max(bestUserRows_, userTotal);
    bestCombined_ = std::max(bestCombined_, userTotal + crus);

    // Length.
    bool pass = true;
    if (s.increasingLengths && rowsRung_ < longestAccepted_) pass = false;
    if (s.lengths == LengthParity::Odd && rowsRung_ % 2 == 0) pass = false;
    if (s.lengths == LengthParity::Even && rowsRung_ % 2 != 0) pass = false;
    if (!s.snapFinish && leadLength_ > 0 && rowsRung_ % leadLength_ != 0) pass = false;

    // Music.
    const MusicalRowIndexes& music = kMusicalRowIndexes[static_cast<std::size_t>(stage_ - 6)];
    std::string letters, names;
    const bool queens = present(music.queens), tittums = present(music.tittums),
               whittingtons = present(music.whittingtons), backRounds = present(0);
    if (queens) letters += "Q"sv, names += "Queens "sv;
    if (tittums) letters += "T"sv, names += "Tittums "sv;
    if (whittingtons) letters += "W"sv, names += "Whittingtons "sv;
    if (backRounds) letters += "B"sv, names += "Back Rounds"sv;
    if ((s.requireQueens && !queens) || (s.requireTittums && !tittums) ||
        (s.requireWhittingtons && !whittingtons) || (s.requireBackRounds && !backRounds))
        pass = false;

    // The criterion.
    const int spread = s.criterionSpread;
    switch (s.criterion) {
    case Criterion::MinimumCRUs:
        pass = pass && crus + spread >= s.criterionLimit;
        break;
    case Criterion::IncreasingCRUs:
        pass = pass && crus + spread >= bestCRUs_;
        break;
    case Criterion::IncreasingUserRows:
        pass = pass && userTotal + spread >= bestUserRows_;
        break;
    case Criterion::IncreasingCRUsAndUserRows:
        pass = pass && userTotal + crus + spread == bestCombined_;
        break;
    case Criterion::MinimumUserRows:
        pass = pass && userTotal + spread >= s.criterionLimit;
        break;
    case Criterion::MinimiseSplitTenors:
        pass = pass && splitLeads <= fewestSplitLeads_;
        break;
    case Criterion::BestMethodBalance:
        pass = pass && balance <= bestBalance_;
        break;
    }
    if (!pass) {
        countFailure();
        return ev;
    }

    const int number = static_cast<int>(solutions.size()) + 1;
    GeneratedComposition c;
    c.length = rowsRung_;
    c.callCount = touchCalls_;
    c.crus = crus;
    c.userRows = userTotal;
    c.splitLeads = splitLeads * p;
    c.balance = balance;
    c.methodChanges = methodChanges;
    c.music = letters;
    c.calls = work_.calls;
    c.splices = work_.splices;
    c.wholeSplices = work_.wholeSplices;
    c.leadHeadRows = work_.leadHeadRows;
    c.leadHeadRows.resize(work_.calls.size() / 2 + 1, -1);
    c.observationPlaces = work_.observationPlaces;

    const bool showSplit = stage_ == 8 && !halfLeadMode_ && splitLeads >= 1;
    std::string& a = c.analysisText;
    a.reserve(64 + userBlock.size() + names.size());
    if (shownStartOffset_ != 0) {
        if (settings_.start == StartKind::Snap) {
            a += "Snap Start\r\n"sv;
        } else {
            a += "Start="sv;
            a += std::to_string(shownStartOffset_);
            a += "\r\n"sv;
        }
    }
    a += ';';
    addSpaced(a, rowsRung_);
    a += " Changes"sv;
    if (p > 1) {
        addSpaced(a, p);
        a += " Parts"sv;
    }
    addSpaced(a, crus);
    a += "cru \r\n"sv;
    if (!names.empty()) {
        a += "; "sv;
        a += names;
        a += "\r\n"sv;
    }
    a += userBlock;
    if (userTotal >= 1) {
        a += ';';
        addSpaced(a, userTotal);
        a += userTotal == 1 ? " Total User Row\r\n"sv : " Total User Rows\r\n"sv;
    }
    if (showSplit) {
        const int k = splitLeads * p;
        a += ';';
        addSpaced(a, k);
        a += k == 1 ? " Lead with Split Tenors\r\n"sv : " Leads with Split Tenors\r\n"sv;
        if (openingRung_ || inheriting_) a += "; in generated section.\r\n"sv;
    }
    if (splicing_ && splices.size() >= 2) {
        a += ';';
        addSpaced(a, methodChanges);
        a += methodChanges == 1 ? " Change of Method\r\n"sv : " Changes of Method\r\n"sv;
    }

    std::string& line = c.listingLine;
    line.reserve(48);
    line += std::to_string(number);
    line += ')';
    addSpaced(line, rowsRung_);
    line += "ch"sv;
    addSpaced(line, touchCalls_);
    line += "cls"sv;
    addSpaced(line, crus);
    line += "cru"sv;
    if (userTotal >= 1) {
        addSpaced(line, userTotal);
        line += "usr "sv;
    }
    line += letters;
    if (showSplit) {
        addSpaced(line, splitLeads * p);
        line += "sp"sv;
    }
    if (splicing_) {
        addSpaced(line, balance);
        line += "bal"sv;
        if (splices.size() >= 2) {
            addSpaced(line, methodChanges);
            line += "com"sv;
        }
    }

    // A touch whose text cannot tell it, or holds more words or calls than a composition
    // can, could not be rung back from it: it is not listed (nor are its rotations), and, as
    // for a touch with too many splices, no failure is counted.
    if (!textRingsBack(c)) {
        ev.writable = false;
        return ev;
    }

    // Listed.
    ev.accepted = true;
    longestAccepted_ = std::max(longestAccepted_, rowsRung_);
    if (s.lockSplicesEvery) lockSplices_ = number % *s.lockSplicesEvery == 0;
    bestCRUs_ = std::max(bestCRUs_, crus);
    fewestSplitLeads_ = std::min(fewestSplitLeads_, splitLeads);
    bestBalance_ = std::min(bestBalance_, balance);
    if (s.optimiserStop && number == *s.optimiserStop) optimised_ = false;
    if (s.criterion != Criterion::MinimiseSplitTenors) criterionShown_ = criterionPanel();

    solutions.push_back(std::move(c));
    if (listener) listener->compositionListed(number, solutions.back(), criterionShown_);
    if ((s.stopCondition == StopCondition::Solutions && number == solutionsWanted_) ||
        number == kMaxSolutions)
        stopRequested.store(true, std::memory_order_relaxed);
    return ev;
}

// The touch started at each of its other lead heads: the rows are the same rows transposed
// so that the new start is rounds, so truth stands and only the marks that depend on where
// rows fall (crossed tenors at backstroke, excluded rows, split tenors at lead ends, the part
// end) have to be tested again.
void GeneratorRun::tryRotations() {
    int b = snapshotColumn_;
    int c = 1 - b;
    const int d = static_cast<int>(callString_.size() / 2);
    StoredTouch& w = work_;
    const std::size_t pairs = w.calls.size() / 2;
    if (pairs < 2) return;
    // A part end that moves the observation bell makes the later parts call relative to
    // another bell; started elsewhere, the first part would mix calls of both.
    if (parts_ > 1 && columnHeadings_ && !byLeadNumber_) {
        const std::string partEnd = leadHeadText(static_cast<int>(pairs));
        if (partEnd.empty() || partEnd.back() != static_cast<char>('0' + stage_)) return;
    }
    w.leadHeadRows.assign(static_cast<std::size_t>(d) + 1, -1);
    for (int k = 1; k <= d; ++k) w.leadHeadRows[static_cast<std::size_t>(k)] = leadHeadRowAt(k);
    for (int j = 1; j <= rowsRung_; ++j)
        rowList_[static_cast<std::size_t>(b)][static_cast<std::size_t>(j)] =
            rungRows_[static_cast<std::size_t>(j)];

    for (std::size_t i = 1; i < pairs && !stopRequested.load(std::memory_order_relaxed); ++i) {
        std::rotate(w.calls.begin(), w.calls.begin() + 2, w.calls.end());
        if (!w.splices.empty())
            std::rotate(w.splices.begin(), w.splices.begin() + 1, w.splices.end());
        if (!w.wholeSplices.empty())
            std::rotate(w.wholeSplices.begin(), w.wholeSplices.begin() + 1, w.wholeSplices.end());
        if (w.observationPlaces.size() > 2)
            std::rotate(w.observationPlaces.begin() + 1, w.observationPlaces.begin() + 2,
                        w.observationPlaces.end());
        const int start = w.leadHeadRows[1];
        std::rotate(w.leadHeadRows.begin() + 1, w.leadHeadRows.begin() + 2, w.leadHeadRows.end());
        const char startMark = w.calls[w.calls.size() - 2];
        if (startMark != 'B' && startMark != 'S' && startMark != 'P') continue;
        if (start < 0) continue;
        const std::string_view f = st_->rowText(start);
        // Under column headings the calls name the observation bell's positions and the
        // lead numbers of its courses: a rotation must start at a course end, where the
        // observation bell is home (not at a part end that moves it).
        if (columnHeadings_ && !byLeadNumber_ && f.back() != static_cast<char>('0' + stage_))
            continue;
        if (columnHeadings_ && byLeadNumber_ && static_cast<int>(i) % leadsInCourse_ != 0) continue;

        // Each bell becomes its place in the new start.
        std::array<char, 10> place{};
        for (int k = 0; k < stage_; ++k)
            place[static_cast<std::size_t>(f[static_cast<std::size_t>(k)] - '0')] =
                static_cast<char>('1' + k);
        const auto transpose = [&](std::string& row) {
            for (char& ch : row)
                if (ch >= '1' && ch <= '8') ch = place[static_cast<std::size_t>(ch - '0')];
        };
        std::string row;
        for (int& lh : w.leadHeadRows) {
            if (lh < 0) continue;
            row.assign(st_->rowText(lh));
            transpose(row);
            lh = rowIndexOf(row);
        }
        const int partEndRow = w.leadHeadRows[pairs];
        const std::string partEnd(partEndRow < 0 ? std::string_view() : st_->rowText(partEndRow));

        std::vector<std::uint32_t>& from = snapshot_[static_cast<std::size_t>(b)];
        std::vector<std::uint32_t>& to = snapshot_[static_cast<std::size_t>(c)];
        to = staticRowState_;
        bool failed = false;
        int split = 0;
        for (int j = 1; j <= rowsRung_; ++j) {
            const int index = rowList_[static_cast<std::size_t>(b)][static_cast<std::size_t>(j)];
            const std::uint32_t bits = from[static_cast<std::size_t>(index)] & rowbits::kPresent;
            row.assign(st_->rowText(index));
            transpose(row);
            const int moved = rowIndexOf(row);
            rowList_[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)] = moved;
            std::uint32_t& word = to[static_cast<std::size_t>(moved)];
            word |= bits;
            // The whole column is filled even when the rotation fails: the next rotation
            // starts from it.
            if (((word & rowbits::kNotAtBackstroke) && (word & rowbits::kRungAtBack)) ||
                (word & rowbits::kExcludedRow))
                failed = true;
            if ((bits & rowbits::kLeadEndRowMark) && stage_ == 8 &&
                tables_.tenorsTogetherFlag(moved) == '1')
                ++split;
        }
        if (split > splitLimit_) failed = true;
        snapshotColumn_ = c;
        if (parts_ > 1 && !rotatedPartEndPasses(partEnd)) failed = true;
        const std::size_t before = solutions.size();
        if (!failed) evaluateTouch(split, false);
        pump();
        std::swap(b, c);
        if (solutions.size() > before) {
            // The listed rotation keeps its texts; the working slot goes on rotating.
            if (before == 0) lockSplices_ = false;
            if (stopRequested.load(std::memory_order_relaxed)) return;
        }
    }
}

// A rotation's part end is tested against whole texts: it must begin with one of the
// starting texts and end with one of the ending texts.
bool GeneratorRun::rotatedPartEndPasses(std::string_view row) const {
    const GeneratorSettings& s = settings_;
    if (static_cast<int>(row.size()) != stage_) return false;
    if (s.partEndRule == PartEndRule::FixBells) {
        for (int bell = 1; bell <= stage_; ++bell)
            if (s.fixedBells[static_cast<std::size_t>(bell - 1)] &&
                row[static_cast<std::size_t>(bell - 1)] != '0' + bell)
                return false;
        return true;
    }
    if (!s.partEndsStarting[0].empty()) {
        bool any = false;
        for (const auto& t : s.partEndsStarting)
            if (!t.empty() && row.substr(0, t.size()) == t) any = true;
        if (!any) return false;
    }
    if (!s.partEndsEnding[0].empty()) {
        bool any = false;
        for (const auto& t : s.partEndsEnding)
            if (!t.empty() && t.size() <= row.size() && row.substr(row.size() - t.size()) == t)
                any = true;
        if (!any) return false;
    }
    return true;
}

} // namespace tollmarch
