// First-pass recognisers: remarks, the stage, the method class, call definitions, control
// words, equates and method definitions. They set the composition's settings and write
// method records; they write no calling.
#include "core/LookupTables.h"
#include "core/PermutationTables.h"
#include "language/Parser.h"
#include "language/ParserText.h"

#include <array>

namespace tollmarch {

namespace {

// The key of a "key=value" word: the text before its first "=" when that "=" stands at
// least `minimumPosition` characters into the word (1-based).
bool splitEquals(std::string_view word, std::size_t minimumPosition, std::string_view& key,
                 std::string_view& value) {
    const std::size_t at = word.find('=');
    if (at == std::string_view::npos || at + 1 < minimumPosition) return false;
    key = word.substr(0, at);
    value = word.substr(at + 1);
    return true;
}

// The plain, bob and single lead ends of a method defined by its notation on 5 to 8 bells;
// on larger stages the composition gives them with call definitions.
struct LeadEndGroups {
    std::string_view plain, bob, single;
};
constexpr std::array<LeadEndGroups, 4> kLeadEndGroups = {{
    {"125", "145", "123"},   // 5: 125 plain, 145 bob, 123 single
    {"12", "14", "1234"},    // 6
    {"127", "147", "12347"}, // 7
    {"12", "14", "1234"},    // 8
}};

// Turns the first n changes of a record (a half lead ending with the half-lead change) into
// a symmetric lead: the half lead is rung back in reverse after the half-lead change, and the
// half-lead change is also the plain half-lead group. The lead end comes from the call groups.
} // namespace

bool Parser::readRemark() {
    if (word_.front() != ';') return false;
    restIsRemark_ = true;
    return claim("Grem");
}

// "bob=14", "hls=1456": the changes of a call group, written into the method that equates
// change (or, before any method, into the defaults record that every method selected later
// receives).
bool Parser::readCallDefinition() {
    std::string_view keyText, notation;
    if (!splitEquals(word_, 2, keyText, notation) || contains(word_, ',')) return false;
    const auto key = findCallKey(keyText);
    if (!key) return false;

    MethodRecord& target = method(model_.equateTarget);
    int slot = key->group;
    if (!compile(notation, target.changes, slot)) return false;
    const int written = slot - key->group;
    if (target.callChangeCount != written) {
        target.callChangeCount = written;
        // A lead end of two changes lengthens the lead by one.
        MethodRecord& current = method(model_.currentMethod);
        if (current.callChangeCount > 1) current.leadLength += current.callChangeCount - 1;
    }
    const std::string lower = toLower(keyText);
    if (lower == "bob" || lower == "blh" || lower == "-" || lower == "b")
        deriveCallShifts(model_.callShift, CallKind::Bob, method(model_.currentMethod),
                         model_.stage, tables_);
    if (lower == "single" || lower == "slh" || lower == "s")
        deriveCallShifts(model_.callShift, CallKind::Single, method(model_.currentMethod),
                         model_.stage, tables_);
    model_.callsPending = true;
    return claim("Gldequ");
}

bool Parser::readStage() {
    const int stage = stageFromName(word_);
    if (stage == 0) return false;
    model_.stage = stage;
    model_.observationBell = stage;
    model_.leadsPerCourse = stage - 1;
    model_.courseLeadLimit = stage - 1;
    model_.bellAlphabet = std::string(bellAlphabet(stage));
    model_.observationBellChar = model_.bellAlphabet.substr(static_cast<std::size_t>(stage - 1), 1);
    if (stage % 2 == 1) {
        // On an odd stage the tenor covers: it never moves at a call.
        model_.callShift.bob[static_cast<std::size_t>(stage)] = 0;
        model_.callShift.single[static_cast<std::size_t>(stage)] = 0;
    }
    if (stage <= kMaxTableStage) model_.stageIndex = stageIndexOf(stage);
    if (model_.generating && (stage >= 9 || stage == 5)) {
        errors_.showError("Compositions can only be generated for 6, 7 or 8 bell methods",
                          ErrorKind::Generation);
        return false;
    }
    if (model_.spliced) method(0).leadsPerCourse = stage - 1;
    if (model_.generating && hooks_) hooks_->stageChosen(stage);
    return claim("Gbellsin");
}

bool Parser::readMethodClass() {
    if (model_.methodClass != 0) return false;
    const std::string lower = toLower(word_);
    const auto setClass = [this](int methodClass) {
        model_.methodClass = methodClass;
        model_.methodClassTitle =
            titleCase(kMethodClassNames[static_cast<std::size_t>(methodClass)]);
        lineClaimed_ = true;
    };
    for (int c = ClassBob; c <= ClassAlliance; ++c) {
        if (lower == kMethodClassNames[static_cast<std::size_t>(c)]) {
            setClass(c);
            return claim("Gtype");
        }
    }
    // Design decision: a two-word class name ("treble bob", "slow course") is recognised as
    // soon as the word that completes it follows on the same line, so it may also end a line.
    if (!hasWordAhead(1)) return false;
    const std::string joined = lower + " " + toLower(wordAhead(1));
    for (int c = ClassTrebleBob; c <= ClassSlowCourse; ++c) {
        if (joined == kMethodClassNames[static_cast<std::size_t>(c)]) {
            setClass(c);
            return claim("Gtype", 2);
        }
    }
    return false;
}

// Control words. A generator parse claims them all but keeps its own settings, except that
// "snap start" goes to the generator.
bool Parser::readControlWord() {
    const std::string lower = toLower(word_);
    const std::string next = hasWordAhead(1) ? toLower(wordAhead(1)) : std::string{};
    const bool generating = model_.generating;
    const auto halfLead = [this, generating] {
        if (generating) return;
        model_.spliced = true;
        model_.halfLeadSpliced = true;
        model_.halfLeadCalls = true;
        lineClaimed_ = true;
    };
    if (lower == "spliced") {
        if (!generating) model_.spliced = true;
        lineClaimed_ = true;
        return claim("Gcontrol Spliced");
    }
    if (lower == "halflead") {
        halfLead();
        return claim("Gcontrol Hls");
    }
    if (lower == "half" && next == "lead") {
        halfLead();
        return claim("Gcontrol hls", 2);
    }
    if (lower == "repeat") {
        if (!generating) model_.repeatCalling = true;
        lineClaimed_ = true;
        return claim("Gcontrol Repeat");
    }
    if (lower == "no" && next == "repeat") {
        if (!generating) model_.repeatCalling = false;
        lineClaimed_ = true;
        return claim("Gcontrol No Repeat", 2);
    }
    if (lower == "fuzzyped2" || lower == "fuzzyped3") {
        // Part ends are accepted with two (a single's worth) or three (a bob's worth) bells
        // out of place.
        const bool two = lower == "fuzzyped2";
        if (!generating) {
            model_.fuzzyPartEnds = true;
            model_.fuzzyTolerance = two ? 2 : 3;
        }
        lineClaimed_ = true;
        return claim(two ? "Gcontrol Fuzzy PED2" : "Gcontrol Fuzzy PED3");
    }
    if (lower == "snap" && next == "start") {
        if (generating) {
            if (hooks_) hooks_->snapStart();
        } else {
            model_.startOffset = 2;
        }
        lineClaimed_ = true;
        return claim("Gcontrol Snap Start", 2);
    }
    return false;
}

// "key=value" settings. A value that does not meet its key's condition leaves the word to
// the recognisers that follow.
bool Parser::readEquate() {
    std::string_view keyText, value;
    if (!splitEquals(word_, 3, keyText, value) || value.empty()) return false;
    const auto keyword = findEquateKeyword(keyText);
    if (!keyword) return false;
    const std::string lowerValue = toLower(value);
    const std::optional<double> number = numberValue(value);
    // The value as a whole number when it is one from `low` to `high`.
    const auto numberIn = [&number](int low, int high) -> std::optional<int> {
        if (!number) return std::nullopt;
        const int n = toField(*number);
        if (n < low || n > high) return std::nullopt;
        return n;
    };
    const auto settle = [this](std::string kind, int words = 1) {
        lineClaimed_ = true;
        return claim(std::move(kind), words);
    };

    switch (*keyword) {
    case EquateKeyword::Obs: {
        if (lowerValue == "part") {
            if (hasWordAhead(1) && toLower(wordAhead(1)) == "ends") {
                model_.obsPartEnds = true;
                return settle("Gequcontrol part ends", 2);
            }
            model_.obsPart = true;
            return settle("Gequcontrol part");
        }
        int bell = 0;
        if (const auto n = numberIn(1, 30)) {
            bell = *n;
        } else {
            // Otherwise the value is looked for in the alphabet: "0" is the 10th on ten bells.
            const std::size_t at = model_.bellAlphabet.find(value);
            if (at == std::string::npos) return false;
            bell = static_cast<int>(at) + 1;
        }
        model_.observationBell = bell;
        model_.observationBellChar =
            bell <= static_cast<int>(model_.bellAlphabet.size())
                ? model_.bellAlphabet.substr(static_cast<std::size_t>(bell - 1), 1)
                : std::string{};
        return settle("Gequcontrol Bell Obs");
    }
    case EquateKeyword::Start:
        if (lowerValue == "call") {
            model_.startIsCall = true;
            return settle("Gequcontrol Startiscall");
        }
        if (const auto n = numberIn(1, 99)) {
            model_.startOffset = *n;
            return settle("Gequcontrol Start");
        }
        return false;
    case EquateKeyword::Lpc:
        if (const auto n = numberIn(1, 99)) {
            model_.leadsPerCourse = *n;
            model_.courseLeadLimit = *n;
            if (model_.equateTarget != 0) {
                MethodRecord& target = method(model_.equateTarget);
                target.savedLeadsPerCourse = target.leadsPerCourse;
                target.leadsPerCourse = *n;
            } else {
                // No method yet: every method selected later takes this value.
                model_.lpcPending = true;
            }
            return settle("Gequcontrol lpc");
        }
        return false;
    case EquateKeyword::MaxChanges:
        if (const auto n = numberIn(1, 40320)) {
            model_.maxChanges = *n;
            return settle("Gequcontrol maxch");
        }
        return false;
    case EquateKeyword::Begin: {
        // A block of changes rung before the first lead, kept in the defaults record.
        MethodRecord& defaults = method(0);
        int slot = 0;
        if (!compile(value, defaults.changes, slot)) return false;
        defaults.leadLength = slot;
        defaults.callChangeCount = 0;
        model_.hasBeginBlock = true;
        return settle("Gequcontrol begin");
    }
    case EquateKeyword::Blocks:
        if (const auto n = numberIn(1, 335)) {
            model_.roundBlocks = *n;
            return settle("Gequcontrol RBlocks");
        }
        return false;
    case EquateKeyword::FinishRow:
        return readRow(value, true);
    case EquateKeyword::StartRow:
        return readRow(value, false);
    case EquateKeyword::Cpl:
        if (const auto n = numberIn(1, 32766)) {
            method(model_.equateTarget).leadLength = *n;
            return settle("Gequcontrol CPL");
        }
        return false;
    case EquateKeyword::Type: {
        if (model_.stage == 0) return false;
        // Lead-head codes exist only for the stages rung through the tables.
        if (model_.stage > kMaxTableStage) return settle("Gequcontrol Type=Junk");
        MethodRecord& target = method(model_.equateTarget);
        const int code = leadHeadCodeIndex(model_.stage, std::string_view(lowerValue));
        target.leadHeadCode = code != 0 ? code : 1;
        if (model_.generating && target.generatorCopy > 0 &&
            target.generatorCopy <= kLastMethodRecord)
            method(target.generatorCopy).leadHeadCode = target.leadHeadCode;
        return settle(code != 0 ? "Gequcontrol Type" : "Gequcontrol Type=Rq");
    }
    }
    return false;
}

std::string rowDefinitionError(std::string_view row, int stage, std::string_view alphabet,
                               bool finish) {
    if (static_cast<int>(row.size()) < stage)
        return finish ? "Finishing Row Definition is Incomplete"
                      : "Starting Row Definition is Incomplete";
    std::array<bool, kMaxStage + 1> seen{};
    for (const char ch : row) {
        // Exact lookup: "E" and "T" are bells up to sixteen bells, "e" and "t" are not.
        const int bell = bellNumber(ch, alphabet);
        if (bell < 1 || bell > stage || seen[static_cast<std::size_t>(bell)])
            return finish ? "Illegal Bell Number in Finishing Row Definition"
                          : "Illegal Bell Number in Starting Row Definition";
        seen[static_cast<std::size_t>(bell)] = true;
    }
    return {};
}

// "finishrow=" and "startrow=": a full row of the stage, every bell exactly once.
bool Parser::readRow(std::string_view value, bool finish) {
    if (value.size() > 30) return false;
    if (const std::string error =
            rowDefinitionError(value, model_.stage, model_.bellAlphabet, finish);
        !error.empty()) {
        errors_.showError(error, ErrorKind::Generation);
        return false;
    }
    if (finish) {
        model_.finishRow = std::string(value);
        model_.hasFinishRow = true;
    } else {
        model_.startRow = std::string(value);
        model_.hasStartRow = true;
    }
    lineClaimed_ = true;
    return claim(finish ? "Gequcontrol FinishRow" : "Gequcontrol StartRow");
}

// "name(abbreviation)=notation": a method defined in the composition. The notation is a half
// lead that is mirrored into a whole lead, unless it starts with "+" (a whole lead without its
// lead end); "&" marks a half lead explicitly.
bool Parser::readMethodDefinition() {
    std::string_view nameText, value;
    if (!splitEquals(word_, 3, nameText, value) || contains(word_, ',')) return false;
    // Short values without a separator are call definitions, equates or macros.
    if (word_.find("--") != std::string_view::npos) return false;
    if (value.size() <= 4 && !contains(word_, '.') && !contains(word_, '+') &&
        !contains(word_, '&'))
        return false;
    if (model_.stage == 0) {
        errors_.showError("Number of Bells Ringing Must be Defined before Method Definition",
                          ErrorKind::Generation);
        return false;
    }

    std::string name;
    std::string abbreviation;
    const std::size_t open = word_.find('(');
    const std::size_t close =
        open == std::string_view::npos ? std::string_view::npos : word_.find(')', open + 1);
    if (close != std::string_view::npos && close >= open + 2) {
        abbreviation = std::string(word_.substr(open + 1, close - open - 1));
        name = toLower(word_.substr(0, open));
    } else {
        name = toLower(nameText);
    }
    model_.methodTitle = titleCase(name);

    std::string_view notation = value;
    bool wholeLead = false;
    if (!notation.empty() && notation.front() == '+') {
        wholeLead = true;
        notation.remove_prefix(1);
    } else if (!notation.empty() && notation.front() == '&') {
        notation.remove_prefix(1);
    }

    const int record = model_.methodCount;
    MethodRecord& r = method(record);
    r = MethodRecord{};
    int slot = 0;
    if (!compile(notation, r.changes, slot) || slot == 0) return false;
    const int n = slot;
    if (wholeLead) {
        r.leadLength = n + 1;
    } else {
        if (2 * n - 2 > ChangeArray::last) throw CapacityExceeded(std::string(kChangeArrayFull));
        mirrorHalfLead(r, n);
    }
    if (model_.stage <= kMaxTableStage) {
        const LeadEndGroups& groups =
            kLeadEndGroups[static_cast<std::size_t>(stageIndexOf(model_.stage))];
        int plain = slot::kLeadEnd + slot::kPlain;
        int bob = slot::kLeadEnd + slot::kBob;
        int single = slot::kLeadEnd + slot::kSingle;
        compile(groups.plain, r.changes, plain);
        compile(groups.bob, r.changes, bob);
        compile(groups.single, r.changes, single);
    }
    r.name = name;
    r.abbreviation = abbreviation;
    r.callChangeCount = 1;
    r.stage = model_.stage;
    r.methodClass = model_.methodClass;
    r.leadsPerCourse = model_.stage - 1;
    r.generatorInUse = false;

    model_.trebleHunts = true;
    model_.currentMethod = record;
    model_.equateTarget = record;
    model_.methodCount += 1;
    if (model_.generating && hooks_) hooks_->takeMethodCopy(record);
    return claim("Gmethoddef");
}

} // namespace tollmarch
