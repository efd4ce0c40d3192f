#include "analysis/Analysis.h"

#include "core/LookupTables.h"
#include "core/Stage.h"

#include <array>
#include <functional>
#include <stdexcept>
#include <unordered_map>

namespace tollmarch {

namespace {

constexpr const char* kEol = "\r\n";

std::string plural(int n) {
    return n == 1 ? "" : "s";
}
std::string spaced(int n) {
    return " " + std::to_string(n);
}

std::string joinBells(std::string_view alphabet, const std::vector<int>& bells) {
    std::string out;
    for (int b : bells) out += alphabet[static_cast<std::size_t>(b - 1)];
    return out;
}

// The musical rows that are looked for on any stage.
std::string queens(int n, std::string_view alphabet) {
    std::vector<int> bells;
    for (int b = 1; b <= n; b += 2) bells.push_back(b);
    for (int b = 2; b <= n; b += 2) bells.push_back(b);
    return joinBells(alphabet, bells);
}

std::string tittums(int n, std::string_view alphabet) {
    const int h = n % 2 == 1 ? (n + 1) / 2 : n / 2;
    std::vector<int> bells;
    for (int b = 1; b <= h; ++b) {
        bells.push_back(b);
        if (b + h <= n) bells.push_back(b + h);
    }
    return joinBells(alphabet, bells);
}

std::string whittingtons(int n, std::string_view alphabet) {
    std::vector<int> bells{1, 2};
    for (int b = n % 2 == 0 ? n - 1 : n; b >= 3; b -= 2) bells.push_back(b);
    for (int b = 4; b <= n; b += 2) bells.push_back(b);
    return joinBells(alphabet, bells);
}

std::string backRounds(int n, std::string_view alphabet) {
    std::vector<int> bells;
    for (int b = n; b >= 1; --b) bells.push_back(b);
    return joinBells(alphabet, bells);
}

std::string titleLine(const TouchRecord& touch, const CompositionModel& model) {
    std::string line = "Musical Analysis for " + std::to_string(touch.touchLength) + " ";
    line += model.spliced ? std::string("Spliced ") : model.methodTitle + " ";
    std::string className = model.methodClassTitle;
    if (className.empty() && model.methods[model.currentMethod].methodClass != ClassNone)
        className = std::string(methodClassName(model.methods[model.currentMethod].methodClass));
    // A method without a class (Grandsire, Stedman) reads "Grandsire Triples", not with a
    // gap where the class would stand.
    if (!className.empty()) line += titleCase(className) + " ";
    line += titleCase(stageName(model.stage));
    return line + kEol;
}

std::string truthSection(const TouchRecord& touch, const CompositionModel& model) {
    std::string out;
    if (!touch.touchTrue) {
        out += std::string("Touch False") + kEol;
        out +=
            std::to_string(touch.falseRowCount) + " False Row" + plural(touch.falseRowCount) + kEol;
    } else if (model.roundBlocks > 0) {
        const int lo = touch.minOccurrences, hi = touch.maxOccurrences;
        out += "Contains" + spaced(lo) + " Complete True Block" + plural(lo) + kEol;
        if (hi != lo)
            out += "Contains" + spaced(hi - lo) + " Partial Block" + plural(hi - lo) + kEol;
        for (int k = 0; k <= 335; ++k) {
            const int count = touch.occurrenceHistogram[static_cast<std::size_t>(k)];
            if (count > 0)
                out +=
                    std::to_string(count) + " Rows Appear" + spaced(k) + " Time" + plural(k) + kEol;
        }
        out += "Rounds Appears" + spaced(model.roundBlocks) + " Time" + plural(model.roundBlocks) +
               kEol;
    } else {
        out += std::string("Touch True") + kEol;
    }
    return out;
}

std::string splicingSection(const CompositionModel& model, const TouchRecord& touch) {
    std::string out = std::string("Spliced Composition containing :-") + kEol;
    int methods = 0;
    for (int r = 1; r <= kLastMethodRecord; ++r) {
        const MethodRecord& m = model.methods[r];
        if (m.changesRung == 0) continue;
        ++methods;
        out += "     " + std::to_string(m.changesRung) + " " + titleCase(m.name) + kEol;
    }
    out += std::to_string(methods) + " different method" + plural(methods) + kEol;
    if (touch.methodChangeCount >= 1)
        out += std::to_string(touch.methodChangeCount) + " change" +
               plural(touch.methodChangeCount) + " of method" + kEol;
    return out;
}

std::string allTheWorkSection(const CompositionModel& model, const TouchRecord& touch) {
    const int n = model.stage;
    const std::string_view alphabet = bellAlphabet(n);
    const std::uint32_t full = (1u << n) - 1;
    std::string out = std::string("Splicing All the Work Analysis") + kEol;
    bool everyPositionEveryBell = true, everyPositionButTreble = true;
    bool anyMethod = false;
    for (int r = 1; r <= kLastMethodRecord; ++r) {
        const MethodRecord& m = model.methods[r];
        if (m.changesRung == 0) continue;
        anyMethod = true;
        out += "  " + titleCase(m.name) + kEol;
        bool anyLead = false;
        for (int b = 1; b <= n; ++b)
            anyLead = anyLead || touch.placeStart(0, b, r) != 0 || touch.placeStart(1, b, r) != 0;
        for (int b = 1; b <= n; ++b) {
            const std::uint32_t mask = touch.placeStart(0, b, r);
            if ((mask & full) != full) everyPositionEveryBell = false;
            if (b != 1 && (mask & (full - 1)) != (full - 1)) everyPositionButTreble = false;
        }
        if (!anyLead) {
            out += std::string("     No complete leads rung") + kEol;
            continue;
        }
        for (int b = 1; b <= n; ++b) {
            std::string line =
                b == 1   ? std::string("   Treble) ")
                : b == n ? std::string("    Tenor) ")
                         : std::string(11, ' ') + alphabet[static_cast<std::size_t>(b - 1)] + ") ";
            std::string positions;
            for (int p = 1; p <= n; ++p) {
                const char c = alphabet[static_cast<std::size_t>(p - 1)];
                if (touch.placeStart(0, b, r) & (1u << (p - 1)))
                    positions += std::string(1, c) + ",";
                if (model.halfLeadSpliced && (touch.placeStart(1, b, r) & (1u << (p - 1))))
                    positions += std::string(1, c) + "\u00BD,";
            }
            if (!positions.empty()) positions.pop_back();
            // The treble's line says nothing when it only leads (and at the half lead lies
            // at the back): a treble-dominated method.
            const std::string topHalf =
                std::string("1,") + alphabet[static_cast<std::size_t>(n - 1)] + "\u00BD";
            const auto endsWith = [&positions](std::string_view tail) {
                return positions.size() >= tail.size() &&
                       positions.compare(positions.size() - tail.size(), tail.size(), tail) == 0;
            };
            if (b == 1 && (endsWith("1") || endsWith(topHalf))) continue;
            out += line + positions + kEol;
        }
    }
    if (anyMethod && everyPositionEveryBell)
        out += std::string("All the Work including the Treble") + kEol;
    else if (anyMethod && everyPositionButTreble)
        out += std::string("All the Work") + kEol;
    return out;
}

std::string musicSection(const TouchRecord& touch, const CompositionModel& model) {
    const int n = model.stage;
    const std::string_view alphabet = bellAlphabet(n);
    const std::pair<const char*, std::string> patterns[] = {
        {"Queens on row", queens(n, alphabet)},
        {"Tittums on row", tittums(n, alphabet)},
        {"Whittingtons on row", whittingtons(n, alphabet)},
        {"Back rounds on row", backRounds(n, alphabet)},
    };
    // One pass over the touch: each row against the four named rows and, on even stages, a
    // backstroke row ending with the tenors reversed.
    std::array<std::vector<int>, 4> named;
    std::vector<int> reversedTenors;
    const bool even = n % 2 == 0;
    const std::string tail = even ? std::string{alphabet[static_cast<std::size_t>(n - 1)],
                                                alphabet[static_cast<std::size_t>(n - 2)]}
                                  : std::string();
    const auto width = static_cast<std::size_t>(n);
    const std::string_view rows = touch.rowData;
    const int last =
        n < 1 ? 0 : std::min(touch.touchLength, static_cast<int>(rows.size() / width) - 1);
    for (int r = 1; r <= last; ++r) {
        const std::string_view row = rows.substr(static_cast<std::size_t>(r) * width, width);
        for (std::size_t k = 0; k < named.size(); ++k) {
            const std::string& pattern = patterns[k].second;
            if (pattern.size() != width || row[0] != pattern[0] || row[1] != pattern[1]) continue;
            if (row == pattern) named[k].push_back(r);
        }
        if (even && r % 2 == 0 && row[width - 2] == tail[0] && row[width - 1] == tail[1])
            reversedTenors.push_back(r);
    }
    std::string out;
    for (std::size_t k = 0; k < named.size(); ++k)
        if (!named[k].empty()) out += patterns[k].first + rowList(named[k]) + kEol;
    if (!reversedTenors.empty()) {
        const int count = static_cast<int>(reversedTenors.size());
        out += std::to_string(count) + " row" + plural(count) + " with " + tail +
               "s at Backstroke on row" + plural(count) + " " + rowList(reversedTenors) + kEol;
    }
    return out;
}

std::string rollUpSection(const TouchRecord& touch, const CompositionModel& model) {
    if (touch.cruCount < 1) return {};
    const std::string_view alphabet = bellAlphabet(model.stage);
    const std::string back(alphabet.substr(6, static_cast<std::size_t>(model.stage) - 6));
    std::string out = std::to_string(touch.cruCount) + " Combination Roll Up" +
                      plural(touch.cruCount) + ", being :-" + kEol;
    static constexpr const char* kPairs[] = {"", "45", "46", "54", "", "56", "64", "65"};
    for (int c = 0; c <= 7; ++c) {
        const int count = touch.cruKindCount[static_cast<std::size_t>(c)];
        if (count < 1) continue;
        out += std::string("xxxx") + kPairs[c] + back + " on" + spaced(count) +
               (count == 1 ? " Row " : " Rows ") + touch.cruKindRows[static_cast<std::size_t>(c)] +
               kEol;
    }
    return out;
}

// Lead ends with the two tenors apart: neither coursing nor in the same dodging position.
std::string splitTenorSection(const TouchRecord& touch, const CompositionModel& model) {
    const int n = model.stage;
    if (n % 2 != 0 || n <= 6) return {};
    const std::string_view alphabet = bellAlphabet(n);
    std::vector<std::string_view> examined{touch.row(0)};
    for (int r : touch.leadEndRows) examined.push_back(touch.row(r));
    const char treble = alphabet[0];
    const char tenor = alphabet[static_cast<std::size_t>(n - 1)];
    const char second = alphabet[static_cast<std::size_t>(n - 2)];
    int split = 0;
    for (std::string_view row : examined) {
        if (row.empty() || row[0] != treble) return {};
        const int a = static_cast<int>(row.find(second)) + 1;
        const int b = static_cast<int>(row.find(tenor)) + 1;
        bool together = (a == 2 && b == 3) || (a == n - 1 && b == n);
        for (int i = 3; i <= n - 3; i += 2) together = together || (a == i && b == i + 2);
        for (int i = 2; i <= n - 2; i += 2) together = together || (a == i + 2 && b == i);
        if (!together) ++split;
    }
    if (split < 1) return {};
    return std::to_string(split) + " lead" + plural(split) + " with Split Tenors" + kEol;
}

std::string userRowSection(const TouchRecord& touch, const CompositionModel& model,
                           const Settings& settings) {
    const int n = model.stage;
    std::string lines;
    int total = 0;
    bool any = false;
    const auto fits = [n](const std::string& s) {
        return !s.empty() && static_cast<int>(s.size()) <= n;
    };
    const auto xs = [n](const std::string& s) {
        return std::string(static_cast<std::size_t>(n) - s.size(), 'x');
    };
    for (int t = 0; t < kUserRowCount; ++t) {
        const std::string& start = settings.UserRowStart[static_cast<std::size_t>(t)];
        const std::string& end = settings.UserRowEnd[static_cast<std::size_t>(t)];
        const auto beginsWith = [](std::string_view row, const std::string& s) {
            return row.substr(0, s.size()) == s;
        };
        const auto endsWith = [](std::string_view row, const std::string& s) {
            return row.size() >= s.size() && row.substr(row.size() - s.size()) == s;
        };
        if (settings.UserRowWrap[static_cast<std::size_t>(t)]) {
            if (!fits(start) || !fits(end)) continue;
            std::string matches;
            int count = 0;
            for (int r = 1; r <= touch.touchLength - 1; ++r) {
                if (endsWith(touch.row(r), end) && beginsWith(touch.row(r + 1), start)) {
                    matches += (count ? "," : "") + spaced(r) + "/" + std::to_string(r + 1);
                    ++count;
                }
            }
            lines += "Wraps " + xs(end) + end + " / " + start + xs(start) + " on" + spaced(count) +
                     " Row" + plural(count) + " " + matches + kEol;
            total += count;
            any = true;
            continue;
        }
        for (int which = 0; which < 2; ++which) {
            const std::string& pattern = which == 0 ? start : end;
            if (!fits(pattern)) continue;
            std::vector<int> rows;
            for (int r = 1; r <= touch.touchLength; ++r)
                if (which == 0 ? beginsWith(touch.row(r), pattern)
                               : endsWith(touch.row(r), pattern))
                    rows.push_back(r);
            const int count = static_cast<int>(rows.size());
            const std::string label = which == 0 ? pattern + xs(pattern) : xs(pattern) + pattern;
            lines +=
                label + " on" + spaced(count) + " Row" + plural(count) + " " + rowList(rows) + kEol;
            total += count;
            any = true;
        }
    }
    if (!any) return {};
    return std::to_string(total) + " User Rows, being :-" + kEol + lines;
}

std::string falseRowSection(const TouchRecord& touch) {
    if (touch.falseRowCount > 10000) return "Too Many False Rows for Analysis";
    std::vector<int> rows;
    for (int r = 1; r <= touch.touchLength; ++r)
        if (touch.falseMark[static_cast<std::size_t>(r)]) rows.push_back(r);
    std::string out = std::to_string(touch.falseRowCount) + " Rows with Falseness, being :-" +
                      kEol + rowList(rows);
    // How the touch is false, not only where: each repeated row with the places it came.
    // Like the list, the last line has no line end.
    for (const FalseRowGroup& group : falseRowGroups(touch)) out += kEol + falseRowGroupLine(group);
    return out;
}

bool isFalse(const TouchRecord& touch, int row) {
    return row >= 1 && row <= touch.touchLength &&
           static_cast<std::size_t>(row) < touch.falseMark.size() &&
           touch.falseMark[static_cast<std::size_t>(row)] != 0;
}

} // namespace

std::string rowList(const std::vector<int>& rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "," : "") + spaced(rows[i]);
    return out;
}

