// Second-pass recognisers of methods: the method of a plain composition, the leads of a
// spliced one (by name, by abbreviation, repeated), the principles generated for 11 to 30
// bells, and Stedman's start phrases.
#include "core/LookupTables.h"
#include "core/PermutationTables.h"
#include "language/Parser.h"
#include "language/ParserText.h"

namespace tollmarch {

namespace {

std::string bracketCode(int kind, bool opening) {
    const char* prefix =
        isOmitBracket(kind) ? (opening ? "COS" : "COE") : (opening ? "CIS" : "CIE");
    return prefix + threeDigits(kind);
}

} // namespace

// The method of a plain composition, by name; methods defined in the composition hide the
// built-in ones of the same name, stage and class because the search runs from the top.
bool Parser::readMethodName() {
    if (model_.spliced) return false;
    const std::string lower = toLower(word_);
    const bool haveNext = hasWordAhead(1);
    const std::string next = haveNext ? toLower(wordAhead(1)) : std::string{};
    for (int r = model_.methodCount - 1; r >= 1; --r) {
        const MethodRecord& record = method(r);
        if (record.name.empty()) continue;
        // Design decision: two-word names ("double oxford") must fit the stage and the class
        // just as one-word names do, so "double oxford" on eight bells never finds a minor
        // method.
        if (record.stage != model_.stage || !classFits(record)) continue;
        int words = 0;
        if (lower == record.name) {
            words = 1;
        } else if (const std::size_t space = record.name.find(' ');
                   space != std::string::npos && haveNext &&
                   lower == std::string_view(record.name).substr(0, space) &&
                   next == std::string_view(record.name).substr(space + 1)) {
            words = 2;
        }
        if (words == 0) continue;
        model_.methodTitle = titleCase(record.name);
        selectMethod(r);
        return claim("Gmethod", words);
    }
    return false;
}

// A method word after another in a plain composition replaces it: the last one named is
// rung. What the earlier word brought of its own goes with it: Stedman's sixes (another method
// rung in sixes rang rows no change makes) and the start it gave, so that the method rung
// starts where it starts itself. A start the composition gives in words stays.
void Parser::replaceEarlierMethod() {
    if (stedmanFromMethod_) {
        model_.stedman = false;
        model_.stedmanSix = 0;
        stedmanFromMethod_ = false;
    }
    if (startFromMethod_) {
        model_.startOffset = 0;
        startFromMethod_ = false;
    }
}

// The start of the method just chosen, unless the composition gives one.
void Parser::takeMethodStart(int startOffset) {
    if (model_.startOffset != 0) return;
    model_.startOffset = startOffset;
    startFromMethod_ = startOffset != 0;
}

void Parser::selectMethod(int r) {
    MethodRecord& record = method(r);
    replaceEarlierMethod();
    model_.currentMethod = r;
    // With one hunt bell, part ends can only come at rows the treble leads.
    model_.trebleHunts = record.stage - record.leadsPerCourse == 1;
    if (model_.callsPending) {
        // Call groups given before any method was chosen belong to every method.
        const MethodRecord& defaults = method(0);
        for (int e = slot::kHalfLead; e <= ChangeArray::last; ++e)
            if (defaults.changes[e] != 0) record.changes.at(e) = defaults.changes[e];
        if (defaults.callChangeCount != 0) {
            record.callChangeCount = defaults.callChangeCount;
            if (record.callChangeCount > 1) record.leadLength += record.callChangeCount - 1;
        }
    }
    deriveCallShifts(model_.callShift, CallKind::Bob, record, model_.stage, tables_);
    deriveCallShifts(model_.callShift, CallKind::Single, record, model_.stage, tables_);
    const std::string lower = toLower(word_);
    if (lower == "stedman") {
        stedmanFromMethod_ = !model_.stedman;
        model_.stedman = true;
        if (model_.stedmanSix == 0) model_.stedmanSix = 1; // a quick six first
        // Stedman calls are placed by six ends, not converted through lead-end shifts.
        model_.callShift = CallShifts{};
        if (model_.generating && hooks_) hooks_->stedmanSelected();
    }
    if (lower == "erin") model_.startIsCall = true;
    if (model_.lpcPending) {
        record.savedLeadsPerCourse = record.leadsPerCourse;
        record.leadsPerCourse = model_.leadsPerCourse;
    }
    takeMethodStart(record.startOffset);
    if (model_.generating && hooks_) hooks_->takeMethodCopy(r);
    model_.equateTarget = r;
    lineClaimed_ = true;
}

// "X3" after a splice word rings that word's leads three times in all.
bool Parser::readSpliceRepeat() {
    if (word_.size() < 2 || word_.size() > 3 || word_.front() != 'X') return false;
    if (lastSpliceGroupStart_ == 0) return false;
    const auto value = numberValue(word_.substr(1));
    if (!value) return false;
    const int n = toField(*value);
    if (n < 2 || n > 99) return false;
    const std::vector<std::string> group = [this] {
        std::vector<std::string> entries;
        for (int i = lastSpliceGroupStart_; i < model_.spliceList.count; ++i)
            entries.push_back(model_.spliceList.at(i));
        return entries;
    }();
    for (int copy = 1; copy < n; ++copy) {
        for (const std::string& entry : group) {
            writeSplice(entry);
            ++lineSpliceCount_;
        }
    }
    return claim("Gsplex");
}

// A method name in a spliced composition adds one lead (or half lead) of it. The word may
// open a bracket before the name and close one right after it: "(cambridge)".
bool Parser::readSpliceName() {
    if (!model_.spliced) return false;
    int openKind = 0;
    std::size_t from = 0;
    if (word_.size() > 1) {
        openKind = bracketKindOpenedBy(word_.front());
        if (openKind != 0) from = 1;
    }
    const std::string rest = toLower(word_.substr(from));
    const auto fits = [this](const MethodRecord& record) {
        return !record.name.empty() && record.stage == model_.stage && classFits(record);
    };
    int found = 0;
    for (int r = model_.methodCount - 1; r >= 1 && found == 0; --r) {
        const MethodRecord& record = method(r);
        // The word may carry more characters after the name (a closing bracket).
        if (fits(record) && rest.starts_with(record.name)) found = r;
    }
    if (found == 0 && hasWordAhead(1)) {
        const std::string joined = rest + " " + toLower(wordAhead(1));
        for (int r = model_.methodCount - 1; r >= 1 && found == 0; --r)
            if (fits(method(r)) && method(r).name == joined) found = r;
    }
    if (found == 0) return false;

    const std::string& name = method(found).name;
    const int firstEntry = model_.spliceList.count;
    if (openKind != 0) {
        model_.spliceBracketOpen.at(openKind) = true;
        writeSplice(bracketCode(openKind, true));
    }
    writeSplice("MEL" + threeDigits(found));
    ++lineSpliceCount_;
    model_.equateTarget = found;
    if (model_.generating && hooks_) hooks_->takeMethodCopy(found);
    const std::size_t after = from + name.size();
    if (after < word_.size()) {
        if (const int closeKind = bracketKindClosedBy(word_[after]); closeKind != 0) {
            model_.spliceBracketOpen.at(closeKind) = false;
            writeSplice(bracketCode(closeKind, false));
        }
    }
    // A repetition ("X3") repeats everything this word wrote, its brackets included, so a
    // bracketed lead stays bracketed in every copy.
    lastSpliceGroupStart_ = firstEntry;
    model_.spliced = true;
    lineHasSplices_ = true;
    return claim("Gsplices", name.find(' ') != std::string::npos ? 2 : 1);
}

// A compact run of method abbreviations, one lead each, with "," for a bob and "." for a
// single at the end of the lead before it: "CY,C" rings Cambridge, Yorkshire with a bob,
// Cambridge. Bracket characters may stand between the abbreviations. A character that is no
// abbreviation undoes everything the word wrote.
bool Parser::readSpliceAbbreviations() {
    const int noteSplice = model_.spliceList.count;
    const int noteCall = model_.callList.count;
    const int noteLineSplices = lineSpliceCount_;
    const int noteLeads = spliceLeadCounter_;
    const bool noteLineClaimed = lineClaimed_;
    const auto noteBrackets = model_.spliceBracketOpen;
    const auto undo = [&] {
        for (int i = noteSplice; i < model_.spliceList.count; ++i) model_.spliceList.at(i).clear();
        model_.spliceList.count = noteSplice;
        for (int i = noteCall; i < model_.callList.count; ++i) model_.callList.at(i).clear();
        model_.callList.count = noteCall;
        lineSpliceCount_ = noteLineSplices;
        spliceLeadCounter_ = noteLeads;
        lineClaimed_ = noteLineClaimed;
        model_.spliceBracketOpen = noteBrackets;
        return false;
    };

    bool wroteCall = false;
    std::size_t p = 0;
    while (p < word_.size()) {
        const char c = word_[p];
        if (c == ',' || c == '.') {
            writeCall((c == ',' ? "LLB" : "LLS") + threeDigits(spliceLeadCounter_));
            lineClaimed_ = true;
            wroteCall = true;
            ++p;
            continue;
        }
        if (const int kind = bracketKindOpenedBy(c); kind != 0) {
            model_.spliceBracketOpen.at(kind) = true;
            writeSplice(bracketCode(kind, true));
            ++p;
            continue;
        }
        if (const int kind = bracketKindClosedBy(c); kind != 0) {
            model_.spliceBracketOpen.at(kind) = false;
            writeSplice(bracketCode(kind, false));
            ++p;
            continue;
        }
        int found = 0;
        const std::string_view rest = word_.substr(p);
        for (int r = model_.methodCount - 1; r >= 1 && found == 0; --r) {
            const MethodRecord& record = method(r);
            if (!record.abbreviation.empty() && rest.starts_with(record.abbreviation) &&
                record.stage == model_.stage && classFits(record))
                found = r;
        }
        if (found == 0) return undo();
        writeSplice("MEL" + threeDigits(found));
        ++spliceLeadCounter_;
        // Calls numbered past the course run the lead count on across the course end.
        if (wroteCall && spliceLeadCounter_ == model_.leadsPerCourse) writeCall("CCI000");
        ++lineSpliceCount_;
        model_.equateTarget = found;
        if (model_.generating && hooks_) hooks_->takeMethodCopy(found);
        p += method(found).abbreviation.size();
    }
    lastSpliceGroupStart_ = noteSplice;
    model_.spliced = true;
    lineHasSplices_ = true;
    return claim("Gsplabr");
}

// On 11 to 30 bells the principles and plain methods are generated by formula: Plain and
// Little Bob on even stages, Grandsire, Erin and Stedman on odd ones. A built-in method of the
// same name and stage has been found by the method name already.
bool Parser::readGeneratedMethod() {
    const int stage = model_.stage;
    if (stage < 11 || stage > kMaxStage) return false;
    const std::string lower = toLower(word_);
    GeneratedMethod kind;
    std::string title;
    if (stage % 2 == 0 && lower == "plain") {
        kind = GeneratedMethod::Plain;
        title = "Plain";
    } else if (stage % 2 == 0 && lower == "little") {
        kind = GeneratedMethod::Little;
        title = "Little";
    } else if (stage % 2 == 1 && lower == "grandsire") {
        kind = GeneratedMethod::Grandsire;
        title = "Grandsire";
    } else if (stage % 2 == 1 && lower == "erin") {
        kind = GeneratedMethod::Erin;
        title = "Erin";
    } else if (stage % 2 == 1 && lower == "stedman") {
        kind = GeneratedMethod::Stedman;
        title = "Stedman";
    } else {
        return false;
    }
    const int record = model_.methodCount;
    MethodRecord& generated = method(record);
    if (!makeGeneratedMethod(generated, kind, stage)) return false;
    replaceEarlierMethod();
    model_.currentMethod = record;
    model_.equateTarget = record;
    model_.methodCount += 1;
    model_.methodTitle = title;
    // Plain, Little and Grandsire have the treble as their one hunt bell (Grandsire's second
    // hunt bell is the 2nd, but part ends still come at rows the treble leads).
    model_.trebleHunts = kind == GeneratedMethod::Plain || kind == GeneratedMethod::Little ||
                         kind == GeneratedMethod::Grandsire;
    if (kind == GeneratedMethod::Stedman) {
        stedmanFromMethod_ = !model_.stedman;
        model_.stedman = true;
        // As when a Stedman record is selected: a start given by the composition stands.
        takeMethodStart(generated.startOffset);
        if (model_.stedmanSix == 0) model_.stedmanSix = 1;
        model_.callShift = CallShifts{};
    } else {
        // The generated method is the one rung, so calling positions convert through its
        // own bob and single, as for a method chosen by name.
        deriveCallShifts(model_.callShift, CallKind::Bob, generated, stage, tables_);
        deriveCallShifts(model_.callShift, CallKind::Single, generated, stage, tables_);
    }
    if (kind == GeneratedMethod::Erin) model_.startIsCall = true;
    return claim("GBigmethod " + title + " " + std::to_string(stage));
}

// "start 3rd row of slow six" and the other five Stedman starts.
bool Parser::readStedmanStart() {
    if (!hasWordAhead(5)) return false;
    std::string phrase = toLower(word_);
    for (int k = 1; k <= 5; ++k) phrase += " " + toLower(wordAhead(k));
    const int start = stedmanStartNumber(phrase);
    if (start == 0) return false;
    const StedmanStart& s = kStedmanStarts[static_cast<std::size_t>(start)];
    model_.stedmanSix = s.six == SixKind::Quick ? 1 : -1;
    model_.startOffset = s.offset;
    startFromMethod_ = false; // the composition's own start now
    return claim("Gstedmanstart", 6);
}

} // namespace tollmarch
