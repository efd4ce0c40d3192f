/*
 * Builds the change arrays that describe methods and rings plain leads from them. Built-in sources
 * are compiled from dotted place notation once, on first use, and copied into a method table that
 * can be reloaded record by record; on 11 bells and up, makeGeneratedMethod computes a record from
 * the stage instead. Both fill one layout: body changes from element 0, then lead-end and
 * half-lead groups at fixed slots, with plain, bob and single variants. Ringing takes only
 * leadLength minus callChangeCount changes from the body, since a group supplies the rest.
 */
#include "core/Method.h"

#include "core/BuiltInMethodData.h"
#include "core/LookupTables.h"
#include "core/PermutationTables.h"

#include <stdexcept>

namespace tollmarch {

namespace {

// Compiles changes written one to a token between full stops ("x.38.x.14"), so that every
// token is exactly one change whatever the stage.
void compileDotted(std::string_view text, ChangeArray& changes, int from, int stage) {
    int slot = from;
    std::size_t start = 0;
    // Empty text compiles nothing and leaves the elements as they are, so a source may omit a call
    // group. After the last token, start becomes size + 1, which ends the loop.
    while (start <= text.size() && !text.empty()) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        const std::string_view token = text.substr(start, end - start);
        const int before = slot;
        // compileNotation advances slot itself. A token that compiled to two changes would shift
        // every later element by one, so anything but a single step is an error in the built-in
        // data.
        if (!compileNotation(token, changes, slot, stage) || slot != before + 1)
            throw std::logic_error("built-in change '" + std::string(token) + "' does not compile");
        start = end + 1;
    }
}

// The order must match that of the sources' leadEnd and halfLead arrays, since one counter indexes
// both those arrays and this one.
constexpr std::array<int, 4> kCallOffsets = {slot::kPlain, slot::kBob, slot::kSingle,
                                             slot::kExtreme};

MethodRecord compileBuiltIn(const BuiltInMethodSource& src) {
    MethodRecord r;
    r.name = std::string(src.name);
    r.abbreviation = std::string(src.abbreviation);
    r.methodClass = src.methodClass;
    r.leadsPerCourse = src.leadsPerCourse;
    r.stage = src.stage;
    r.leadLength = src.leadLength;
    r.callChangeCount = src.callChangeCount;
    // A space stands for no code. Otherwise the letter becomes its 1-based position in the stage's
    // code letters: 'j' on 8 bells gives 9, because that list has no 'i'.
    r.leadHeadCode = src.leadHeadCode == ' ' ? 0 : leadHeadCodeIndex(src.stage, src.leadHeadCode);
    r.startOffset = src.startOffset;
    r.isStedman = !src.secondSix.empty();
    compileDotted(src.body, r.changes, 0, src.stage);
    // The second six starts at element 6, not 5: five changes of the first six fill 0..4, and
    // ringPlainLead reads the second from 6.
    if (r.isStedman) compileDotted(src.secondSix, r.changes, 6, src.stage);
    for (std::size_t k = 0; k < kCallOffsets.size(); ++k) {
        compileDotted(src.leadEnd[k], r.changes, slot::kLeadEnd + kCallOffsets[k], src.stage);
        compileDotted(src.halfLead[k], r.changes, slot::kHalfLead + kCallOffsets[k], src.stage);
    }
    return r;
}

// The next row after one stored change, through the tables or the place mask.
struct RowStepper {
    const PermutationTables& tables;
    int stage;
    int index = 0;    // small stages
    WorkingRow row{}; // large stages

    // Must run before apply or text. It sets only the representation this stage uses; the other
    // member keeps its initial value and is not read.
    void start(std::string_view text) {
        if (usesTables(stage))
            index = rowIndexOf(text);
        else
            row = rowToWorking(text);
    }
    void apply(StoredChange change) {
        if (usesTables(stage))
            index = tables.next(stage, change, index);
        else
            applyPlaceMask(row, static_cast<std::uint32_t>(change), stage);
    }
    std::string text() const {
        return usesTables(stage) ? std::string(tables.rowText(stage, index))
                                 : workingToRow(row, stage);
    }
};

} // namespace