std::vector<FalseRowGroup> falseRowGroups(const TouchRecord& touch) {
    std::vector<FalseRowGroup> groups;
    if (touch.touchTrue) return groups;
    // Only false rows are gathered, so a touch with few of them costs little beyond one pass
    // over the marks.
    std::unordered_map<std::string_view, std::size_t> groupOf;
    for (int r = 1; r <= touch.touchLength; ++r) {
        if (!isFalse(touch, r)) continue;
        const std::string_view row = touch.row(r);
        const auto [it, added] = groupOf.try_emplace(row, groups.size());
        if (added) groups.push_back({std::string(row), {}});
        groups[it->second].rows.push_back(r);
    }
    // A mark without a twin cannot come from the truth check, but a group of one would say
    // nothing.
    std::erase_if(groups, [](const FalseRowGroup& g) { return g.rows.size() < 2; });
    return groups;
}

std::vector<int> twinRows(const TouchRecord& touch, int row) {
    std::vector<int> rows;
    if (!isFalse(touch, row)) return rows;
    const std::string_view bells = touch.row(row);
    for (int r = 1; r <= touch.touchLength; ++r)
        if (touch.row(r) == bells) rows.push_back(r);
    return rows;
}

std::string falseRowGroupLine(const FalseRowGroup& group) {
    std::string line = "Row " + group.row + " rung at ";
    for (std::size_t i = 0; i < group.rows.size(); ++i)
        line += (i ? ", " : "") + std::to_string(group.rows[i]);
    return line;
}

