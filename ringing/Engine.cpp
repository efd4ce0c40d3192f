#include "ringing/Engine.h"

#include "core/LookupTables.h"
#include "core/PermutationTables.h"

#include <algorithm>
#include <cstring>

namespace tollmarch {

namespace {

// The three-digit number at the end of an instruction code.
int codeNumber(std::string_view code) {
    if (code.size() < 6) return 0;
    int n = 0;
    for (std::size_t i = 3; i < 6; ++i) {
        const char c = code[i];
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Where a call's changes sit inside the lead-end or half-lead section, and its name.
int callGroupOffset(char letter) {
    switch (letter) {
    case 'W':
        return slot::kCallW;
    case 'X':
        return slot::kCallX;
    case 'B':
        return slot::kBob;
    case 'Y':
        return slot::kCallY;
    case 'Z':
        return slot::kCallZ;
    case 'S':
        return slot::kSingle;
    case 'E':
        return slot::kExtreme;
    default:
        return slot::kPlain;
    }
}

const char* callName(char letter) {
    switch (letter) {
    case 'W':
        return "Call w";
    case 'X':
        return "Call x";
    case 'B':
        return "Bob";
    case 'Y':
        return "Call y";
    case 'Z':
        return "Call z";
    case 'S':
        return "Single";
    case 'E':
        return "Extreme";
    default:
        return "Plain";
    }
}

// A six letter: 'Q' for a quick six (+1), 'S' for a slow one (-1).
char sixLetter(int six) {
    return six >= 0 ? 'Q' : 'S';
}

// The name of a Stedman calling position from the observation bell's place and the six.
const char* stedmanPositionName(int place, char six) {
    struct Entry {
        int place;
        char six;
        const char* name;
    };
    static constexpr Entry kNames[] = {{4, 'S', "S"}, {2, 'Q', "S"}, {2, 'S', "H"}, {1, 'Q', "H"},
                                       {1, 'S', "L"}, {3, 'Q', "L"}, {4, 'Q', "Q"}, {3, 'S', "Q"}};
    for (const auto& e : kNames)
        if (e.place == place && e.six == six) return e.name;
    return "";
}

// A place as an ordinal for positions beyond the named ones ("13ths").
std::string placeOrdinal(int place) {
    return std::to_string(place) + "ths";
}

} // namespace

Engine::Engine(CompositionModel& model, const PermutationTables& tables, ErrorReporter& errors,
               EventPump& pump, GeneratorRingHooks* hooks)
    : model_(model), tables_(tables), errors_(errors), pump_(pump), hooks_(hooks) {}

std::string_view Engine::currentRowText() const {
    return std::string_view(s_.currentRow_.data() + 1, static_cast<std::size_t>(model_.stage));
}

void Engine::ringTouch(TouchRecord& touch) {
    touch = TouchRecord{};
    touch_ = &touch;
    s_ = RunState{};
    if (refuse()) {
        model_.busy = false;
        return;
    }
    try {
        setUp();
        if (!touch.cameRound && !touch.stopRinging && !errors_.abortParse && !s_.nothingToRing_)
            mainLoop();
    } catch (const CapacityExceeded&) {
        // A record that points past its change array (a lead longer than the array holds)
        // ends the touch where it stands rather than reading past the end.
        touch.stopRinging = true;
        finishTouch();
    }
    model_.busy = false;
}

bool Engine::refuse() {
    CompositionModel& m = model_;
    const auto refusal = [this](const std::string& message) {
        errors_.showError(message, ErrorKind::Generation);
        return true;
    };
    if (m.stage == 0) return refusal("Number of Bells Ringing not Defined");
    if (m.equateTarget == 0 && !m.spliced) return refusal("No Method Defined");
    if (m.spliced) {
        // The first method is the first method entry of the splice list (which may follow a
        // bracket); a list with no method at all has nothing to ring.
        bool anyMethod = false;
        for (int i = 1; i < m.spliceList.count && !anyMethod; ++i)
            anyMethod = startsWith(m.spliceList.at(i), "MEL");
        if (m.spliceList.at(1).empty() || !anyMethod) return refusal("No Spliced Methods Defined");
    }
    for (int k = 1; k <= 4; ++k)
        if (m.callBracketOpen.at(k) || m.spliceBracketOpen.at(k))
            return refusal("Omit / Include Brackets not Paired");
    if (m.halfLeadCalls && m.currentMethod != 0 &&
        method(m.currentMethod).changes.at(slot::kHalfLead) == 0)
        return refusal(m.methodTitle + " does not support half lead calls");
    // A start or finish row was checked against the stage in force when it was read; a later
    // stage word can leave it short of the touch's stage, or holding a bell the stage lacks.
    for (const bool finish : {false, true}) {
        if (!(finish ? m.hasFinishRow : m.hasStartRow)) continue;
        const std::string error = rowDefinitionError(finish ? m.finishRow : m.startRow, m.stage,
                                                     bellAlphabet(m.stage), finish);
        if (!error.empty()) return refusal(error);
    }
    return false;
}

void Engine::setUp() {
    CompositionModel& m = model_;
    TouchRecord& t = *touch_;
    const int stage = m.stage;
    t.stage = stage;
    stageTables_ = stage <= kMaxTableStage ? &tables_.forStage(stage) : nullptr;
    if (stage >= 1 && stage <= kMaxStage)
        s_.tenorBell_ = bellAlphabet(stage)[static_cast<std::size_t>(stage - 1)];

    // Calling list: a part end at the very start waits for nothing but marks the wait.
    if (m.callList.at(1) == "CWA000") {
        m.callList.at(1) = "CNP000";
        s_.waitingForPartEnd_ = true;
    }
    if (!m.stedman) {
        if (m.callList.count == 1) {
            m.callList.at(1) = "SLP000";
            m.callList.count = 2;
            t.noCallsGiven = true;
        } else if (m.callList.count == 2 && m.callList.at(1) == "CCI000") {
            m.callList.at(2) = "SLP000";
            m.callList.count = 3;
        }
    } else if (m.callList.count == 1) {
        m.callList.at(1) = std::string("S") + sixLetter(-m.stedmanSix) + "P000";
        m.callList.at(2) = std::string("S") + sixLetter(m.stedmanSix) + "P000";
        m.callList.count = 3;
        t.noCallsGiven = true;
    }
    m.callList.at(m.callList.count) = "CRE000";
    m.spliceList.at(m.spliceList.count) = "RES000";

    t.placeStartMask.assign(2 * 31 * 201, 0);
    if (m.spliced) {
        int first = 1;
        while (!startsWith(m.spliceList.at(first), "MEL")) ++first;
        m.currentMethod = codeNumber(m.spliceList.at(first));
        m.startOffset = method(m.currentMethod).startOffset;
        m.stedman = method(m.currentMethod).name == "stedman";
        s_.spliceCursor_ = first + 1;
        t.spliceNotes.add(titleCase(method(m.currentMethod).name), 0);
        if (hooks_ && m.generating && hooks_->inheritedChanges() > 0 &&
            !method(m.currentMethod).abbreviation.empty())
            hooks_->methodChosen(method(m.currentMethod).abbreviation[0]);
    }
    m.partEnds.at(m.partEnds.count) = "/R";

    if (!m.spliced) {
        const int lpc = method(m.equateTarget).leadsPerCourse;
        if (lpc != 0 && lpc != m.leadsPerCourse) m.leadsPerCourse = m.courseLeadLimit = lpc;
    }

    const std::string_view alphabet = bellAlphabet(stage);
    // Finish row.
    if (stage > kMaxTableStage) {
        s_.finishRowText_ = m.hasFinishRow
                                ? m.finishRow.substr(0, static_cast<std::size_t>(stage))
                                : std::string(alphabet.substr(0, static_cast<std::size_t>(stage)));
    } else {
        s_.finishRowIndex_ =
            m.hasFinishRow
                ? rowIndexOf(
                      std::string_view(m.finishRow).substr(0, static_cast<std::size_t>(stage)))
                : roundsIndex(stage);
    }
    // Start row.
    for (int j = 1; j <= stage; ++j) {
        const char bell = m.hasStartRow ? m.startRow[static_cast<std::size_t>(j - 1)]
                                        : alphabet[static_cast<std::size_t>(j - 1)];
        s_.currentRow_[static_cast<std::size_t>(j)] = bell;
        s_.partBaseRow_[static_cast<std::size_t>(j)] = bell;
    }
    if (m.spliced && m.startOffset == 0) {
        for (int j = 1; j <= stage; ++j)
            t.placeStart(0, bellNumber(s_.currentRow_[static_cast<std::size_t>(j)], alphabet),
                         m.currentMethod) |= static_cast<std::uint16_t>(1u << (j - 1));
    }

    // The row store is sized once, so that a touch never reallocates while it rings.
    s_.maxRows_ = std::clamp(m.maxChanges, 0, kMaxRows);
    if (hooks_ && m.generating && hooks_->targetRowIndex() >= 0) s_.maxRows_ = kMaxRows;
    t.rowData.reserve(static_cast<std::size_t>(s_.maxRows_ + 1) * static_cast<std::size_t>(stage));
    t.falseMark.assign(static_cast<std::size_t>(s_.maxRows_) + 1, 0);
    t.cruMark.assign(static_cast<std::size_t>(s_.maxRows_) + 1, 0);
    if (stage <= kMaxTableStage) {
        firstSeenRow_.assign(static_cast<std::size_t>(rowCount(stage)), 0);
        if (m.roundBlocks != 0) t.occurrences.assign(static_cast<std::size_t>(rowCount(stage)), 0);
    } else {
        occurrences_.clear();
        occurrences_.reserve(static_cast<std::size_t>(s_.maxRows_) + 1);
    }

    t.touchTrue = true;
    t.cameRound = false;
    s_.callCursor_ = 1;
    t.rowCount = 0;
    s_.partEndCursor_ = 1;
    s_.partEndFrom_ = m.trebleHunts ? 2 : 1;
    s_.partEndMatchStart_ = m.trebleHunts ? 1 : 0;
    t.displayLeadLength = method(m.currentMethod).leadLength;
    s_.textObservationBell_ = m.observationBell;
    if (stage <= kMaxTableStage) s_.currentRowIndex_ = rowIndexOf(currentRowText());
    t.rowData.append(currentRowText());

    if (hooks_ && m.generating) {
        if (hooks_->targetRowIndex() >= 0) m.maxChanges = kMaxRows;
        if (hooks_->inheritedChanges() == 0 && hooks_->targetRowIndex() < 0) {
            s_.nothingToRing_ = true;
            return;
        }
    }

    // A begin block rings the whole body of record 0 once, before the first lead.
    if (m.hasBeginBlock) {
        const int saved = m.currentMethod;
        m.currentMethod = 0;
        ringRange(method(0), 0, method(0).leadLength - 1);
        m.currentMethod = saved;
        if (t.cameRound || t.rowCount > m.maxChanges || t.stopRinging) finishTouch();
    }
}

void Engine::mainLoop() {
    CompositionModel& m = model_;
    TouchRecord& t = *touch_;
    do {
        if (!m.startIsCall) ringPlainSection();
        m.startOffset = 0;
        m.startIsCall = false;
        if (t.cameRound || t.stopRinging) {
            if (m.spliced && s_.lastSpliceMethod_ != 0) {
                for (int bell = 1; bell <= m.stage; ++bell)
                    t.placeStart(s_.lastSplicePoint_, bell, s_.lastSpliceMethod_) =
                        s_.savedPlaceStartMask_[static_cast<std::size_t>(bell)];
            }
            finishTouch();
            return;
        }
        char point = 'L';
        const char letter = callPoint(point);
        if (hooks_ && m.generating && m.stage <= kMaxTableStage)
            hooks_->callChangesStarting(letter);
        ringCallChanges(letter);
        if (!s_.atHalfLead_ || m.stedman) t.leadEndRows.push_back(t.rowCount);
        if (hooks_ && m.generating && m.stage <= kMaxTableStage) {
            std::string token;
            const char lower = static_cast<char>(letter - 'A' + 'a');
            if (!hooks_->callsByLeadNumber()) {
                if (point != 'H')
                    token =
                        letter == 'P' ? std::string("p-") : std::string(1, lower) + s_.shortLabel_;
            } else {
                token = letter == 'P'
                            ? std::string("p-")
                            : std::string(1, lower) +
                                  kLabelAlphabet[static_cast<std::size_t>(s_.leadToken_ - 1)];
                s_.leadToken_ = s_.leadToken_ % (m.stage - 1) + 1;
            }
            hooks_->callPoint(token, point, t.cameRound || t.stopRinging);
        }
        if (t.cameRound || t.stopRinging) {
            finishTouch();
            return;
        }
        if (m.spliced && (m.halfLeadSpliced || !s_.atHalfLead_ || m.stedman)) methodChangePoint();
        // Let waiting window events through every 5000 rows (a lead rarely ends exactly on
        // a multiple, so the crossing counts).
        if (t.rowCount / 5000 != s_.lastPumpBlock_) {
            s_.lastPumpBlock_ = t.rowCount / 5000;
            pump_.pumpEvents();
        }
    } while (!t.cameRound && t.rowCount <= m.maxChanges && !errors_.abortParse);
    finishTouch();
}

void Engine::ringPlainSection() {
    CompositionModel& m = model_;
    const MethodRecord& rec = method(m.currentMethod);
    const int L = rec.leadLength;
    const int k = rec.callChangeCount;
    const int s = m.startOffset;
    if (m.stedman) {
        if (!s_.atHalfLead_) {
            s_.atHalfLead_ = true;
            ringRange(rec, s, 4);
        } else {
            s_.atHalfLead_ = false;
            ringRange(rec, s + 6, 10);
        }
    } else if (m.halfLeadCalls) {
        if (!s_.atHalfLead_) {
            s_.atHalfLead_ = true;
            ringRange(rec, s, L / 2 - k - 1);
        } else {
            s_.atHalfLead_ = false;
            ringRange(rec, L / 2, L - k - 1);
        }
    } else {
        ringRange(rec, s, L - k - 1);
    }
}

void Engine::ringRange(const MethodRecord& rec, int from, int to) {
    TouchRecord& t = *touch_;
    for (int c = from; c <= to; ++c) {
        if (t.cameRound || t.stopRinging) {
            if (hooks_ && model_.generating && model_.stage <= kMaxTableStage) {
                hooks_->sectionEndedEarly(c - from);
                hooks_->stoppedInPlainSection(c);
            }
            return;
        }
        ringChange(rec.changes.at(c));
    }
    if ((t.cameRound || t.stopRinging) && hooks_ && model_.generating &&
        model_.stage <= kMaxTableStage)
        hooks_->stoppedInPlainSection(std::max(from, to + 1));
}

void Engine::ringChange(StoredChange change) {
    applyChange(change);
    recordRow();
}

void Engine::applyChange(StoredChange change) {
    const int stage = model_.stage;
    if (stage <= kMaxTableStage) {
        const StageTables& st = *stageTables_;
        // A code outside the stage's table rings like code 0, "no change defined".
        const int code = (change >= 0 && change <= st.codes) ? change : 0;
        s_.currentRowIndex_ = code == 0 ? 0 : st.transition(code, s_.currentRowIndex_);
    } else {
        applyPlaceMask(s_.currentRow_, static_cast<std::uint32_t>(change), stage);
    }
}

char Engine::callPoint(char& point) {
    CompositionModel& m = model_;
    TouchRecord& t = *touch_;
    const int stage = m.stage;

    const int courseLeads = m.spliced ? m.courseLeadLimit : method(m.currentMethod).leadsPerCourse;
    // A course ends when the lead count reaches the leads per course, or has run past them
    // while lead numbers beyond the course were being called.
    if (s_.leadCounter_ >= courseLeads) s_.leadCounter_ = 0;
    if (m.stedman) {
        m.stedmanSix = -m.stedmanSix;
        point = 'L';
        ++s_.leadCounter_;
    } else if (s_.atHalfLead_) {
        point = 'H';
    } else {
        point = 'L';
        ++s_.leadCounter_;
        if (s_.firstLeadEndRow_ == 0) {
            s_.firstLeadEndRow_ = t.rowCount;
        } else if (s_.measuredLeadLength_ == 0) {
            s_.measuredLeadLength_ = t.rowCount - s_.firstLeadEndRow_;
            if (method(m.currentMethod).leadLength == 0)
                method(m.currentMethod).leadLength = s_.measuredLeadLength_;
        }
    }

    const std::string instruction = fetchInstruction();
    char letter = instruction.size() > 2 ? instruction[2] : 'P';
    if (s_.swapArmed_) {
        const int against = m.swapInInsertions
                                ? (model_.barBlocks.contains(s_.currentBlock_)
                                       ? model_.barBlocks.at(s_.currentBlock_).insertionCount
                                       : 0)
                                : s_.partNumber_ + 1;
        for (std::size_t i = 0; i + 3 <= m.swapNumbers.size(); i += 3) {
            if (std::stoi(m.swapNumbers.substr(i, 3)) == against) {
                if (!m.swapCallLetter.empty()) letter = m.swapCallLetter[0];
                break;
            }
        }
    }
    const char trigger = instruction.empty() ? 'S' : instruction[0];
    const char p = instruction.size() > 1 ? instruction[1] : 'L';
    const bool single = letter == 'S';
    s_.callDescription_.clear();

    if ((m.stedman && s_.waitingForPartEnd_) ||
        (!m.stedman && (p != point || s_.waitingForPartEnd_))) {
        letter = 'P';
    } else if (trigger == 'O') {
        int n = codeNumber(instruction);
        const std::string_view alphabet = bellAlphabet(stage);
        const char observed =
            (m.observationBell >= 1 && m.observationBell <= static_cast<int>(alphabet.size()))
                ? alphabet[static_cast<std::size_t>(m.observationBell - 1)]
                : '\0';
        const bool inPlace =
            n >= 1 && n <= stage && s_.currentRow_[static_cast<std::size_t>(n)] == observed;
        const bool rightSix = !m.stedman || sixLetter(m.stedmanSix) == p;
        if (inPlace && rightSix) {
            if (n > 3)
                n += m.callShift.of(single ? CallKind::Single
                                           : CallKind::Bob)[static_cast<std::size_t>(n)];
            ++s_.callCursor_;
            s_.swapArmed_ = false;
            if (m.stedman) {
                s_.callDescription_ =
                    std::string(" @ ") + stedmanPositionName(n, sixLetter(m.stedmanSix));
            } else {
                const int d = n > stage - std::min(stage - 4, 3) ? stage - n : n + 1;
                const std::string_view name = callingPositionName(single, d);
                s_.callDescription_ = " @ " + (name.empty() ? placeOrdinal(n) : std::string(name));
                s_.shortLabel_ = std::string(callingPositionLetter(d));
                if (n == stage) s_.leadCounter_ = 0;
            }
        } else {
            letter = 'P';
        }
    } else if (trigger == 'L') {
        if (codeNumber(instruction) == s_.leadCounter_) {
            ++s_.callCursor_;
            s_.callDescription_ =
                " @ Lead " + std::to_string(s_.leadCounter_) + (p == 'H' ? "\u00BD" : "");
            s_.shortLabel_ =
                (s_.leadCounter_ >= 0 && s_.leadCounter_ < static_cast<int>(kLabelAlphabet.size()))
                    ? std::string(1, kLabelAlphabet[static_cast<std::size_t>(s_.leadCounter_)])
                    : std::string();
            s_.swapArmed_ = false;
        } else {
            letter = 'P';
        }
    } else {
        // "S" (and anything unknown): the next call point, whatever it is.
        ++s_.callCursor_;
        s_.swapArmed_ = false;
    }

    if (letter != 'P') {
        ++t.callTotal;
        t.callNotes.add(callName(letter) + s_.callDescription_, t.rowCount);
    }
    // Control instructions right after a call take effect before its changes are rung.
    int wraps = 0;
    while (startsWith(m.callList.at(s_.callCursor_), "C") && wraps < 2) {
        if (m.callList.at(s_.callCursor_) == "CRE000" && m.repeatCalling) ++wraps;
        processControl(m.callList.at(s_.callCursor_));
    }
    return letter;
}

std::string Engine::fetchInstruction() {
    CompositionModel& m = model_;
    std::string instruction = m.callList.at(s_.callCursor_);
    // A calling list of nothing but control codes would go round for ever when it repeats;
    // after going round twice without a call the point is plain.
    int wraps = 0;
    while (startsWith(instruction, "C")) {
        if (instruction == "CRE000" && m.repeatCalling && ++wraps > 2) return "LLP000";
        instruction = processControl(instruction);
    }
    return instruction;
}

std::string Engine::processControl(const std::string& code) {
    CompositionModel& m = model_;
    TouchRecord& t = *touch_;
    const std::string_view action = std::string_view(code).substr(1, 2);
    const int n = codeNumber(code);
    if (code == "CRE000") {
        if (m.repeatCalling) {
            s_.callCursor_ = 1;
            // The plain lead supplied for a touch without calls goes round every lead; that
            // makes no parts.
            if (t.noCallsGiven) {
            } else if (!m.spliced) {
                ++s_.partNumber_;
            } else {
                partStep();
            }
        } else if (s_.callCursor_ < 2 || m.callList.at(s_.callCursor_ - 1) != "LLP000") {
            // A lead-number call for lead 0 never comes, so every later call point is plain.
            m.callList.at(s_.callCursor_) = "LLP000";
            m.callList.at(s_.callCursor_ + 1) = "CRE000";
        }
    } else if (action == "CI" && code == "CCI000") {
        ++s_.callCursor_;
        MethodRecord& rec = method(m.currentMethod);
        rec.savedLeadsPerCourse = rec.leadsPerCourse;
        rec.leadsPerCourse = 9999;
        s_.savedCourseLeadLimit_ = m.courseLeadLimit;
        m.courseLeadLimit = 9999;
    } else if (code == "CCR000") {
        ++s_.callCursor_;
        MethodRecord& rec = method(m.currentMethod);
        if (rec.savedLeadsPerCourse != 0) rec.leadsPerCourse = rec.savedLeadsPerCourse;
        if (s_.savedCourseLeadLimit_ != 0) m.courseLeadLimit = s_.savedCourseLeadLimit_;
    } else if (action == "BA") {
        ++s_.callCursor_;
        if (m.barBlocks.contains(n)) {
            s_.currentBlock_ = n;
            BarBlock& block = m.barBlocks.at(n);
            t.insertionNotes.add("Insertion " + block.label, t.rowCount + 2);
            ++block.insertionCount;
        }
    } else if (action == "MA") {
        ++s_.callCursor_;
        if (m.fixedDefinitions.contains(n))
            t.insertionNotes.add("Insertion " + m.fixedDefinitions.at(n).name, t.rowCount + 2);
    } else if (action == "WA") {
        s_.waitingForPartEnd_ = true;
        ++s_.callCursor_;
    } else if (action == "SC") {
        s_.swapArmed_ = true;
        ++s_.callCursor_;
    } else if (action == "OS") {
        if (partListed(n)) s_.callCursor_ = findForward(s_.callCursor_, "COE", false);
        ++s_.callCursor_;
    } else if (action == "IS") {
        if (!partListed(n)) s_.callCursor_ = findForward(s_.callCursor_, "CIE", false);
        ++s_.callCursor_;
    } else {
        ++s_.callCursor_; // "CNP000", "COE", "CIE"
    }
    return m.callList.at(s_.callCursor_);
}

// The highest part named in any bracket's list of parts (0 when none is named).
int Engine::highestBracketPart() const {
    int highest = 0;
    for (int kind = 1; kind <= 4; ++kind) {
        if (!model_.bracketParts.contains(kind)) continue;
        const std::string& list = model_.bracketParts.at(kind);
        for (std::size_t i = 0; i + 3 <= list.size(); i += 3)
            highest = std::max(highest, std::stoi(list.substr(i, 3)));
    }
    return highest;
}

bool Engine::partListed(int kind) const {
    if (!model_.bracketParts.contains(kind)) return false;
    const std::string& list = model_.bracketParts.at(kind);
    const int part = s_.partNumber_ + 1;
    for (std::size_t i = 0; i + 3 <= list.size(); i += 3)
        if (std::stoi(list.substr(i, 3)) == part) return true;
    return false;
}

// The first entry after `from` that begins with `prefix`; `from` itself when there is none
// (brackets are checked to be paired before ringing, so there always is one).
int Engine::findForward(int from, std::string_view prefix, bool inSpliceList) const {
    const int last = inSpliceList ? model_.spliceList.count : model_.callList.count;
    for (int i = from + 1; i <= last; ++i) {
        const std::string& entry = inSpliceList ? model_.spliceList.at(i) : model_.callList.at(i);
        if (startsWith(entry, prefix)) return i;
    }
    return from;
}

void Engine::ringCallChanges(char letter) {
    CompositionModel& m = model_;
    TouchRecord& t = *touch_;
    const MethodRecord& rec = method(m.currentMethod);
    const int base = (s_.atHalfLead_ ? slot::kHalfLead : slot::kLeadEnd) + callGroupOffset(letter);
    for (int j = 0; j < rec.callChangeCount; ++j) {
        ringChange(rec.changes.at(base + j));
        if (t.cameRound || t.stopRinging) return;
    }
}

void Engine::partStep() {
    if (s_.partToggle_) {
        ++s_.partNumber_;
        s_.partToggle_ = false;
    } else {
        s_.partToggle_ = true;
    }
}

void Engine::spliceStepOn() {
    ++s_.spliceCursor_;
    if (model_.spliceList.at(s_.spliceCursor_) == "RES000") {
        s_.spliceCursor_ = 1;
        partStep();
    }
}

void Engine::advanceSpliceList() {
    CompositionModel& m = model_;
    const std::string& entry = m.spliceList.at(s_.spliceCursor_);
    const int n = codeNumber(entry);
    if (startsWith(entry, "COS")) {
        if (partListed(n)) s_.spliceCursor_ = findForward(s_.spliceCursor_, "COE", true);
        spliceStepOn();
    } else if (startsWith(entry, "CIS")) {
        if (partListed(n)) {
            ++s_.spliceCursor_;
            return;
        }
        s_.spliceCursor_ = findForward(s_.spliceCursor_, "CIE", true);
        spliceStepOn();
    } else if (startsWith(entry, "C")) {
        spliceStepOn();
    }
}

// More steps through the splice list than any part's brackets can need (every part a
// bracket can name passed twice over a full list): only a damaged list takes them.
constexpr long kMaxSpliceSteps = 4L * (kMaxSplices + 2) * 1004;

void Engine::methodChangePoint() {
    CompositionModel& m = model_;
    TouchRecord& t = *touch_;
    // Brackets and the end of the list are passed until a method entry stands under the
    // cursor. Which brackets are passed depends on the part alone, and beyond the highest
    // part a bracket names every part passes the same ones: once the part has gone two past
    // both that part and the one this point began in, every method lies in brackets that no
    // part to come rings, and the touch cannot go on (read as written, the search would
    // never end). The count of steps only keeps a damaged list from spinning.
    const int startPart = s_.partNumber_;
    int lastPart = -1; // the highest part a bracket names, found when first needed
    long steps = 0;
    const auto noMethodToCome = [&] {
        if (++steps < kMaxSpliceSteps && s_.partNumber_ <= startPart + 1) [[likely]]
            return false;
        if (lastPart < 0) lastPart = highestBracketPart();
        if (s_.partNumber_ <= std::max(startPart, lastPart) + 2 && steps < kMaxSpliceSteps)
            return false;
        errors_.showError("No Spliced Method to ring in Part " + std::to_string(startPart + 1),
                          ErrorKind::Ringing);
        t.stopRinging = true;
        return true;
    };
    for (;;) {
        do {
            advanceSpliceList();
            if (noMethodToCome()) return;
        } while (startsWith(m.spliceList.at(s_.spliceCursor_), "C"));
        if (m.spliceList.at(s_.spliceCursor_) == "RES000") {
            s_.spliceCursor_ = 1;
            partStep();
        }
        if (startsWith(m.spliceList.at(s_.spliceCursor_), "MEL")) break;
        if (noMethodToCome()) return;
    }
    const int next = codeNumber(m.spliceList.at(s_.spliceCursor_));
    if (next == m.currentMethod) {
        m.startOffset = 0;
    } else {
        ++t.methodChangeCount;
        m.startOffset = method(next).startOffset;
        if (method(next).name == "stedman") {
            m.stedman = true;
            s_.atHalfLead_ = false;
        } else {
            m.stedman = false;
            if (!m.halfLeadSpliced) s_.atHalfLead_ = false;
        }
    }
    m.currentMethod = next;
    if (hooks_ && m.generating && !method(next).abbreviation.empty())
        hooks_->methodChosen(method(next).abbreviation[0]);
    t.spliceNotes.add(titleCase(method(next).name), t.rowCount);
    ++s_.spliceCursor_;

    const int point = s_.atHalfLead_ ? 1 : 0;
    const std::string_view alphabet = bellAlphabet(m.stage);
    for (int j = 1; j <= m.stage; ++j) {
        const int bell = bellNumber(s_.currentRow_[static_cast<std::size_t>(j)], alphabet);
        s_.savedPlaceStartMask_[static_cast<std::size_t>(bell)] = t.placeStart(point, bell, next);
        t.placeStart(point, bell, next) |= static_cast<std::uint16_t>(1u << (j - 1));
    }
    s_.lastSpliceMethod_ = next;
    s_.lastSplicePoint_ = point;
}

void Engine::recordRow() {
    CompositionModel& m = model_;
    TouchRecord& t = *touch_;
    const int stage = m.stage;
    if (t.rowCount >= s_.maxRows_) {
        t.stopRinging = true;
        return;
    }
    ++t.rowCount;
    if (stage <= kMaxTableStage) {
        checkTruthByIndex(s_.currentRowIndex_);
        const char* text = stageTables_->rowText(s_.currentRowIndex_).data();
        char* row = s_.currentRow_.data() + 1;
        // One copy of a fixed size for each table stage: a few moves, not a call.
        switch (stage) {
        case 5:
            std::memcpy(row, text, 5);
            break;
        case 6:
            std::memcpy(row, text, 6);
            break;
        case 7:
            std::memcpy(row, text, 7);
            break;
        case 8:
            std::memcpy(row, text, 8);
            break;
        default:
            std::copy_n(text, stage, row);
            break;
        }
        // Appended from the table rather than from the row just written, which the processor
        // could not yet forward to a read of another size.
        t.rowData.append(text, static_cast<std::size_t>(stage));
        if (s_.currentRowIndex_ == s_.finishRowIndex_) {
            ++s_.roundBlocksSeen_;
            if (s_.roundBlocksSeen_ == m.roundBlocks || m.roundBlocks == 0) t.cameRound = true;
        }
    } else {
        t.rowData.append(currentRowText());
    }
    if (stage > kMaxTableStage) {
        if (t.row(t.rowCount) == s_.finishRowText_) t.cameRound = true;
        checkTruthByText();
    }
    // On 7 bells and more a roll-up has the tenor home; on Minor any row may be one.
    if (stage == 6 ||
        (stage > 6 && s_.currentRow_[static_cast<std::size_t>(stage)] == s_.tenorBell_))
        checkRollUp();
    if (m.spliced) ++method(m.currentMethod).changesRung;
    detectPartEnd();
    if (hooks_ && m.generating && stage <= kMaxTableStage) {
        hooks_->rowRung(s_.currentRowIndex_);
        if (hooks_->targetRowIndex() >= 0 && s_.currentRowIndex_ == hooks_->targetRowIndex())
            t.stopRinging = true;
    }
    if (t.rowCount >= m.maxChanges || t.rowCount >= s_.maxRows_) t.stopRinging = true;
}

// Truth on 5 to 8 bells: one array read and write per row. A row rung three times marks
// all three and counts two false rows.
void Engine::checkTruthByIndex(int index) {
    TouchRecord& t = *touch_;
    const auto i = static_cast<std::size_t>(index);
    if (model_.roundBlocks != 0) {
        ++t.occurrences[i];
        return;
    }
    if (firstSeenRow_[i] != 0) {
        t.touchTrue = false;
        t.falseMark[static_cast<std::size_t>(t.rowCount)] = 1;
        t.falseMark[static_cast<std::size_t>(firstSeenRow_[i])] = 1;
        ++t.falseRowCount;
    } else {
        firstSeenRow_[i] = static_cast<std::uint16_t>(t.rowCount);
    }
}

// Truth on 9 to 30 bells: every earlier occurrence of the row is a twin, so a row rung
// three times counts 1 + 2 = 3 false rows. A hash of the row texts finds the twins directly
// whatever the touch's length.
void Engine::checkTruthByText() {
    TouchRecord& t = *touch_;
    const int r = t.rowCount;
    Occurrences& seen = occurrences_[t.row(r)];
    if (seen.count == 0) seen.first = r;
    ++seen.count;
    if (seen.count > 1) {
        // Compared with each earlier occurrence: one false row for each.
        t.falseRowCount += seen.count - 1;
        t.falseMark[static_cast<std::size_t>(r)] = 1;
        t.falseMark[static_cast<std::size_t>(seen.first)] = 1;
        t.touchTrue = false;
    }
}

// Combination roll-ups: the bells from 7ths back in rounds with a little-bell pair of 4, 5
// and 6 in 5ths and 6ths before them.
void Engine::checkRollUp() {
    TouchRecord& t = *touch_;
    const std::string_view row = t.row(t.rowCount);
    const std::string_view alphabet = bellAlphabet(model_.stage);
    // From the back: the tenor is out of place in most rows.
    for (std::size_t i = row.size(); i-- > 6;)
        if (row[i] != alphabet[i]) return;
    const char x = row[4], y = row[5];
    const bool pair = (x == '5' && y == '6') || (x == '6' && y == '5') || (x == '4' && y == '6') ||
                      (x == '6' && y == '4') || (x == '4' && y == '5') || (x == '5' && y == '4');
    if (!pair) return;
    ++t.cruCount;
    t.cruMark[static_cast<std::size_t>(t.rowCount)] = 1;
    const int kind = (x - '4') * 3 + (y - '4');
    ++t.cruKindCount[static_cast<std::size_t>(kind)];
    std::string& rows = t.cruKindRows[static_cast<std::size_t>(kind)];
    rows += (rows.empty() ? " " : ", ") + std::to_string(t.rowCount);
}

int Engine::observationPlaceBell(int place) const {
    if (place < 1 || place > model_.stage) return model_.observationBell;
    return bellNumber(s_.currentRow_[static_cast<std::size_t>(place)], bellAlphabet(model_.stage));
}

void Engine::detectPartEnd() {
    CompositionModel& m = model_;
    TouchRecord& t = *touch_;
    // Most rows: no part end is looked for, or none can be found.
    if (!s_.waitingForPartEnd_ || !(m.hasPartEnds || s_.afterFirstRepeat_ || m.fuzzyPartEnds))
        return;
    const int stage = m.stage;
    const std::string& expected = m.partEnds.at(s_.partEndCursor_);
    // Nothing to look for when the list holds no row there (it ends with "/R").
    const bool haveRow = static_cast<int>(expected.size()) >= stage && expected != "/R";
    bool found = false;
    if (m.hasPartEnds && s_.waitingForPartEnd_ && haveRow) {
        const std::string_view row = t.row(t.rowCount);
        found = row[0] == expected[0] && row == expected;
    }
    if ((s_.afterFirstRepeat_ || m.fuzzyPartEnds) && s_.waitingForPartEnd_ && haveRow) {
        int matches = s_.partEndMatchStart_;
        // The part end is applied as a permutation to the row at which this repetition
        // began: position i should hold the bell that stood, at that row, in the place
        // named by the part end's i-th bell.
        if (!(m.trebleHunts && s_.currentRow_[1] != '1')) {
            const std::string_view alphabet = bellAlphabet(stage);
            for (int i = s_.partEndFrom_; i <= stage; ++i) {
                found = false;
                const int b = bellNumber(expected[static_cast<std::size_t>(i - 1)], alphabet);
                const bool match = b >= 1 && b <= stage &&
                                   s_.currentRow_[static_cast<std::size_t>(i)] ==
                                       s_.partBaseRow_[static_cast<std::size_t>(b)];
                if (!match) {
                    if (m.fuzzyPartEnds) continue;
                    break;
                }
                ++matches;
                found = true;
            }
        }
        if (m.fuzzyPartEnds) found = matches + m.fuzzyTolerance >= stage;
    }
    if (!found) return;

    s_.waitingForPartEnd_ = false;
    s_.leadCounter_ = 0;
    if (m.obsPartEnds) m.observationBell = observationPlaceBell(s_.textObservationBell_);
    t.partEndNotes.add("Part End " + expected, t.rowCount);
    ++s_.partEndCursor_;
    if (m.partEnds.at(s_.partEndCursor_) == "/R") {
        s_.afterFirstRepeat_ = true;
        for (int j = 1; j <= stage; ++j)
            s_.partBaseRow_[static_cast<std::size_t>(j)] =
                s_.currentRow_[static_cast<std::size_t>(j)];
        if (m.obsPart) {
            m.observationBell = observationPlaceBell(s_.textObservationBell_);
            m.trebleHunts = s_.partBaseRow_[1] == '1';
            s_.partEndFrom_ = m.trebleHunts ? 2 : 1;
            s_.partEndMatchStart_ = m.trebleHunts ? 1 : 0;
        }
        s_.partEndCursor_ = 1;
        if (m.stedman && !m.spliced) {
            s_.partEndCursor_ = 2;
            const char old1 = s_.partBaseRow_[1], old2 = s_.partBaseRow_[2],
                       old3 = s_.partBaseRow_[3];
            s_.partBaseRow_[1] = old3;
            s_.partBaseRow_[2] = old1;
            s_.partBaseRow_[3] = old2;
        }
    }
}

void Engine::countOccurrences() {
    TouchRecord& t = *touch_;
    if (model_.stage > kMaxTableStage || t.occurrences.empty()) return;
    t.occurrenceHistogram.fill(0);
    t.maxOccurrences = 0;
    t.minOccurrences = 999;
    for (const std::uint16_t k : t.occurrences) {
        t.maxOccurrences = std::max<int>(t.maxOccurrences, k);
        t.minOccurrences = std::min<int>(t.minOccurrences, k);
        if (k < t.occurrenceHistogram.size()) ++t.occurrenceHistogram[k];
    }
}

void Engine::finishTouch() {
    touch_->partNumber = s_.partNumber_;
    if (model_.roundBlocks > 0) countOccurrences();
    model_.busy = false;
}

} // namespace tollmarch