const std::array<MethodRecord, kBuiltInMethodCount + 1>& builtInMethods() {
    // Compiled on the first call and shared afterwards. If a source fails to compile, the
    // exception leaves the array uninitialised and the next call tries again.
    static const std::array<MethodRecord, kBuiltInMethodCount + 1> records = [] {
        std::array<MethodRecord, kBuiltInMethodCount + 1> out{};
        // Records are numbered from 1 and sources from 0, hence k - 1; record 0 stays empty.
        for (int k = 1; k <= kBuiltInMethodCount; ++k)
            out[static_cast<std::size_t>(k)] =
                compileBuiltIn(kBuiltInMethodSources[static_cast<std::size_t>(k - 1)]);
        return out;
    }();
    return records;
}

MethodTable::MethodTable() {
    // Fresh records are empty already; only the built-in ones need filling.
    for (int k = 1; k <= kBuiltInMethodCount; ++k) touched_[static_cast<std::size_t>(k)] = true;
    loadBuiltInMethods();
}

// Restores only records flagged as touched: built-in numbers get their compiled copy, the others
// become empty. A record altered without its flag being set would keep the alteration through a
// reload.
void MethodTable::loadBuiltInMethods() {
    const auto& builtIns = builtInMethods();
    for (int k = 0; k <= kLastMethodRecord; ++k) {
        bool& touched = touched_[static_cast<std::size_t>(k)];
        if (!touched) continue;
        records_.at(k) = k >= 1 && k <= kBuiltInMethodCount ? builtIns[static_cast<std::size_t>(k)]
                                                            : MethodRecord{};
        touched = false;
    }
}

void resetCallShifts(CallShifts& shifts) {
    shifts = CallShifts{};
    // A 14 bob: 2nds up, 3rds down; a 1234 single leaves the front four alone.
    shifts.bob[2] = +1;
    shifts.bob[3] = -1;
    // From 5ths upwards the bells swap in pairs under either call: 5 goes up and 6 down, 7 up and
    // 8 down. Place 4 keeps shift 0, as a 14 bob makes 4ths.
    for (int place = 5; place <= kMaxStage; ++place) {
        const std::int8_t dodge = (place % 2 == 1) ? +1 : -1;
        shifts.bob[static_cast<std::size_t>(place)] = dodge;
        shifts.single[static_cast<std::size_t>(place)] = dodge;
    }
}

// Finds the shifts by applying the call to rounds and seeing where each bell lands. Only the first
// change of the lead-end group is used, even when callChangeCount is 2. Entries above the stage
// keep their old values, and stage 0 changes nothing.
void deriveCallShifts(CallShifts& shifts, CallKind kind, const MethodRecord& method, int stage,
                      const PermutationTables& tables) {
    if (stage == 0) return;
    const int element = slot::kLeadEnd + (kind == CallKind::Bob ? slot::kBob : slot::kSingle);
    RowStepper step{tables, stage};
    step.start(rounds(stage));
    step.apply(method.changes.at(element));
    const std::string after = step.text();
    const auto alphabet = bellAlphabet(stage);
    auto& table = shifts.of(kind);
    for (int place = 1; place <= stage; ++place) {
        const char bell = alphabet[static_cast<std::size_t>(place - 1)];
        std::int8_t shift = 0;
        // One change moves a bell by at most one place, so a bell found neither in its own place
        // nor one lower must have gone up. With 14 on six bells, 123456 becomes 132465: bell 2
        // gets +1, bell 3 gets -1 and bell 4 gets 0.
        if (after[static_cast<std::size_t>(place - 1)] != bell)
            shift = (place > 1 && after[static_cast<std::size_t>(place - 2)] == bell) ? -1 : +1;
        table[static_cast<std::size_t>(place)] = shift;
    }
}