AnalysisReport buildAnalysis(const TouchRecord& touch, const CompositionModel& model,
                             const Settings& settings) {
    AnalysisReport report;
    if (touch.touchLength == 0) return report;
    report.falseTouch = !touch.touchTrue;
    try {
        std::string& out = report.text;
        out += titleLine(touch, model);
        out += truthSection(touch, model);
        if (touch.stopRinging && !touch.cameRound) {
            out += std::string("Touch not completed - does not end with rounds") + kEol;
            out += "Stopped after" + spaced(model.maxChanges) + " Changes" + kEol;
        }
        const int parts = touch.partNumber == 0 ? 1 : touch.partNumber;
        out += std::to_string(parts) + " Part Composition" + kEol;
        out += std::to_string(touch.callTotal) + " Call" + plural(touch.callTotal) + kEol;
        if (touch.notesDropped() > 0)
            out += std::to_string(touch.notesDropped()) + " note" + plural(touch.notesDropped()) +
                   " left out of the output: no more than " + std::to_string(kMaxNotes) +
                   " of one kind are kept" + kEol;
        if (model.spliced && settings.AnalyseSplicing) out += splicingSection(model, touch);
        if (model.spliced && settings.AnalyseAllTheWork) out += allTheWorkSection(model, touch);
        if (settings.AnalyseMusic) out += musicSection(touch, model);
        if (settings.AnalyseCRUs) out += rollUpSection(touch, model);
        if (settings.AnalyseSplitTenors) out += splitTenorSection(touch, model);
        if (settings.AnalyseUserRows) out += userRowSection(touch, model, settings);
        if (settings.AnalyseFalseRows && !touch.touchTrue) out += falseRowSection(touch);
    } catch (const std::exception&) {
        report.text = "Cannot Complete Analysis, Too many False Rows";
        report.falseTouch = true;
    }
    return report;
}

} // namespace tollmarch
