#include "generator/GeneratorSettings.h"

#include "core/Method.h"
#include "core/PermutationTables.h"
#include "core/Stage.h"
#include "language/ParserText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace tollmarch {

namespace {

constexpr std::string_view kBobPositionLetters = "BIFVMWH";

bool isYes(std::string_view v) {
    return v == "yes" || v == "on" || v == "true";
}
bool isNo(std::string_view v) {
    return v == "no" || v == "off" || v == "false";
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits at any of the separators, dropping empty pieces.
std::vector<std::string> splitWords(std::string_view s, std::string_view separators) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : s) {
        if (separators.find(c) != std::string_view::npos) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Method names joined by commas; each name lower-cased with its words single-spaced.
std::vector<std::string> splitNames(std::string_view s) {
    std::vector<std::string> names;
    for (const std::string& piece : splitWords(s, ",")) {
        std::string name;
        for (const std::string& w : splitWords(piece, " \t")) name += (name.empty() ? "" : " ") + w;
        if (!name.empty()) names.push_back(toLower(name));
    }
    return names;
}

std::optional<long long> wholeNumber(std::string_view s) {
    long long value = 0;
    if (s.empty()) return std::nullopt;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

bool methodExists(const std::string& name, int stage) {
    const auto& methods = builtInMethods();
    for (int k = 1; k <= kBuiltInMethodCount; ++k)
        if (methods[static_cast<std::size_t>(k)].name == name &&
            methods[static_cast<std::size_t>(k)].stage == stage)
            return true;
    return false;
}

const char* criterionKey(Criterion c) {
    switch (c) {
    case Criterion::MinimumCRUs:
        return "minimum-crus";
    case Criterion::IncreasingCRUs:
        return "increasing-crus";
    case Criterion::IncreasingUserRows:
        return "increasing-user-rows";
    case Criterion::IncreasingCRUsAndUserRows:
        return "increasing-crus-and-user-rows";
    case Criterion::MinimumUserRows:
        return "minimum-user-rows";
    case Criterion::MinimiseSplitTenors:
        return "minimise-split-tenors";
    case Criterion::BestMethodBalance:
        return "best-method-balance";
    }
    return "minimum-crus";
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

std::string leadList(const std::array<bool, kLeadNumberBoxes>& boxes) {
    std::string s;
    for (int k = 0; k < kLeadNumberBoxes; ++k)
        if (boxes[static_cast<std::size_t>(k)]) s += (s.empty() ? "" : " ") + std::to_string(k + 1);
    return s;
}

std::string optionalNumber(const std::optional<int>& v) {
    return v ? std::to_string(*v) : std::string("off");
}

std::string userRowValue(const UserRowText& u) {
    std::string s = u.text;
    if (u.count) s += " count";
    if (u.exclude) s += " exclude";
    return s;
}

} // namespace

std::string generatorStageName(int stage) {
    return stage >= 6 && stage <= 8 ? titleCase(stageName(stage)) : std::string();
}

std::vector<std::string> generatorMethodNames(int stage) {
    std::vector<std::string> names;
    const auto& methods = builtInMethods();
    for (int k = 1; k <= kBuiltInMethodCount; ++k) {
        const MethodRecord& m = methods[static_cast<std::size_t>(k)];
        if (m.stage == stage && std::find(names.begin(), names.end(), m.name) == names.end())
            names.push_back(m.name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return titleCase(a) < titleCase(b);
    });
    return names;
}

std::string defaultGeneratorMethod(int stage) {
    const auto names = generatorMethodNames(stage);
    return names.empty() ? std::string() : names.front();
}

std::vector<std::string> biasEntries(int leadEndTypes) {
    if (leadEndTypes == 2)
        return {"Plain, Bob",  "Plain, Single", "Bob, Plain",
                "Bob, Single", "Single, Bob",   "Single, Plain"};
    return {"Plain, Bob, Single",
            "Plain, Single, Bob",
            "Bob, Plain, Single",
            "Bob, Single, Plain",
            "Single, Bob, Plain",
            "Single, Plain, Bob",
            "Random"};
}

std::vector<int> totalsList(int parts, int stage, int leadLength, bool inheriting,
                            int changesPerLead) {
    std::vector<int> totals;
    if (parts <= 1) return totals;
    if (inheriting) {
        const int v = changesPerLead * parts;
        if (v <= 0) return totals;
        for (int t = v; t < 6001; t += v) totals.push_back(t);
    } else {
        const int step = leadLength * parts;
        if (step <= 0 || stage < 6 || stage > 8) return totals;
        for (int t = step; t <= rowCount(stage); t += step) totals.push_back(t);
    }
    return totals;
}

std::vector<SettingProblem> checkGeneratorSettings(const GeneratorSettings& s) {
    std::vector<SettingProblem> problems;
    const auto problem = [&problems](std::string key, std::string message) {
        problems.push_back({std::move(key), std::move(message)});
    };
    const auto range = [&problem](const char* key, long long v, long long lo, long long hi) {
        if (v < lo || v > hi)
            problem(key, "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    };
    if (s.stage < 6 || s.stage > 8) problem("stage", "must be Minor, Triples or Major");
    if (s.source == GeneratorSource::Options && s.stage >= 6 && s.stage <= 8 &&
        !methodExists(s.method, s.stage))
        problem("method", "no built-in method \"" + titleCase(s.method) + "\" on " +
                              generatorStageName(s.stage));
    range("changes-to-inherit", s.changesToInherit, 0, 6000);
    if (s.openingCalls.size() > 40 || filterOpeningCalls(s.openingCalls) != s.openingCalls)
        problem("opening-calls", "only p, b and s, at most 40");
    range("stedman-start", s.stedmanStart, 1, 6);
    if (s.startingChange.size() > 9) problem("starting-change", "at most 9 characters");
    if (s.finishingChange.size() > 9) problem("finishing-change", "at most 9 characters");
    range("place-notation-start", s.placeNotationStart, 1, 20);
    if (s.leadsPerCourse != 0) range("leads-per-course", s.leadsPerCourse, 1, 22);
    for (const char c : s.bobPositions)
        if (kBobPositionLetters.find(c) == std::string_view::npos)
            problem("bob-positions", std::string("unknown position '") + c + "'");
    for (const char c : s.singlePositions)
        if (kBobPositionLetters.find(c) == std::string_view::npos)
            problem("single-positions", std::string("unknown position '") + c + "'");
    if (s.leadEndTypes != 2 && s.leadEndTypes != 3) problem("lead-end-types", "must be 2 or 3");
    range("bias", s.bias, 1, s.leadEndTypes == 2 ? 6 : 7);
    if (s.bobsLimit) range("bobs-limit", *s.bobsLimit, 0, 999);
    if (s.singlesLimit) range("singles-limit", *s.singlesLimit, 0, 999);
    if (s.splitLeadLimit) range("split-leads-limit", *s.splitLeadLimit, 0, 9999);
    for (const SingleWindow& w : s.singleWindows) {
        range("single-windows", w.from, 0, 99999);
        range("single-windows", w.to, 0, 99999);
    }
    range("min-length", s.minLength, 0, 99999);
    range("max-length", s.maxLength, 0, 99999);
    range("parts", s.parts, 1, 8);
    range("total-length", s.totalLength, 0, 40320);
    if (s.changesPerLead < 2 || s.changesPerLead > 40 || s.changesPerLead % 2 != 0)
        problem("changes-per-lead", "must be one of 2, 4, .. 40");
    for (const auto& text : s.partEndsStarting)
        if (text.size() > 8) problem("part-ends-starting", "at most 8 bells each");
    for (const auto& text : s.partEndsEnding)
        if (text.size() > 8) problem("part-ends-ending", "at most 8 bells each");
    if (s.solutionsWanted < 1) problem("solutions", "must be at least 1");
    range("failures", s.failureLimit, 1, 9999999);
    for (const auto& u : s.rowsEnding)
        if (u.text.size() > 8) problem("rows-ending", "at most 8 characters");
    for (const auto& u : s.rowsBeginning)
        if (u.text.size() > 8) problem("rows-beginning", "at most 8 characters");
    range("limit", s.criterionLimit, 0, 999);
    range("spread", s.criterionSpread, 0, 999);
    range("optimiser-position", s.optimiserPosition, 1, 10);
    if (s.optimiserStop) range("optimiser-stop", *s.optimiserStop, 0, 500);
    if (static_cast<int>(s.splicedMethods.size()) > kMaxSplicedMethods)
        problem("spliced-methods", "at most 10 methods");
    const auto knownForStage = [&](const std::vector<std::string>& names, const char* key) {
        for (const auto& n : names)
            if (s.stage >= 6 && s.stage <= 8 && !methodExists(n, s.stage))
                problem(key, "no built-in method \"" + titleCase(n) + "\" on " +
                                 generatorStageName(s.stage));
    };
    knownForStage(s.splicedMethods, "spliced-methods");
    int blockEntries = 0;
    for (int b = 0; b < kSpliceBlocks; ++b) {
        const std::string key = "block-" + std::to_string(b + 1);
        knownForStage(s.blocks[static_cast<std::size_t>(b)], key.c_str());
        blockEntries += static_cast<int>(s.blocks[static_cast<std::size_t>(b)].size());
    }
    // The spliced-method list of a run holds 100 entries.
    if (blockEntries > 100) problem("block-1", "the six blocks hold at most 100 entries");
    range("change-method-every", s.changeMethodEvery, 1, 50);
    range("change-block-every", s.changeBlockEvery, 1, 100);
    if (s.lockSplicesEvery) range("lock-splices-every", *s.lockSplicesEvery, 1, 100);
    return problems;
}

// --- Window text rules -------------------------------------------------------------------------

std::string filterOpeningCalls(std::string_view typed) {
    std::string kept;
    for (const char c : typed)
        if ((c == 'p' || c == 'b' || c == 's') && kept.size() < 40) kept += c;
    return kept;
}

int solutionsFromText(std::string_view text, std::string& shown) {
    const auto v = numberValue(text);
    if (!v) {
        shown = "10";
        return 10;
    }
    const double rounded = roundHalfEven(*v);
    if (rounded > kMaxSolutions) {
        shown = std::to_string(kMaxSolutions);
        return kMaxSolutions;
    }
    shown = std::string(text);
    return static_cast<int>(rounded);
}

std::int64_t failureLimitFromText(std::string_view text, std::int64_t previous) {
    const auto v = numberValue(text);
    if (!v || !(*v > 0 && *v < 10000000)) return previous;
    return static_cast<std::int64_t>(roundHalfEven(*v));
}

int criterionLimitFromText(std::string_view text, int previous) {
    const auto v = numberValue(text);
    if (!v) return 0;
    const double r = roundHalfEven(*v);
    return r >= 0 && r <= 999 ? static_cast<int>(r) : previous;
}

int criterionSpreadFromText(std::string_view text, int previous) {
    const auto v = numberValue(text);
    if (!v) return 0;
    const double r = std::fabs(roundHalfEven(*v));
    return r <= 999 ? static_cast<int>(r) : previous;
}

int changesToInheritFromText(std::string_view text, int previous) {
    const auto v = numberValue(text);
    if (!v) return previous;
    return static_cast<int>(std::clamp(roundHalfEven(*v), 0.0, 6000.0));
}

int splitLeadLimitFromText(std::string_view text) {
    const auto v = numberValue(text);
    if (!v) return 9999;
    return static_cast<int>(std::clamp(roundHalfEven(*v), -1e9, 1e9));
}

int callLimitFromText(std::string_view text, int previous) {
    const auto v = numberValue(text);
    if (!v) return previous;
    return static_cast<int>(std::clamp(std::trunc(*v), -1e9, 1e9));
}

int singleWindowFromText(std::string_view text, bool isTo) {
    const auto v = numberValue(text);
    if (!v) return isTo ? 40320 : 0;
    return static_cast<int>(std::clamp(roundHalfEven(*v), -1e9, 1e9));
}

// --- The settings file ---------------------------------------------------------------------

namespace {

// A settings file may name a value by the record's own field name (minLength = 720) as well
// as by its file key (min-length = 720). The field names that are not simply the key written
// in camel case are listed with their key; the rest are turned into keys letter by letter.
// The four musical-row ticks and the single-window tick, which the file otherwise sets
// through "require" and "single-windows", have keys of their own for this.
struct FieldKey {
    std::string_view field;
    std::string_view key;
};
constexpr FieldKey kFieldKeys[] = {
    {"inheritedtext", "composition"},
    {"splitleadlimit", "split-leads-limit"},
    {"stopcondition", "stop"},
    {"solutionswanted", "solutions"},
    {"failurelimit", "failures"},
    {"allowrotations", "rotations"},
    {"criterionlimit", "limit"},
    {"criterionspread", "spread"},
    {"locksplicesuntillength", "lock-splices"},
};

std::string keyOfName(std::string_view name) {
    const std::string lower = toLower(name);
    // A key written in capitals (STAGE) or with hyphens is a file key; only a name that
    // starts in lower case and has capitals after is a field name in camel case.
    const bool camel =
        !name.empty() && std::islower(static_cast<unsigned char>(name.front())) && lower != name;
    if (!camel || lower.find('-') != std::string::npos) return lower;
    for (const FieldKey& f : kFieldKeys)
        if (lower == f.field) return std::string(f.key);
    std::string key;
    for (const char c : name) {
        if (std::isupper(static_cast<unsigned char>(c)) && !key.empty()) key += '-';
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

} // namespace

std::string readGeneratorSettings(std::string_view text, GeneratorSettings& s) {
    GeneratorSettings out = s;
    std::map<std::string, int> keyLine;
    bool compositionStarted = false;
    int endingCount = 0, beginningCount = 0;
    std::string error;

    const auto readLine = [&](int lineNumber, std::string_view key,
                              std::string_view rawValue) -> std::string {
        const std::string value(trim(rawValue));
        const std::string lower = toLower(value);
        const auto number = [&](long long lo, long long hi, auto& field) -> std::string {
            const auto v = wholeNumber(value);
            if (!v) return "\"" + value + "\" is not a whole number";
            if (*v < lo || *v > hi)
                return "must be from " + std::to_string(lo) + " to " + std::to_string(hi);
            field = static_cast<std::remove_reference_t<decltype(field)>>(*v);
            return {};
        };
        const auto yesNo = [&](bool& field) -> std::string {
            if (isYes(lower))
                field = true;
            else if (isNo(lower))
                field = false;
            else
                return "\"" + value + "\" is not yes or no";
            return {};
        };
        const auto optionalNumberIn = [&](long long lo, long long hi,
                                          std::optional<int>& field) -> std::string {
            if (isNo(lower)) {
                field.reset();
                return {};
            }
            int n = 0;
            if (auto e = number(lo, hi, n); !e.empty()) return e;
            field = n;
            return {};
        };
        const auto leads = [&](std::array<bool, kLeadNumberBoxes>& boxes) -> std::string {
            boxes.fill(false);
            if (lower == "none" || lower.empty()) return {};
            if (lower == "all") {
                boxes.fill(true);
                return {};
            }
            for (const std::string& w : splitWords(value, " ,\t")) {
                const auto v = wholeNumber(w);
                if (!v || *v < 1 || *v > kLeadNumberBoxes)
                    return "lead numbers are 1 to 22, not \"" + w + "\"";
                boxes[static_cast<std::size_t>(*v - 1)] = true;
            }
            return {};
        };
        const auto positions = [&](std::string& field, bool single) -> std::string {
            field.clear();
            if (lower == "none" || lower.empty()) return {};
            std::string letters = value;
            if (lower == "all") letters = std::string(kBobPositionLetters);
            for (char c : letters) {
                if (c == ' ' || c == ',' || c == '\t') continue;
                if (single && c == '3') c = 'I';
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                if (kBobPositionLetters.find(c) == std::string_view::npos)
                    return std::string("unknown calling position '") + c + "'";
                if (field.find(c) == std::string::npos) field += c;
            }
            return {};
        };
        const auto userRow = [&](UserRowText& u) -> std::string {
            const auto words = splitWords(value, " \t");
            u = UserRowText{};
            for (std::size_t i = 0; i < words.size(); ++i) {
                const std::string w = toLower(words[i]);
                if (i > 0 && w == "count")
                    u.count = true;
                else if (i > 0 && w == "exclude")
                    u.exclude = true;
                else if (i == 0)
                    u.text = words[i];
                else
                    return "\"" + words[i] + "\" is neither count nor exclude";
            }
            return {};
        };
        const auto bellTexts = [&](std::array<std::string, 3>& field) -> std::string {
            field = {};
            const auto words = splitWords(value, " ,\t");
            if (words.size() > 3) return "at most three alternatives";
            for (std::size_t i = 0; i < words.size(); ++i) field[i] = words[i];
            return {};
        };

        if (key == "source") {
            if (lower == "options")
                out.source = GeneratorSource::Options;
            else if (lower == "inherit")
                out.source = GeneratorSource::Inherit;
            else
                return "source is options or inherit";
        } else if (key == "composition") {
            // One line of the inherited composition per key, kept exactly as written.
            std::string line(rawValue);
            if (!line.empty() && line.front() == ' ') line.erase(0, 1);
            while (!line.empty() && line.back() == '\r') line.pop_back();
            if (!compositionStarted)
                out.inheritedText.clear();
            else
                out.inheritedText += "\r\n";
            compositionStarted = true;
            out.inheritedText += line;
        } else if (key == "changes-to-inherit") {
            return number(0, 6000, out.changesToInherit);
        } else if (key == "opening-calls") {
            if (filterOpeningCalls(value) != value)
                return "opening calls are p, b and s, at most 40";
            out.openingCalls = value;
        } else if (key == "stedman-start") {
            return number(1, 6, out.stedmanStart);
        } else if (key == "starting-change") {
            if (value.size() > 9) return "at most 9 characters";
            out.startingChange = value;
        } else if (key == "finishing-change") {
            if (value.size() > 9) return "at most 9 characters";
            out.finishingChange = value;
        } else if (key == "start") {
            if (lower == "standard")
                out.start = StartKind::Standard;
            else if (lower == "snap")
                out.start = StartKind::Snap;
            else if (lower == "place-notation")
                out.start = StartKind::PlaceNotation;
            else
                return "start is standard, snap or place-notation";
        } else if (key == "place-notation-start") {
            return number(1, 20, out.placeNotationStart);
        } else if (key == "stage") {
            int stage = stageFromName(value);
            if (const auto v = wholeNumber(value)) stage = static_cast<int>(*v);
            if (stage < 6 || stage > 8) return "stage is Minor, Triples or Major";
            out.stage = stage;
        } else if (key == "method") {
            const auto names = splitNames(value);
            if (names.size() != 1) return "one method name";
            out.method = names.front();
        } else if (key == "leads-per-course") {
            if (lower == "method")
                out.leadsPerCourse = 0;
            else
                return number(1, 22, out.leadsPerCourse);
        } else if (key == "calling") {
            if (lower == "position")
                out.calling = CallingStrategy::Position;
            else if (lower == "lead-number")
                out.calling = CallingStrategy::LeadNumber;
            else if (lower == "half-lead-number")
                out.calling = CallingStrategy::HalfLeadNumber;
            else
                return "calling is position, lead-number or half-lead-number";
        } else if (key == "bob-positions") {
            return positions(out.bobPositions, false);
        } else if (key == "single-positions") {
            return positions(out.singlePositions, true);
        } else if (key == "bob-leads") {
            return leads(out.bobLeads);
        } else if (key == "single-leads") {
            return leads(out.singleLeads);
        } else if (key == "lead-end-types") {
            return number(2, 3, out.leadEndTypes);
        } else if (key == "bias") {
            if (const auto v = wholeNumber(value)) {
                out.bias = static_cast<int>(*v);
            } else {
                // The entry's text, in either list, compared without regard to spaces or case.
                const auto squash = [](std::string_view t) {
                    std::string r;
                    for (const char c : t)
                        if (c != ' ')
                            r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    return r;
                };
                bool found = false;
                for (int types : {3, 2}) {
                    const auto entries = biasEntries(types);
                    for (std::size_t i = 0; i < entries.size() && !found; ++i) {
                        if (squash(entries[i]) == squash(value)) {
                            out.bias = static_cast<int>(i) + 1;
                            out.leadEndTypes = types;
                            found = true;
                        }
                    }
                    if (found) break;
                }
                if (!found) return "\"" + value + "\" is not an entry of the bias list";
            }
        } else if (key == "bobs-limit") {
            return optionalNumberIn(0, 999, out.bobsLimit);
        } else if (key == "singles-limit") {
            return optionalNumberIn(0, 999, out.singlesLimit);
        } else if (key == "split-leads-limit") {
            return optionalNumberIn(0, 9999, out.splitLeadLimit);
        } else if (key == "single-windows") {
            out.singleWindows = {};
            if (isNo(lower)) {
                out.singleTargeting = false;
                return {};
            }
            const auto windows = splitWords(value, " \t");
            if (windows.empty() || windows.size() > 2) return "one or two windows such as 100-200";
            for (std::size_t i = 0; i < windows.size(); ++i) {
                const auto dash = windows[i].find('-');
                const auto from = wholeNumber(std::string_view(windows[i]).substr(0, dash));
                const auto to = dash == std::string::npos
                                    ? std::optional<long long>()
                                    : wholeNumber(std::string_view(windows[i]).substr(dash + 1));
                if (!from || !to || *from < 0 || *to < 0 || *from > 99999 || *to > 99999)
                    return "a window is written from-to, such as 100-200";
                out.singleWindows[i] = {static_cast<int>(*from), static_cast<int>(*to)};
            }
            out.singleTargeting = true;
        } else if (key == "min-length") {
            return number(0, 99999, out.minLength);
        } else if (key == "max-length") {
            return number(0, 99999, out.maxLength);
        } else if (key == "parts") {
            return number(1, 8, out.parts);
        } else if (key == "total-length") {
            return number(0, 40320, out.totalLength);
        } else if (key == "changes-per-lead") {
            if (auto e = number(2, 40, out.changesPerLead); !e.empty()) return e;
            if (out.changesPerLead % 2 != 0) return "changes per lead is even";
        } else if (key == "part-end-rule") {
            if (lower == "fix-bells")
                out.partEndRule = PartEndRule::FixBells;
            else if (lower == "partial")
                out.partEndRule = PartEndRule::Partial;
            else
                return "part-end-rule is fix-bells or partial";
        } else if (key == "fixed-bells") {
            out.fixedBells.fill(false);
            if (lower != "none") {
                for (const std::string& w : splitWords(value, " ,\t")) {
                    const auto v = wholeNumber(w);
                    if (!v || *v < 1 || *v > 8) return "bells are 1 to 8, not \"" + w + "\"";
                    out.fixedBells[static_cast<std::size_t>(*v - 1)] = true;
                }
            }
        } else if (key == "part-ends-starting") {
            return bellTexts(out.partEndsStarting);
        } else if (key == "part-ends-ending") {
            return bellTexts(out.partEndsEnding);
        } else if (key == "stop") {
            if (lower == "solutions")
                out.stopCondition = StopCondition::Solutions;
            else if (lower == "failures")
                out.stopCondition = StopCondition::Failures;
            else
                return "stop is solutions or failures";
        } else if (key == "solutions") {
            return number(1, 1000000, out.solutionsWanted);
        } else if (key == "failures") {
            return number(1, 9999999, out.failureLimit);
        } else if (key == "rows-ending") {
            if (endingCount == 0) out.rowsEnding = {};
            if (endingCount >= kRowsEndingTexts) return "at most 8 rows-ending lines";
            if (auto e = userRow(out.rowsEnding[static_cast<std::size_t>(endingCount)]); !e.empty())
                return e;
            ++endingCount;
        } else if (key == "rows-beginning") {
            if (beginningCount == 0) out.rowsBeginning = {};
            if (beginningCount >= kRowsBeginningTexts) return "at most 2 rows-beginning lines";
            if (auto e = userRow(out.rowsBeginning[static_cast<std::size_t>(beginningCount)]);
                !e.empty())
                return e;
            ++beginningCount;
        } else if (key == "output") {
            if (lower == "column-headings")
                out.output = OutputFormat::ColumnHeadings;
            else if (lower == "all-part-ends")
                out.output = OutputFormat::AllPartEnds;
            else
                return "output is column-headings or all-part-ends";
        } else if (key == "full-splice-names") {
            return yesNo(out.fullSpliceNames);
        } else if (key == "increasing-lengths") {
            return yesNo(out.increasingLengths);
        } else if (key == "lengths") {
            if (lower == "all")
                out.lengths = LengthParity::All;
            else if (lower == "even")
                out.lengths = LengthParity::Even;
            else if (lower == "odd")
                out.lengths = LengthParity::Odd;
            else
                return "lengths is all, even or odd";
        } else if (key == "snap-finish") {
            return yesNo(out.snapFinish);
        } else if (key == "rotations") {
            return yesNo(out.allowRotations);
        } else if (key == "criterion") {
            bool found = false;
            for (int c = 0; c <= static_cast<int>(Criterion::BestMethodBalance); ++c) {
                if (lower == criterionKey(static_cast<Criterion>(c))) {
                    out.criterion = static_cast<Criterion>(c);
                    found = true;
                }
            }
            if (!found) return "\"" + value + "\" is not a criterion";
        } else if (key == "limit") {
            return number(0, 999, out.criterionLimit);
        } else if (key == "spread") {
            return number(0, 999, out.criterionSpread);
        } else if (key == "require") {
            out.requireQueens = out.requireTittums = out.requireWhittingtons =
                out.requireBackRounds = false;
            if (lower == "none") return {};
            for (const std::string& w : splitWords(lower, " ,\t")) {
                if (w == "queens")
                    out.requireQueens = true;
                else if (w == "tittums")
                    out.requireTittums = true;
                else if (w == "whittingtons")
                    out.requireWhittingtons = true;
                else if (w == "back-rounds")
                    out.requireBackRounds = true;
                else
                    return "\"" + w + "\" is not a musical row";
            }
        } else if (key == "require-queens") {
            return yesNo(out.requireQueens);
        } else if (key == "require-tittums") {
            return yesNo(out.requireTittums);
        } else if (key == "require-whittingtons") {
            return yesNo(out.requireWhittingtons);
        } else if (key == "require-back-rounds") {
            return yesNo(out.requireBackRounds);
        } else if (key == "single-targeting") {
            return yesNo(out.singleTargeting);
        } else if (key == "no-crossed-tenors") {
            return yesNo(out.noCrossedTenors);
        } else if (key == "optimised") {
            return yesNo(out.optimised);
        } else if (key == "optimiser-position") {
            return number(1, 10, out.optimiserPosition);
        } else if (key == "optimiser-stop") {
            return optionalNumberIn(0, 500, out.optimiserStop);
        } else if (key == "splicing") {
            return yesNo(out.splicing);
        } else if (key == "spliced-methods") {
            out.splicedMethods = lower == "none" ? std::vector<std::string>{} : splitNames(value);
            if (static_cast<int>(out.splicedMethods.size()) > kMaxSplicedMethods)
                return "at most 10 methods";
        } else if (key.size() == 7 && key.substr(0, 6) == "block-" && key[6] >= '1' &&
                   key[6] <= '6') {
            out.blocks[static_cast<std::size_t>(key[6] - '1')] =
                lower == "none" ? std::vector<std::string>{} : splitNames(value);
        } else if (key == "change-method-every") {
            return number(1, 50, out.changeMethodEvery);
        } else if (key == "change-block-every") {
            return number(1, 100, out.changeBlockEvery);
        } else if (key == "lock-splices") {
            return yesNo(out.lockSplicesUntilLength);
        } else if (key == "lock-splices-every") {
            return optionalNumberIn(1, 100, out.lockSplicesEvery);
        } else {
            return "unknown setting \"" + std::string(key) + "\"";
        }
        (void)lineNumber;
        return {};
    };

    // Lines end at LF, CR LF or a CR alone, as a composition's do: a CR inside a value (a user
    // row "2rt<CR>ends") would end a line of every text the value is written into.
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        const std::string_view content = trim(line);
        if (content.empty() || content.front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return "line " + std::to_string(lineNumber) + ": expected key = value";
        const std::string key = keyOfName(trim(line.substr(0, eq)));
        if (key != "composition" && key != "rows-ending" && key != "rows-beginning") {
            if (keyLine.contains(key))
                return "line " + std::to_string(lineNumber) + ": " + key + " is given twice";
        }
        keyLine[key] = lineNumber;
        if (std::string e = readLine(lineNumber, key, line.substr(eq + 1)); !e.empty()) {
            const bool unknown = e.rfind("unknown setting", 0) == 0;
            return "line " + std::to_string(lineNumber) + ": " + (unknown ? "" : key + ": ") + e;
        }
        if (end == text.size()) break;
    }

    // Checks that need the whole record: the methods exist on the stage, and so on.
    for (const SettingProblem& p : checkGeneratorSettings(out)) {
        const auto it = keyLine.find(p.key);
        if (it != keyLine.end())
            return "line " + std::to_string(it->second) + ": " + p.key + ": " + p.message;
        // A value the file did not give is wrong only because of one it did (a stage
        // without the default method): name the line of the stage.
        const auto stage = keyLine.find("stage");
        const std::string where =
            stage != keyLine.end() ? "line " + std::to_string(stage->second) + ": " : "";
        return where + p.key + ": " + p.message;
    }
    s = std::move(out);
    return {};
}

std::string writeGeneratorSettings(const GeneratorSettings& s) {
    std::string t;
    const auto line = [&t](std::string_view key, const std::string& value) {
        t += key;
        t += " = ";
        t += value;
        t += '\n';
    };
    const auto yn = [](bool b) { return std::string(b ? "yes" : "no"); };
    t += "# Tollmarch composition generator settings\n";
    t += "\n# Method\n";
    line("source", s.source == GeneratorSource::Inherit ? "inherit" : "options");
    if (!s.inheritedText.empty()) {
        std::size_t start = 0;
        while (true) {
            std::size_t end = s.inheritedText.find('\n', start);
            std::string_view piece =
                std::string_view(s.inheritedText)
                    .substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
            line("composition", std::string(piece));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    line("changes-to-inherit", std::to_string(s.changesToInherit));
    line("opening-calls", s.openingCalls);
    line("stedman-start", std::to_string(s.stedmanStart));
    line("starting-change", s.startingChange);
    line("start", s.start == StartKind::Snap            ? "snap"
                  : s.start == StartKind::PlaceNotation ? "place-notation"
                                                        : "standard");
    line("place-notation-start", std::to_string(s.placeNotationStart));
    line("stage", generatorStageName(s.stage).empty() ? std::to_string(s.stage)
                                                      : generatorStageName(s.stage));
    line("method", s.method);
    line("leads-per-course", s.leadsPerCourse == 0 ? "method" : std::to_string(s.leadsPerCourse));
    line("finishing-change", s.finishingChange);
    t += "\n# Calls\n";
    line("calling", s.calling == CallingStrategy::LeadNumber       ? "lead-number"
                    : s.calling == CallingStrategy::HalfLeadNumber ? "half-lead-number"
                                                                   : "position");
    line("bob-positions", s.bobPositions.empty() ? "none" : s.bobPositions);
    line("single-positions", s.singlePositions.empty() ? "none" : s.singlePositions);
    line("bob-leads", leadList(s.bobLeads).empty() ? "none" : leadList(s.bobLeads));
    line("single-leads", leadList(s.singleLeads).empty() ? "none" : leadList(s.singleLeads));
    line("lead-end-types", std::to_string(s.leadEndTypes));
    line("bias", std::to_string(s.bias));
    line("bobs-limit", optionalNumber(s.bobsLimit));
    line("singles-limit", optionalNumber(s.singlesLimit));
    line("split-leads-limit", optionalNumber(s.splitLeadLimit));
    if (!s.singleTargeting) {
        line("single-windows", "off");
    } else {
        line("single-windows", std::to_string(s.singleWindows[0].from) + "-" +
                                   std::to_string(s.singleWindows[0].to) + " " +
                                   std::to_string(s.singleWindows[1].from) + "-" +
                                   std::to_string(s.singleWindows[1].to));
    }
    t += "\n# Length\n";
    line("min-length", std::to_string(s.minLength));
    line("max-length", std::to_string(s.maxLength));
    line("parts", std::to_string(s.parts));
    line("total-length", std::to_string(s.totalLength));
    line("changes-per-lead", std::to_string(s.changesPerLead));
    line("part-end-rule", s.partEndRule == PartEndRule::Partial ? "partial" : "fix-bells");
    std::string bells;
    for (int b = 0; b < 8; ++b)
        if (s.fixedBells[static_cast<std::size_t>(b)])
            bells += (bells.empty() ? "" : " ") + std::to_string(b + 1);
    line("fixed-bells", bells.empty() ? "none" : bells);
    const auto alternatives = [](const std::array<std::string, 3>& a) {
        std::string r;
        for (const auto& x : a)
            if (!x.empty()) r += (r.empty() ? "" : " ") + x;
        return r;
    };
    line("part-ends-starting", alternatives(s.partEndsStarting));
    line("part-ends-ending", alternatives(s.partEndsEnding));
    t += "\n# Conditions\n";
    line("stop", s.stopCondition == StopCondition::Failures ? "failures" : "solutions");
    line("solutions", std::to_string(s.solutionsWanted));
    line("failures", std::to_string(s.failureLimit));
    for (const auto& u : s.rowsEnding) line("rows-ending", userRowValue(u));
    for (const auto& u : s.rowsBeginning) line("rows-beginning", userRowValue(u));
    line("output", s.output == OutputFormat::AllPartEnds ? "all-part-ends" : "column-headings");
    line("full-splice-names", yn(s.fullSpliceNames));
    line("increasing-lengths", yn(s.increasingLengths));
    line("lengths", s.lengths == LengthParity::Even  ? "even"
                    : s.lengths == LengthParity::Odd ? "odd"
                                                     : "all");
    line("snap-finish", yn(s.snapFinish));
    line("rotations", yn(s.allowRotations));
    line("criterion", criterionKey(s.criterion));
    line("limit", std::to_string(s.criterionLimit));
    line("spread", std::to_string(s.criterionSpread));
    std::string music;
    if (s.requireQueens) music += " queens";
    if (s.requireTittums) music += " tittums";
    if (s.requireWhittingtons) music += " whittingtons";
    if (s.requireBackRounds) music += " back-rounds";
    line("require", music.empty() ? "none" : music.substr(1));
    line("no-crossed-tenors", yn(s.noCrossedTenors));
    line("optimised", yn(s.optimised));
    line("optimiser-position", std::to_string(s.optimiserPosition));
    line("optimiser-stop", optionalNumber(s.optimiserStop));
    t += "\n# Splicing\n";
    line("splicing", yn(s.splicing));
    line("spliced-methods", s.splicedMethods.empty() ? "none" : joinNames(s.splicedMethods));
    for (int b = 0; b < kSpliceBlocks; ++b)
        line("block-" + std::to_string(b + 1),
             s.blocks[static_cast<std::size_t>(b)].empty()
                 ? "none"
                 : joinNames(s.blocks[static_cast<std::size_t>(b)]));
    line("change-method-every", std::to_string(s.changeMethodEvery));
    line("change-block-every", std::to_string(s.changeBlockEvery));
    line("lock-splices", yn(s.lockSplicesUntilLength));
    line("lock-splices-every", optionalNumber(s.lockSplicesEvery));
    return t;
}

} // namespace tollmarch