// Completes a symmetrical lead from its first n changes, the last being the half-lead change,
// which maps to itself. With n = 4, elements 0, 1, 2 are copied to 6, 5, 4 and element 3 stays;
// those seven changes plus one lead-end change make the lead length of 8. The lead-end group must
// be filled separately.
void mirrorHalfLead(MethodRecord& record, int n) {
    if (n < 1) return;
    for (int i = 0; i < n; ++i) record.changes.at(2 * n - 2 - i) = record.changes.at(i);
    record.changes.at(slot::kHalfLead + slot::kPlain) = record.changes.at(n - 1);
    record.leadLength = 2 * n;
}

// Returns false, leaving the record untouched, below 11 bells, above kMaxStage or on the wrong
// parity: plain and little need an even stage, the others an odd one. The new record is built
// aside and moved in only when complete.
bool makeGeneratedMethod(MethodRecord& record, GeneratedMethod kind, int stage) {
    if (stage < 11 || stage > kMaxStage) return false;
    const bool even = stage % 2 == 0;
    const bool needsEven = kind == GeneratedMethod::Plain || kind == GeneratedMethod::Little;
    if (even != needsEven) return false;

    // A change is a mask with bit p - 1 set for each place p made, so 14 is binary 1001 and 0 is
    // the cross, where no bell stays put.
    const auto bit = [](int place) { return static_cast<StoredChange>(1u << (place - 1)); };
    const StoredChange oneN = bit(1) | bit(stage); // 1n on even stages
    MethodRecord r;
    r.stage = stage;
    r.callChangeCount = 1;
    ChangeArray& c = r.changes;
    // Writes just the first change of each group, which suits methods with callChangeCount 1;
    // Grandsire fills its two-change groups by hand.
    const auto setGroups = [&](int section, StoredChange plain, StoredChange bob,
                               StoredChange single) {
        c.at(section + slot::kPlain) = plain;
        c.at(section + slot::kBob) = bob;
        c.at(section + slot::kSingle) = single;
    };
    switch (kind) {
    case GeneratedMethod::Plain:
    case GeneratedMethod::Little: {
        const bool plain = kind == GeneratedMethod::Plain;
        r.name = plain ? "plain" : "little";
        r.abbreviation = plain ? "P" : "L";
        r.methodClass = ClassBob;
        r.leadsPerCourse = stage - 1;
        // Little has 8 changes on every stage because its treble hunts only to 4ths and back:
        // seven body changes with 14 in the middle, then the lead end.
        r.leadLength = plain ? 2 * stage : 8;
        if (plain) {
            // x 1n x 1n ... x: the cross and 1n alternate up to the half lead and back.
            for (int e = 0; e <= 2 * stage; ++e) c.at(e) = (e % 2 == 0) ? 0 : oneN;
        } else {
            const StoredChange body[] = {0, oneN, 0, bit(1) | bit(4), 0, oneN, 0};
            for (int e = 0; e < 7; ++e) c.at(e) = body[e];
        }
        setGroups(slot::kLeadEnd, bit(1) | bit(2), bit(1) | bit(4),
                  bit(1) | bit(2) | bit(3) | bit(4));
        // The lead-end places counted from the back, p becoming n + 1 - p. On 12 bells 12, 14 and
        // 1234 turn into places 11 and 12, 9 and 12, and 9 to 12.
        setGroups(slot::kHalfLead, bit(stage - 1) | bit(stage), bit(stage - 3) | bit(stage),
                  bit(stage - 3) | bit(stage - 2) | bit(stage - 1) | bit(stage));
        break;
    }
    case GeneratedMethod::Grandsire: {
        r.name = "grandsire";
        r.abbreviation = "G";
        // Two hunt bells, so n - 2 working bells and n - 2 leads in the plain course (as
        // the built-in Grandsire Triples, Caters and Cinques).
        r.leadsPerCourse = stage - 2;
        r.leadLength = 2 * stage;
        r.callChangeCount = 2;
        // 3, then 1 and n alternately, up to the two changes of the lead end.
        c.at(0) = bit(3);
        // Elements 0 to 2n - 3 are 2n - 2 changes, leaving two for the lead-end group. The last
        // has an odd index and so makes 1sts, and the plain lead end carries on the alternation
        // with n, then 1.
        for (int e = 1; e <= 2 * stage - 3; ++e) c.at(e) = (e % 2 == 1) ? bit(1) : bit(stage);
        c.at(slot::kLeadEnd + slot::kPlain) = bit(stage);
        c.at(slot::kLeadEnd + slot::kPlain + 1) = bit(1);
        c.at(slot::kLeadEnd + slot::kBob) = bit(3);
        c.at(slot::kLeadEnd + slot::kBob + 1) = bit(1);
        c.at(slot::kLeadEnd + slot::kSingle) = bit(3);
        c.at(slot::kLeadEnd + slot::kSingle + 1) = bit(1) | bit(2) | bit(3);
        break;
    }
    case GeneratedMethod::Erin:
    case GeneratedMethod::Stedman: {
        const bool stedman = kind == GeneratedMethod::Stedman;
        r.name = stedman ? "stedman" : "erin";
        r.abbreviation = stedman ? "S" : "E";
        // For Stedman this counts sixes, two to each plain lead, which is why plainCourseLeads
        // halves it: 22 on 11 bells gives 11 leads. Erin has one six per lead.
        r.leadsPerCourse = stedman ? 2 * stage : stage;
        r.leadLength = 6;
        const StoredChange slow[] = {bit(3), bit(1), bit(3), bit(1), bit(3)};
        const StoredChange quick[] = {bit(1), bit(3), bit(1), bit(3), bit(1)};
        const StoredChange sixEnd = bit(stage);
        const StoredChange bob = bit(stage - 2);
        const StoredChange single = bit(stage - 2) | bit(stage - 1) | bit(stage);
        if (stedman) {
            for (int e = 0; e < 5; ++e) {
                c.at(e) = quick[e];
                c.at(6 + e) = slow[e];
            }
            c.at(5) = sixEnd;
            c.at(11) = sixEnd;
            // The half-lead group ends the quick six and the lead-end group the slow one, so both
            // need the same calls for a call to be possible at either six end.
            setGroups(slot::kHalfLead, sixEnd, bob, single);
            // The usual start, three changes into the quick six.
            r.startOffset = 3;
            r.isStedman = true;
        } else {
            for (int e = 0; e < 5; ++e) c.at(e) = slow[e];
        }
        setGroups(slot::kLeadEnd, sixEnd, bob, single);
        break;
    }
    }
    record = std::move(r);
    return true;
}

int plainCourseLeads(const MethodRecord& method) {
    return method.isStedman ? method.leadsPerCourse / 2 : method.leadsPerCourse;
}

// Rings one uncalled lead from row, which must be a row of the method's stage, and returns the row
// it leads to. It begins at element 0 and ignores startOffset, so a Stedman lead here is a whole
// quick six and a whole slow six.
std::string ringPlainLead(const MethodRecord& method, std::string_view row,
                          const PermutationTables& tables) {
    RowStepper step{tables, method.stage};
    step.start(row);
    const int cc = method.callChangeCount;
    const auto ringGroup = [&](int first) {
        for (int k = 0; k < cc; ++k) step.apply(method.changes.at(first + k));
    };
    if (method.isStedman) {
        // Two sixes, each of five changes and its six end.
        for (int e = 0; e < method.leadLength - cc; ++e) step.apply(method.changes.at(e));
        ringGroup(slot::kHalfLead + slot::kPlain);
        for (int e = 0; e < method.leadLength - cc; ++e) step.apply(method.changes.at(6 + e));
        ringGroup(slot::kLeadEnd + slot::kPlain);
    } else {
        for (int e = 0; e < method.leadLength - cc; ++e) step.apply(method.changes.at(e));
        ringGroup(slot::kLeadEnd + slot::kPlain);
    }
    return step.text();
}

} // namespace tollmarch
