// Preparing a generator run and the depth-first search itself.
//
// The search alternates two kinds of step. A method step rings the body of the next lead
// (half lead, six) with a method the splice schedule offers; a call step chooses the lead
// end (plain, bob, single) from the choice table and rings its changes. A row that is
// already in the touch, or may not be rung there, makes the lead false; the step then
// withdraws the rows it rang and tries its next choice, and when it has none left it pops
// itself and sends the search back to the step before it. Truth is one read and one write
// of a row-state word per row, so the search allocates nothing once a run is prepared.
#include "generator/GeneratorRun.h"

#include "core/Files.h"
#include "core/LookupTables.h"
#include "core/Text.h"
#include "generator/SpliceSchedule.h"
#include "language/ParserText.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace tollmarch {

namespace {

// Where each lead-end type's changes sit in a lead-end or half-lead section.
constexpr std::array<int, 9> kTypeOffset = {0,
                                            slot::kPlain,
                                            slot::kBob,
                                            slot::kSingle,
                                            slot::kCallW,
                                            slot::kCallX,
                                            slot::kCallY,
                                            slot::kCallZ,
                                            slot::kExtreme};
constexpr std::string_view kTypeLetters = "?pbswxyze";

int typeOfCallLetter(char letter) {
    switch (letter) {
    case 'B':
    case 'b':
        return kBob;
    case 'S':
    case 's':
        return kSingle;
    case 'W':
    case 'w':
        return kCallW;
    case 'X':
    case 'x':
        return kCallX;
    case 'Y':
    case 'y':
        return kCallY;
    case 'Z':
    case 'z':
        return kCallZ;
    case 'E':
    case 'e':
        return kExtreme;
    default:
        return kPlain;
    }
}

// The calling positions of a stage, as the column headings and the calling strings write
// them.
std::string_view positionLetters(int stage) {
    return kBobPlaceLetters[static_cast<std::size_t>(stage - 6)];
}

double elapsedSince(double start, double now) {
    double t = now - start;
    if (t < 0) t += 86400; // the run went past midnight
    return t;
}

} // namespace

// --- Panels and the report ---------------------------------------------------------------------

std::string maxChangesPanel(int changes) {
    return "Max Changes " + std::to_string(changes);
}
std::string solutionsPanel(int solutions) {
    return "Solutions " + std::to_string(solutions);
}
std::string failuresPanel(std::int64_t failures) {
    return "Failures " + std::to_string(failures);
}

std::string progressBar(int rowsRung, int maxChanges) {
    if (maxChanges <= 0) return {};
    const double letters = std::round(108.0 * rowsRung / maxChanges);
    return std::string(static_cast<std::size_t>(std::clamp(letters, 0.0, 108.0)), 'l');
}

std::string elapsedText(double seconds) {
    const int h = static_cast<int>(seconds / 3600);
    const int m = static_cast<int>((seconds - 3600.0 * h) / 60);
    const double s = seconds - 3600.0 * h - 60.0 * m;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%03dh %02dm %05.2fs Time Elapsed", h, m, s);
    return buffer;
}

std::string GeneratorReport::text() const {
    return heading + "\r\n" + found + "\r\n" + elapsed;
}

// --- Generator -------------------------------------------------------------------------------

Generator::Generator(const PermutationTables& tables, ErrorReporter& errors, EventPump& pump,
                     const Clock& clock)
    : run_(std::make_unique<GeneratorRun>(tables, errors, pump, clock)) {}
Generator::~Generator() = default;
void Generator::setListener(GeneratorListener* listener) {
    run_->listener = listener;
}
bool Generator::generate(const GeneratorSettings& settings) {
    return run_->generate(settings);
}
void Generator::requestStop() {
    run_->stopRequested.store(true, std::memory_order_relaxed);
}
bool Generator::running() const {
    return run_->running;
}
GeneratorProgress Generator::progress() const {
    return run_->progress();
}
const GeneratorReport& Generator::report() const {
    return run_->report;
}
const std::vector<GeneratedComposition>& Generator::compositions() const {
    return run_->solutions;
}
std::string Generator::compositionText(int number, std::string_view date) const {
    return run_->compositionText(number, date);
}
std::string Generator::saveAllText(std::string_view date) const {
    return run_->saveAllText(date);
}
bool Generator::saveAll(const std::filesystem::path& path, std::string_view date,
                        std::string& error) const {
    return writeFileAtomically(path, utf8ToWindows1252(saveAllText(date)), error);
}
std::int64_t Generator::rowsTried() const {
    return run_->rowsTried;
}
std::int64_t Generator::leadsTried() const {
    return run_->leadsTried;
}
std::int64_t Generator::leadEndsTried() const {
    return run_->leadEndsTried;
}
std::int64_t Generator::failures() const {
    return run_->failures;
}
std::int64_t Generator::leadsProvedFromTables() const {
    return run_->leadsFromTables;
}
void Generator::setLeadProofs(LeadProofs proofs) {
    run_->leadProofs = proofs;
}
void Generator::setLeadProofEntryLimit(std::size_t entries) {
    run_->proofEntryLimit = entries;
}

// --- GeneratorRun: a run from start to end ----------------------------------------------------

GeneratorRun::GeneratorRun(const PermutationTables& tables, ErrorReporter& errors, EventPump& pump,
                           const Clock& clock)
    : tables_(tables), errors_(errors), pump_(pump), clock_(clock) {}

GeneratorProgress GeneratorRun::progress() const {
    GeneratorProgress p;
    p.running = running;
    p.longestReached = longestShown_;
    p.solutions = static_cast<int>(solutions.size());
    p.failures = failures;
    p.rowsRung = rowsRung_;
    p.maxChanges = genMax_;
    p.criterionPanel = criterionShown_;
    return p;
}

bool GeneratorRun::generate(const GeneratorSettings& settings) {
    // A Generate pressed while a run lasts (its events are dispatched inside the search)
    // does nothing.
    if (running) return false;
    running = true;
    settings_ = settings;
    stopRequested.store(false, std::memory_order_relaxed);
    startTime_ = clock_.secondsSinceMidnight();
    report = GeneratorReport{};
    solutions.clear();
    rowsTried = leadsTried = leadEndsTried = leadsFromTables = 0;
    leadProofsOn_ = leadProofsTried_ = heldSearch_ = false;
    // The method records are made afresh for every run.
    for (LeadBodyRows& body : leadBodies_) body = LeadBodyRows{};
    failures = 0;
    if (listener) listener->runStarted();
    if (!prepare()) {
        endRun(false);
        return false;
    }
    search();
    endRun(!errors_.abortParse);
    return true;
}

void GeneratorRun::fail(std::string_view message) {
    errors_.showError(message, ErrorKind::Generation);
}

void GeneratorRun::endRun(bool searched) {
    running = false;
    releaseLeadProofs();
    report.searched = searched;
    report.solutions = static_cast<int>(solutions.size());
    report.failures = failures;
    report.exhausted = exhausted_;
    if (searched) {
        report.seconds = elapsedSince(startTime_, clock_.secondsSinceMidnight());
        const int n = report.solutions;
        const bool full = n == kMaxSolutions;
        if (full)
            report.heading = "Search Area Full";
        else if (failures == settings_.failureLimit || exhausted_ || n == solutionsWanted_)
            report.heading = "Search Complete";
        else
            report.heading = "Search Interrupted";
        report.found = full ? std::to_string(n) + " Compositions Found."
                            : std::to_string(n) + " Composition" + (n == 1 ? "" : "s") + " Found.";
        report.elapsed = elapsedText(report.seconds);
    }
    stopRequested.store(false, std::memory_order_relaxed);
    if (listener) listener->runEnded(report);
    // The error, if any, has been shown; nothing else is to stop because of it.
    errors_.abortParse = false;
}

void GeneratorRun::resetState() {
    callNodes_.assign(kMaxNodes + 1, CallNode{});
    methodNodes_.assign(kMaxNodes + 1, MethodNode{});
    callDepth_ = methodDepth_ = 0;
    baseCallDepth_ = baseMethodDepth_ = 0;
    callString_.clear();
    callString_.reserve(2 * kMaxNodes + 2);
    leadHeadRows_.assign(kMaxNodes + 2, -1);
    for (auto& row : choiceTable_) row.fill(0);
    clashCount_.assign(kMaxNodes + 2, 0);
    rungRows_.assign(kMaxRows + 2, 0);
    rowsRung_ = 0;
    bobsUsed_ = singlesUsed_ = splitLeads_ = 0;
    longestReached_ = longestShown_ = 0;
    leadIsTrue_ = true;
    backtrackCall_ = backtrackMethod_ = false;
    repeatMode_ = false;
    nodesPerPart_ = 0;
    atLeadEnd_ = false;
    exhausted_ = false;
    snapshotColumn_ = 0;
    touchCalls_ = 0;
    bestCRUs_ = bestUserRows_ = bestCombined_ = 0;
    fewestSplitLeads_ = bestBalance_ = 9999;
    longestAccepted_ = 0;
    criterionShown_ = "CRUs 000";
    work_ = StoredTouch{};
    userEndRanges_ = {};
    userBeginRows_ = {};
    userBeginGiven_ = {};
    splicedList_.clear();
    resumeElement_ = -1;
    firstBodyOffset_ = shownStartOffset_ = 0;
    halfLeadMode_ = splicing_ = columnHeadings_ = false;
    beginsWithCall_ = openingRung_ = nothingInherited_ = false;
    replaying_ = openingCameRound_ = false;
    resumeMethod_ = 0;
    openingCallLead_ = 0;
    inheritLog_.clear();
    inheritStopElement_ = -1;
    inheritTarget_ = -1;
    leadsInCourse_ = 1;
    // The displacements of a 14 bob and a 1234 single until the method gives its own.
    callShift_[0] = {0, 0, 1, -1, 0, 1, -1, 1, -1};
    callShift_[1] = {0, 0, 0, 0, 0, 1, -1, 1, -1};
}

// The observation bell's place before the lead-end change at which a call at the position
// `letter` is made. This is how the composition reader takes a heading: Before and In name
// the place before the call (2nds and 3rds), the others the place after it, turned back
// through the call's displacement. With a 14 bob and a 1234 single every position is the
// place after the call, as the window's labels say; with other calls (Grandsire's 3.1) the
// reader's meaning is the one that rings, so the search uses it too.
int GeneratorRun::positionKey(char letter, bool single) const {
    int place = 0;
    switch (letter) {
    case 'B':
        place = 2;
        break;
    case 'I':
        place = 3;
        break;
    case 'F':
        place = 4;
        break;
    case 'V':
        place = stage_ == 8 ? 5 : 0;
        break;
    case 'M':
        place = stage_ >= 7 ? stage_ - 2 : 0;
        break;
    case 'W':
        place = stage_ - 1;
        break;
    case 'H':
        place = stage_;
        break;
    default:
        return 0;
    }
    if (place == 0) return 0;
    if (place <= 3) return place;
    return place + callShift_[single ? 1 : 0][static_cast<std::size_t>(place)];
}

// The starting or finishing change: every character a bell 1..8, none twice.
bool GeneratorRun::checkChange(const std::string& text, const char* which) {
    std::array<bool, 10> seen{};
    for (const char c : text) {
        const bool bell = c >= '1' && c <= '8';
        if (!bell || seen[static_cast<std::size_t>(c - '0')]) {
            fail(std::string("Illegal or Duplicate Character '") + c + "'\r\nIn " + which +
                 " Change");
            return false;
        }
        seen[static_cast<std::size_t>(c - '0')] = true;
    }
    return true;
}

int GeneratorRun::findMethodRecord(const std::string& name, int stage) const {
    const MethodTable& source = inheriting_ ? model_.methods : copies_;
    const int last = inheriting_ ? model_.methodCount - 1 : kBuiltInMethodCount;
    for (int r = last; r >= 1; --r)
        if (source[r].name == name && source[r].stage == stage) return r;
    return 0;
}

// The generator rings its own copy of every method it uses, in records counted down from
// 200, so that nothing it changes reaches the composition's records.
int GeneratorRun::takeCopy(int record) {
    MethodTable& source = inheriting_ ? model_.methods : copies_;
    MethodRecord& original = source[record];
    if (original.generatorCopy != 0) return original.generatorCopy;
    if (nextCopy_ <= kBuiltInMethodCount) return 0;
    const int copy = nextCopy_--;
    copies_[copy] = original;
    copies_[copy].generatorCopy = 0;
    copies_[copy].generatorInUse = true;
    original.generatorCopy = copy;
    lowestCopy_ = copy;
    return copy;
}

// Whether the changes of a lead end of `type` in `method` lie inside its change array, in the
// lead-end section or (Stedman's first half) the half-lead section; the run fails with the
// reader's message where they do not.
bool GeneratorRun::checkCallGroup(const MethodRecord& method, int type, int group) {
    if (group + kTypeOffset[static_cast<std::size_t>(type)] + method.callChangeCount - 1 <=
        ChangeArray::last)
        return true;
    fail(kChangeArrayFull);
    return false;
}

bool GeneratorRun::prepare() {
    errors_.abortParse = false;
    copies_.loadBuiltInMethods();
    nextCopy_ = kLastMethodRecord;
    lowestCopy_ = kLastMethodRecord + 1;
    currentMethod_ = 0;
    resetState();
    const GeneratorSettings& s = settings_;
    inheriting_ = s.source == GeneratorSource::Inherit;
    rotationsPossible_ = !inheriting_ && s.method != "erin" && s.method != "stedman";

    if (!checkChange(s.startingChange, "Starting")) return false;
    if (!checkChange(s.finishingChange, "Finishing")) return false;

    solutionsWanted_ = std::clamp(s.solutionsWanted, 1, kMaxSolutions);
    optimised_ = s.optimised;
    clashThreshold_ = 10 * s.optimiserPosition - 4;

    if (inheriting_) {
        if (!inheritOpening()) return false;
        stage_ = model_.stage;
    } else {
        stage_ = s.stage;
    }
    if (stage_ < 6 || stage_ > 8) {
        fail("Compositions can only be generated for 6, 7 or 8 bell methods");
        return false;
    }
    st_ = &tables_.forStage(stage_);
    obsPlaceOf_.assign(static_cast<std::size_t>(st_->rows), 0);
    tenorsApart_.clear();
    if (stage_ == 8) {
        tenorsApart_.resize(static_cast<std::size_t>(st_->rows));
        for (int r = 0; r < st_->rows; ++r)
            tenorsApart_[static_cast<std::size_t>(r)] = st_->tenorsTogetherFlag(r) == '1' ? 1 : 0;
    }
    rows_ = st_->rows;

    // The first `stage` characters of each change must be a row of the stage.
    const auto rowOf = [this](const std::string& text, const char* which) -> int {
        std::array<bool, 10> seen{};
        for (int i = 0; i < stage_; ++i) {
            const char c =
                i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : '\0';
            if (c < '1' || c > '0' + stage_) {
                // A short change is named by the first bell it leaves out.
                char missing = c;
                if (c == '\0')
                    for (int b = 1; b <= stage_ && missing == '\0'; ++b)
                        if (!seen[static_cast<std::size_t>(b)] &&
                            text.find(static_cast<char>('0' + b)) == std::string::npos)
                            missing = static_cast<char>('0' + b);
                fail(std::string("Illegal or Duplicate Character '") + missing + "'\r\nIn " +
                     which + " Change");
                return -1;
            }
            seen[static_cast<std::size_t>(c - '0')] = true;
        }
        return rowIndexOf(std::string_view(text).substr(0, static_cast<std::size_t>(stage_)));
    };
    const int roundsRow = rows_ - 1;
    if (!inheriting_) {
        startRow_ = rowOf(s.startingChange, "Starting");
        if (startRow_ < 0) return false;
    } else {
        startRow_ =
            model_.hasStartRow
                ? rowIndexOf(
                      std::string_view(model_.startRow).substr(0, static_cast<std::size_t>(stage_)))
                : roundsRow;
    }
    genFinishRow_ = rowOf(s.finishingChange, "Finishing");
    if (genFinishRow_ < 0) return false;
    startDiffers_ = !inheriting_ && startRow_ != roundsRow;
    finishDiffers_ = genFinishRow_ != roundsRow;
    genRow_ = startRow_;

    rowState_.assign(static_cast<std::size_t>(rows_) + 1, 0);
    staticMarks_ = false;
    staticRowState_.assign(static_cast<std::size_t>(rows_) + 1, 0);
    for (auto& column : snapshot_) column.assign(static_cast<std::size_t>(rows_) + 1, 0);
    for (auto& list : rowList_) list.assign(kMaxRows + 2, 0);

    // The method: the generator's copy of the chosen built-in method, or of the method the
    // inherited composition rang last.
    if (!inheriting_) {
        const int record = findMethodRecord(s.method, stage_);
        if (record == 0) {
            fail("No Method Defined");
            return false;
        }
        if (!s.splicing || s.splicedMethods.empty())
            currentMethod_ = takeCopy(record);
        else
            currentMethod_ = 0;
    }
    byLeadNumber_ = s.calling != CallingStrategy::Position;

    if (!buildMethodStack()) return false;
    // A call defined with more changes than its group holds runs on into the groups after
    // it: a method whose plain, bob or single lead end would run past the last element of
    // its change array cannot be rung (as the reader finds when it comes to such a call).
    for (int r = lowestCopy_; r <= kLastMethodRecord; ++r)
        if (copies_[r].generatorInUse && !checkCallGroup(copies_[r], kSingle)) return false;
    // The reader starts a spliced composition at its first method's own start, so an opening
    // rung from another start cannot be written as one.
    if (inheriting_ && splicing_ && !nothingInherited_ && inheritedStartMoved_) {
        fail("A spliced composition starts at its first method's usual start\r\n"
             "The inherited opening starts elsewhere");
        return false;
    }
    // A call definition of the inherited text went into the record it was read into: its
    // method's, or the defaults' for the methods chosen after it. The spliced methods of the
    // search are copies of their own, and a spliced text cannot say which of them a
    // definition belongs to: the reader would give it to all of them.
    if (inheriting_ && splicing_ && inheritedCallsDefined_) {
        fail("Splicing cannot follow an inherited composition\r\nthat defines its own calls");
        return false;
    }
    const MethodRecord& first = touchMethod();

    // Leads per course: the inherited method's, or the window's (the method's own when the
    // window leaves it).
    if (leadsInCourse_ == 1) {
        int lpc = s.leadsPerCourse;
        if (lpc == 0)
            lpc = first.leadsPerCourse == 9999 ? first.savedLeadsPerCourse : first.leadsPerCourse;
        leadsInCourse_ = std::max(lpc, 1);
    }
    halfLeadMode_ = s.calling == CallingStrategy::HalfLeadNumber && !first.isStedman;
    if (halfLeadMode_) leadsInCourse_ *= 2;
    // An inherited composition is rung in whole leads and read without half-lead calls: its
    // leads cannot be written among half leads.
    if (halfLeadMode_ && inheriting_) {
        fail("Half lead calls cannot follow an inherited opening");
        return false;
    }

    // Stedman: the start is one of six rows of a quick or slow six.
    if (!inheriting_ && s.method == "stedman" && !splicing_) {
        static constexpr std::array<int, 6> kStedmanOffsets = {3, 1, 5, 0, 2, 4};
        firstBodyOffset_ =
            kStedmanOffsets[static_cast<std::size_t>(std::clamp(s.stedmanStart, 1, 6) - 1)];
        if (s.stedmanStart == 3) {
            // The sixth row of a quick six: the search begins with the six end, and the
            // first lead body after it is a whole slow six (nothing of the quick six is left
            // to ring, so its offset would leave the slow six empty and put a second six end
            // straight after the first).
            beginsWithCall_ = true;
            methodNodes_[0].half = -1;
            firstBodyOffset_ = 0;
        }
    }
    if (!inheriting_ && s.method == "erin" && !splicing_) beginsWithCall_ = true;

    splitLimit_ = stage_ == 8 && s.splitLeadLimit ? *s.splitLeadLimit : 9999;
    if (byLeadNumber_) {
        callShift_[0].fill(0);
        callShift_[1].fill(0);
    }

    // Half-lead calling needs a half-lead change in every method rung.
    if (halfLeadMode_) {
        std::vector<int> inUse = splicing_ ? splicedList_ : std::vector<int>{currentMethod_};
        for (const int r : inUse) {
            const MethodRecord& m = copies_[r];
            if (m.changes[slot::kHalfLead] == 0) {
                std::string title = titleCase(m.name);
                if (m.methodClass != ClassNone)
                    title += " " + titleCase(methodClassName(m.methodClass));
                fail(title + " does not support half lead calls");
                return false;
            }
        }
        if (!splicing_ && !checkAbbreviations({currentMethod_})) return false;
    }

    singleTargeting_ = s.singleTargeting;
    singleWindows_ = s.singleWindows;
    if (singleTargeting_) {
        if (singleWindows_[0].from == 0 && singleWindows_[0].to == 0)
            singleWindows_[0] = singleWindows_[1];
        if (singleWindows_[1].from == 0 && singleWindows_[1].to == 0)
            singleWindows_[1] = singleWindows_[0];
    }
    bobsLimit_ = s.bobsLimit ? *s.bobsLimit : -1;
    singlesLimit_ = s.singlesLimit ? *s.singlesLimit : -1;
    // Stedman's column headings (S, H, L, Q) name six ends, not the places the search
    // calls at, so Stedman is written lead end by lead end; so is a spliced touch with a
    // method that has no lead-head group (Stedman spliced with Grandsire under headings did
    // not ring the leads the search rang).
    columnHeadings_ =
        s.output == OutputFormat::ColumnHeadings && first.leadHeadCode != 0 && !first.isStedman;
    for (const int r : splicedList_)
        if (copies_[r].leadHeadCode == 0 || copies_[r].isStedman) columnHeadings_ = false;
    // Nor can an opening's Stedman: the reader applies no call from lead-end headings at a
    // Stedman six, neither the opening's nor one the search makes at the end of a six the
    // opening stopped inside.
    if (openingRingsStedman()) columnHeadings_ = false;
    // Half-lead calls can be written only under half-lead headings.
    if (halfLeadMode_) columnHeadings_ = true;

    // A spliced composition is rung from its first method's own start (the reader takes no
    // other start for it), so a spliced search starts there too. Stedman has its six starts
    // and Erin starts with a lead end: neither takes a snap start or a start in the lead.
    if (!inheriting_ && !splicedText() && !first.isStedman && !beginsWithCall_) {
        if (s.start == StartKind::Snap) firstBodyOffset_ = 2;
        if (s.start == StartKind::PlaceNotation) {
            firstBodyOffset_ = s.placeNotationStart;
            if (first.changes[std::clamp(firstBodyOffset_, 0, 119)] == 0) {
                fail("Too many Place Notations removed");
                return false;
            }
        }
        shownStartOffset_ = firstBodyOffset_;
    }
    // Positions are named as the reader will convert them: through the method's own calls,
    // or, in a spliced composition (where the reader selects no method), through those of a
    // 14 bob and a 1234 single, with the tenor covering on an odd stage.
    if (!byLeadNumber_ && !splicing_)
        buildDisplacements(inheriting_ ? copies_[currentMethod_] : first);
    if (!byLeadNumber_ && splicing_ && stage_ % 2 == 1)
        callShift_[0][static_cast<std::size_t>(stage_)] =
            callShift_[1][static_cast<std::size_t>(stage_)] = 0;

    // Lengths: one part from the two length boxes; several from the chosen total.
    parts_ = std::clamp(s.parts, 1, 8);
    if (parts_ == 1) {
        genMin_ = s.minLength;
        genMax_ = std::min(s.maxLength, kMaxRows);
        partLength_ = 0;
    } else {
        int total = s.totalLength;
        if (total == 0) {
            const auto totals =
                totalsList(parts_, stage_, first.leadLength, inheriting_, s.changesPerLead);
            total = totals.empty() ? 0 : totals.front();
        }
        total = std::min(total, kMaxRows);
        partLength_ = static_cast<int>(roundHalfEven(static_cast<double>(total) / parts_));
        genMin_ = genMax_ = total;
    }

    buildUserRows();
    buildChoiceTable();

    replaying_ = true;
    if (inheriting_ && !replayInherited()) return false;
    if (inheriting_ && !checkOpeningAbbreviations()) return false;
    if (!inheriting_ && !s.openingCalls.empty() && !ringOpeningCalls()) return false;
    replaying_ = false;
    // With an opening the touch starts where the user put it, and singles targeted at rows
    // stay there: a rotation would move them.
    if (openingRung_ || firstBodyOffset_ != 0 || inheriting_ || singleTargeting_)
        rotationsPossible_ = false;
    // A rotation begins at one of the touch's lead heads made rounds, and runs on through the
    // start into its first leads: only a touch from rounds back to rounds can be rotated (one
    // that ends elsewhere would jump from its finish row to its start, and one from another
    // row would be written from that row, not from rounds).
    if (startDiffers_ || finishDiffers_) rotationsPossible_ = false;
    for (int r = lowestCopy_; r <= kLastMethodRecord; ++r)
        if (copies_[r].generatorInUse && copies_[r].leadLength % 2 != 0) rotationsPossible_ = false;
    // A principle (a method whose plain lead from rounds does not end with the treble leading,
    // such as Original, Erin or Stedman) in use: see writesEveryPart().
    principleInUse_ = false;
    for (int r = lowestCopy_; r <= kLastMethodRecord; ++r) {
        const MethodRecord& m = copies_[r];
        if (!m.generatorInUse) continue;
        int row = rows_ - 1;
        const int body = std::min(m.leadLength - m.callChangeCount, ChangeArray::last + 1);
        for (int i = 0; i < body; ++i) row = st_->transition(m.changes[i], row);
        for (int i = 0; i < m.callChangeCount; ++i)
            row = st_->transition(m.changes[slot::kLeadEnd + slot::kPlain + i], row);
        // Stedman's parts are found from six heads, spliced or not.
        if (m.isStedman || st_->rowText(row)[0] != '1') principleInUse_ = true;
    }
    lockSplices_ = s.lockSplicesUntilLength;
    if (listener) listener->longestReached(0);
    // Erin and the sixth row of a quick six begin with a lead end (an opening has rung it).
    if (beginsWithCall_ && !openingRung_ && (!inheriting_ || nothingInherited_)) callStep();
    return !errors_.abortParse;
}

// Where a method's bob and single lead-end changes move the bell in each place: rounds with
// the first change of each call applied shows it (lead-end changes swap only neighbours).
void GeneratorRun::buildDisplacements(const MethodRecord& method) {
    const int roundsRow = rows_ - 1;
    for (int kind = 0; kind < 2; ++kind) {
        const int code =
            method
                .changes[kind == 0 ? slot::kLeadEnd + slot::kBob : slot::kLeadEnd + slot::kSingle];
        const std::string_view row = st_->rowText(st_->transition(code, roundsRow));
        auto& shift = callShift_[static_cast<std::size_t>(kind)];
        shift.fill(0);
        for (int p = 1; p <= stage_; ++p) {
            const int bell = row[static_cast<std::size_t>(p - 1)] - '0';
            shift[static_cast<std::size_t>(p)] = bell == p ? 0 : (bell == p - 1 ? -1 : 1);
        }
    }
}

// The methods offered at every lead: the splice schedule, or the one method.
bool GeneratorRun::buildMethodStack() {
    const GeneratorSettings& s = settings_;
    const bool inheritedSpliced = inheriting_ && model_.spliced;
    if (inheritedSpliced && !s.splicing) {
        fail("Splicing Set in Tollmarch, but no Splices for Composition Generator");
        return false;
    }
    std::array<std::vector<int>, 6> blocks;
    if (s.splicing && !s.splicedMethods.empty()) {
        for (int b = 0; b < kSpliceBlocks; ++b) {
            const auto& names = b == 0 && s.blocks[0].empty()
                                    ? s.splicedMethods
                                    : s.blocks[static_cast<std::size_t>(b)];
            for (const std::string& name : names) {
                const int record = findMethodRecord(name, stage_);
                if (record == 0) continue; // no longer found: contributes nothing
                const int copy = takeCopy(record);
                if (copy == 0) {
                    fail("Too many methods in the composition");
                    return false;
                }
                blocks[static_cast<std::size_t>(b)].push_back(copy);
                if (splicedList_.size() < 100) splicedList_.push_back(copy);
            }
        }
    } else if (inheritedSpliced) {
        // The composition's own splices, in the order they come, stand for the selected list.
        for (int i = 1; i < model_.spliceList.count; ++i) {
            const std::string& entry = model_.spliceList.at(i);
            if (entry.rfind("MEL", 0) != 0) continue;
            const int record = std::atoi(entry.c_str() + 3);
            const int copy = model_.methods[record].generatorCopy;
            if (copy == 0) continue;
            // Each method once, in the order first met: the list holds a hundred, and a
            // method spliced but missing from it would be unknown to the rest of the run
            // (which writes Stedman, for one, lead end by lead end, not under headings).
            if (std::find(blocks[0].begin(), blocks[0].end(), copy) == blocks[0].end()) {
                blocks[0].push_back(copy);
                if (splicedList_.size() < 100) splicedList_.push_back(copy);
            }
        }
    }
    // A spliced opening must be followed by a spliced search, or its method letters would be
    // left out of the touch's text: none of the methods named is found at the text's stage
    // (which the text may set itself) is as no methods at all.
    if (inheritedSpliced && blocks[0].empty()) {
        fail("Splicing Set in Tollmarch, but no Splices for Composition Generator");
        return false;
    }
    splicing_ = !blocks[0].empty() ||
                std::any_of(blocks.begin(), blocks.end(), [](const auto& b) { return !b.empty(); });
    if (splicing_ && blocks[0].empty()) splicing_ = false;
    schedule_.assign(kMaxNodes + 1, {});
    if (splicing_) {
        const auto schedule =
            spliceSchedule(blocks, s.changeMethodEvery, s.changeBlockEvery, kMaxNodes);
        for (int e = 1; e <= kMaxNodes; ++e) {
            const auto& offered = schedule[static_cast<std::size_t>(e)];
            for (std::size_t i = 0; i < offered.size() && i < kMethodsPerLead; ++i)
                schedule_[static_cast<std::size_t>(e)][i + 1] = offered[i];
        }
        currentMethod_ = splicedList_.front();
        leadLength_ = 0;
        for (const int r : splicedList_) leadLength_ = std::max(leadLength_, copies_[r].leadLength);
        // The reader starts a spliced composition at its first lead's method's own start
        // (see bodyOffset), whatever start an inherited text of which nothing is rung gave.
        firstBodyOffset_ = 0;
        beginsWithCall_ = false;
        for (const int r : splicedList_)
            if (copies_[r].isStedman) rotationsPossible_ = false;
        // After an inherited opening the check waits for the opening's methods.
        if (!inheriting_ && !checkAbbreviations(splicedList_)) return false;
    } else {
        if (currentMethod_ == 0) {
            fail("No Method Defined");
            return false;
        }
        for (int e = 1; e <= kMaxNodes; ++e)
            schedule_[static_cast<std::size_t>(e)][1] = currentMethod_;
        leadLength_ = copies_[currentMethod_].leadLength;
    }
    return true;
}

// Each lead of a spliced touch is written as its method's abbreviation: the reader must find
// that method, and no other, by it (the highest record of the stage with that letter, of the
// class the title names when the methods share one).
bool GeneratorRun::checkAbbreviations(const std::vector<int>& records) {
    if (records.empty()) return true;
    const int commonClass = readerClass();
    const MethodTable& source = inheriting_ ? model_.methods : copies_;
    const int last = inheriting_ ? model_.methodCount - 1 : kBuiltInMethodCount;
    for (const int r : records) {
        const MethodRecord& m = copies_[r];
        if (m.abbreviation.empty()) {
            fail("Splice String Empty\r\n" + titleCase(m.name) + " has no abbreviation");
            return false;
        }
        bool found = false;
        for (int k = last; k >= 1 && !found; --k) {
            const MethodRecord& other = source[k];
            if (other.stage != stage_ || other.abbreviation.empty() ||
                other.abbreviation[0] != m.abbreviation[0] ||
                (commonClass != 0 && other.methodClass != commonClass))
                continue;
            if (other.generatorCopy != r) {
                fail(titleCase(m.name) + " cannot be spliced: " + titleCase(other.name) +
                     " has the same abbreviation " + m.abbreviation.substr(0, 1));
                return false;
            }
            found = true;
        }
        // An inherited spliced text that names a class keeps the reader to that class.
        if (!found) {
            fail(titleCase(m.name) + " cannot be spliced into a composition headed " +
                 titleCase(methodClassName(commonClass)));
            return false;
        }
    }
    return true;
}

// Whether the inherited opening rings Stedman: in one of its leads, or in the six it stopped
// inside (or at the end of), which the search rings on.
bool GeneratorRun::openingRingsStedman() const {
    if (!inheriting_ || nothingInherited_) return false;
    const auto stedman = [this](int r) {
        if (r <= 0 || r >= model_.methodCount) return false;
        const int copy = model_.methods[r].generatorCopy;
        return copy > 0 && copy <= kLastMethodRecord && copies_[copy].isStedman;
    };
    for (const InheritEvent& ev : inheritLog_)
        if (ev.kind == InheritEvent::CallPoint && stedman(ev.method)) return true;
    return stedman(model_.currentMethod);
}

// A spliced touch after an inherited opening names the opening's leads by their methods'
// abbreviations too (a text that was not spliced rang them in its one method).
bool GeneratorRun::checkOpeningAbbreviations() {
    openingMethods_.clear();
    if (!splicing_) return true;
    const auto add = [this](int r) {
        if (r > 0 && std::find(splicedList_.begin(), splicedList_.end(), r) == splicedList_.end() &&
            std::find(openingMethods_.begin(), openingMethods_.end(), r) == openingMethods_.end())
            openingMethods_.push_back(r);
    };
    for (int d = 1; d <= baseMethodDepth_; ++d)
        add(methodNodes_[static_cast<std::size_t>(d)].methods[1]);
    if (resumeElement_ >= 0) add(resumeMethod_);
    return checkAbbreviations(methodsInUse());
}

// Rows the user asked to count or to exclude, and rows with crossed tenors that may come
// only at handstroke. Row indexes are built from the back of the row, so all rows with a
// given ending form one range of indexes.
void GeneratorRun::buildUserRows() {
    const GeneratorSettings& s = settings_;
    const auto endingRange = [this](std::string_view ending) -> std::optional<std::pair<int, int>> {
        if (ending.empty() || static_cast<int>(ending.size()) > stage_) return std::nullopt;
        std::array<bool, 10> used{};
        for (const char c : ending) {
            if (c < '1' || c > '0' + stage_ || used[static_cast<std::size_t>(c - '0')])
                return std::nullopt;
            used[static_cast<std::size_t>(c - '0')] = true;
        }
        std::string low, high;
        for (int b = 1; b <= stage_; ++b)
            if (!used[static_cast<std::size_t>(b)]) high += static_cast<char>('0' + b);
        low = std::string(high.rbegin(), high.rend());
        return std::make_pair(rowIndexOf(low + std::string(ending)),
                              rowIndexOf(high + std::string(ending)));
    };
    const auto mark = [this](int index, std::uint32_t bit) {
        staticMarks_ = true;
        rowState_[static_cast<std::size_t>(index)] |= bit;
        staticRowState_[static_cast<std::size_t>(index)] |= bit;
    };
    for (int j = 0; j < kRowsEndingTexts; ++j) {
        const UserRowText& u = s.rowsEnding[static_cast<std::size_t>(j)];
        const auto range = endingRange(u.text);
        userEndRanges_[static_cast<std::size_t>(j)] = range;
        if (range && u.exclude)
            for (int i = range->first; i <= range->second; ++i) mark(i, rowbits::kExcludedRow);
    }
    for (int j = 0; j < kRowsBeginningTexts; ++j) {
        const UserRowText& u = s.rowsBeginning[static_cast<std::size_t>(j)];
        // Bells read from the front; "x" stands for any bell; reading ends at anything else.
        std::string pattern;
        for (const char c : u.text) {
            if (c == 'x' || c == 'X')
                pattern += '?';
            else if (c >= '1' && c <= '0' + stage_)
                pattern += c;
            else
                break;
        }
        auto& list = userBeginRows_[static_cast<std::size_t>(j)];
        list.clear();
        if (pattern.empty()) continue;
        for (int index = 0; index < rows_; ++index) {
            const std::string_view row = st_->rowText(index);
            bool match = true;
            for (std::size_t i = 0; i < pattern.size() && i < row.size() && match; ++i)
                match = pattern[i] == '?' || pattern[i] == row[i];
            if (match) list.push_back(index);
        }
        userBeginGiven_[static_cast<std::size_t>(j)] = !list.empty();
        if (u.exclude)
            for (const int index : list) mark(index, rowbits::kExcludedRow);
    }
    if (s.noCrossedTenors) {
        const std::string crossed = {static_cast<char>('0' + stage_),
                                     static_cast<char>('0' + stage_ - 1)};
        if (const auto range = endingRange(crossed))
            for (int i = range->first; i <= range->second; ++i) mark(i, rowbits::kNotAtBackstroke);
    }
}

// For each key (the observation bell's place before the lead end, or the lead number) the
// lead-end types to try, in the order of the bias.
void GeneratorRun::buildChoiceTable() {
    const GeneratorSettings& s = settings_;
    std::array<std::array<int, 4>, kChoiceKeys + 1> keys{};
    for (int k = 1; k <= kChoiceKeys; ++k) keys[static_cast<std::size_t>(k)] = {0, kPlain, 0, 0};
    if (!byLeadNumber_) {
        for (int kind = 0; kind < 2; ++kind) {
            const std::string& ticked = kind == 0 ? s.bobPositions : s.singlePositions;
            for (const char letter : ticked) {
                const int q = positionKey(letter, kind == 1); // 0: no such position here
                if (q >= 1 && q <= kChoiceKeys)
                    keys[static_cast<std::size_t>(q)][static_cast<std::size_t>(kind + 2)] =
                        kind == 0 ? kBob : kSingle;
            }
        }
    } else {
        for (int k = 1; k <= kLeadNumberBoxes; ++k) {
            if (s.bobLeads[static_cast<std::size_t>(k - 1)])
                keys[static_cast<std::size_t>(k)][2] = kBob;
            if (s.singleLeads[static_cast<std::size_t>(k - 1)])
                keys[static_cast<std::size_t>(k)][3] = kSingle;
        }
    }
    const int types = s.leadEndTypes == 2 ? 2 : 3;
    const OrderOfThree order = orderOfThree(types == 3 ? 0 : 1, s.bias);
    for (int k = 1; k <= kChoiceKeys; ++k) {
        const auto& given = keys[static_cast<std::size_t>(k)];
        std::array<int, 4> slots{};
        for (int t = 0; t < 3; ++t) {
            const int to = order[static_cast<std::size_t>(t)];
            if (to >= 1 && to <= 3)
                slots[static_cast<std::size_t>(to)] = given[static_cast<std::size_t>(t + 1)];
        }
        // Close the gaps: the types left keep their order and move to the front, so that
        // no type is tried twice at one lead end.
        std::array<int, 4> closed{};
        int next = 1;
        for (int slotIndex = 1; slotIndex <= 3; ++slotIndex)
            if (slots[static_cast<std::size_t>(slotIndex)] != 0)
                closed[static_cast<std::size_t>(next++)] =
                    slots[static_cast<std::size_t>(slotIndex)];
        if (types == 2) closed[3] = 0;
        // A lead end that offers one type only always offers the plain lead.
        if (closed[2] == 0 && closed[1] != kPlain) closed[1] = kPlain;
        for (int slotIndex = 1; slotIndex <= 3; ++slotIndex)
            choiceTable_[static_cast<std::size_t>(slotIndex)][static_cast<std::size_t>(k)] =
                closed[static_cast<std::size_t>(slotIndex)];
    }
    // The letter each call is written with, by the observation bell's place; where two
    // letters name one place the later one is written.
    for (auto& letters : positionLetter_) letters.fill('?');
    if (!byLeadNumber_)
        for (int kind = 0; kind < 2; ++kind)
            for (const char letter : positionLetters(stage_)) {
                const int q = positionKey(letter, kind == 1);
                if (q >= 1 && q <= kChoiceKeys)
                    positionLetter_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(q)] =
                        letter;
            }
}

// Where the body of lead `d` in method `method` begins: the first lead at the touch's start
// (a spliced touch's at its first method's own start, as the reader starts it), a lead of
// another method than the lead before at that method's own start (Stedman three rows into a
// six), else at the lead's beginning.
int GeneratorRun::bodyOffset(int d, int method) const {
    const MethodRecord& m = copies_[method];
    if (d == 1) return splicing_ ? m.startOffset : firstBodyOffset_;
    const MethodNode& prev = methodNodes_[static_cast<std::size_t>(d - 1)];
    return method != prev.methods[static_cast<std::size_t>(prev.choiceIndex)] ? m.startOffset : 0;
}

// Opening calls: lead ends rung before the search, each a lead body and its call. They are
// entries of the stacks like any other, with no second choice, so a multi-part touch
// repeats them and the search never backtracks into them.
bool GeneratorRun::ringOpeningCalls() {
    openingRung_ = true;
    const std::string& letters = settings_.openingCalls;
    for (std::size_t j = 0; j < letters.size(); ++j) {
        const int type = typeOfCallLetter(letters[j]);
        if (repeatMode_) {
            // The first part ended inside the opening: the rest of the opening lies in the
            // later parts, which repeat the first part's lead ends (the search rings on
            // repeating them, and its texts write the first part alone).
            const CallNode& src =
                callNodes_[static_cast<std::size_t>(callDepth_ % nodesPerPart_ + 1)];
            if (type != src.type) {
                fail("The opening calls are longer than a part\r\nand the next part does not "
                     "repeat them");
                return false;
            }
        }
        const bool skipBody = j == 0 && beginsWithCall_;
        if (!skipBody) {
            const int d = ++methodDepth_;
            MethodNode& e = methodNodes_[static_cast<std::size_t>(d)];
            e.choiceIndex = 1;
            e.half = -methodNodes_[static_cast<std::size_t>(d - 1)].half;
            e.entryRow = genRow_;
            e.entryCount = rowsRung_;
            e.methods = schedule_[static_cast<std::size_t>(d)];
            currentMethod_ = e.methods[1];
            ringLeadBody(copies_[currentMethod_], e, bodyOffset(d, currentMethod_));
            baseMethodDepth_ = methodDepth_;
            if (!leadIsTrue_) {
                fail(openingCameRound_ ? "The opening comes round before the search begins"
                                       : "Falseness in opening Calls");
                return false;
            }
        }
        CallNode& node = pushOpeningCallNode(type, currentMethod_);
        baseCallDepth_ = callDepth_;
        appendPair(type);
        const MethodRecord& m = copies_[currentMethod_];
        const int group = leadEndGroup();
        if (!checkCallGroup(m, type, group)) return false;
        for (int i = 0; i < m.callChangeCount; ++i) {
            genRow_ = st_->transition(
                m.changes[group + kTypeOffset[static_cast<std::size_t>(type)] + i], genRow_);
            const std::uint32_t mark = stage_ == 8 ? markLeadEndRow(genRow_, node) : 0;
            atLeadHead_ = i == m.callChangeCount - 1;
            checkRow(mark);
            atLeadHead_ = false;
            if (!leadIsTrue_) {
                fail(openingCameRound_ ? "The opening comes round before the search begins"
                                       : "Falseness in opening Calls");
                return false;
            }
        }
        recordLeadHead(false);
    }
    return true;
}

// --- The search ----------------------------------------------------------------------------

void GeneratorRun::pump() {
    pump_.pumpEvents();
}

void GeneratorRun::search() {
    searchStartRow_ = genRow_;
    while (!stopRequested.load(std::memory_order_relaxed)) {
        bool callNext = false;
        if (heldSearch_ && !backtrackMethod_) {
            callNext = searchHeldLeads();
            if (stopRequested.load(std::memory_order_relaxed)) break;
        }
        if (!callNext) {
            methodStep();
            if (stopRequested.load(std::memory_order_relaxed)) break;
        }
        callStep();
    }
}

// The group of the lead-end changes: the half-lead group after the first half of a lead
// (or a quick six of the current lead's Stedman), else the lead-end group.
int GeneratorRun::leadEndGroup() const {
    if ((halfLeadMode_ || copies_[currentMethod_].isStedman) &&
        methodNodes_[static_cast<std::size_t>(methodDepth_)].half == -1)
        return slot::kHalfLead;
    return slot::kLeadEnd;
}

void GeneratorRun::ringLeadBody(const MethodRecord& m, MethodNode& e, int offset) {
    ++leadsTried;
    const int L = m.leadLength;
    const int c = m.callChangeCount;
    int from = offset, to = L - c - 1;
    if (halfLeadMode_) {
        if (e.half == -1)
            to = L / 2 - c - 1;
        else
            from = std::max(L / 2, offset);
    } else if (m.isStedman) {
        // Stedman comes in three rows into a quick six; a six an inherited opening stopped
        // inside rings on as the six it was.
        const bool resumed = resumeElement_ >= 0 && methodDepth_ == baseMethodDepth_ + 1;
        if (offset == 3 && !resumed) e.half = -1;
        if (e.half == -1) {
            to = 4;
        } else {
            from = offset >= 6 ? offset : offset + 6;
            to = 10;
        }
    }
    to = std::min(to, ChangeArray::last);
    leadIsTrue_ = true;
    e.bodyStart = from;
    e.tableHead = -1;
    e.leadHead = -1;
    // The lead tables are made once the run has tried enough leads to pay for them (they
    // cost some rows' ringing for each lead head the search can reach, and their lists are
    // made as the leads are first met).
    if (!leadProofsTried_ && !replaying_ && from == 0 &&
        (leadProofs == LeadProofs::FromTheStart || leadsTried >= rows_ / 32))
        startLeadProofs();
    if (from == 0 && to >= 0) {
        if (LeadBodyRows* table = leadBodyTable(m, currentMethod_, to)) {
            const LeadBodyRows& body = *table;
            const int head = genRow_;
            const std::uint16_t* rows = leadRowsFrom(*table, head);
            const bool proved = leadProofsOn_
                                    ? to == body.width - 1 && proveLeadFromTables(rows, to + 1, e)
                                    : ringBodyAtOnce(rows, to + 1);
            if (!proved) {
                for (int i = 0; i <= to; ++i) {
                    genRow_ = rows[i];
                    checkRow(0);
                    if (!leadIsTrue_) return;
                }
            }
            if (leadIsTrue_ && to == body.width - 1 && body.calls > 0) {
                e.tableHead = head;
                e.tableMethod = currentMethod_;
            }
            return;
        }
    }
    const StageTables& st = *st_;
    for (int i = from; i <= to; ++i) {
        genRow_ = st.transition(m.changes[i], genRow_);
        checkRow(0);
        if (!leadIsTrue_) return;
    }
}

// Most lead bodies the search tries meet nothing: no row of theirs is in the touch, marked,
// or rung twice within the body, none is the finish row, and the lead cannot reach the length
// limit or a part end. Such a body is taken in one pass that writes each row as it reads it,
// as the row test would row by row, with the same counts and marks. Anything else undoes the
// rows written so far and returns false, and the body is rung row by row, so a false lead
// fails at its first false row as always. (Writing as it goes is what finds a row that comes
// twice in one body, as in a method whose lead is false in itself.)
bool GeneratorRun::ringBodyAtOnce(const std::uint16_t* rows, int count) {
    const int base = rowsRung_;
    if (splitLeads_ > splitLimit_ || base + count > genMax_) return false;
    if (parts_ > 1 && base < partLength_ && base + count >= partLength_) return false;
    std::uint32_t* const state = rowState_.data();
    const std::int32_t finish = genFinishRow_;
    // rowbits::falseAfter as a mask for each stroke, which this loop reads with no branch.
    const std::uint32_t masks[2] = {~rowbits::kNotAtBackstroke, ~0u};
    const std::uint32_t depth =
        optimised_ ? static_cast<std::uint32_t>(callDepth_ + 1) & rowbits::kDepthMark : 0u;
    const std::uint32_t strokes[2] = {depth | rowbits::kRungAtHand, depth | rowbits::kRungAtBack};
    int* const rung = rungRows_.data() + base + 1;
    for (int i = 0; i < count; ++i) {
        const std::int32_t row = rows[i];
        const std::uint32_t word = state[row];
        if ((word & masks[(base + i) & 1]) != 0 || row == finish) {
            // A row not yet rung holds its static marks alone, which is what it gets back.
            for (int k = 0; k < i; ++k) state[rows[k]] &= rowbits::kStatic;
            return false;
        }
        // The word holds at most its static marks here.
        state[row] = word | strokes[(base + i) & 1];
        rung[i] = row;
    }
    bodyTaken(rows, count);
    return true;
}

// A lead body of `count` rows, all true, has been taken at once: the counts the row test
// would have made row by row.
void GeneratorRun::bodyTaken(const std::uint16_t* rows, int count) {
    rowsTried += count;
    rowsRung_ += count;
    if (rowsRung_ > longestReached_) longestReached_ = rowsRung_;
    genRow_ = rows[count - 1];
    leadIsTrue_ = true;
}

GeneratorRun::LeadBodyRows* GeneratorRun::leadBodyTable(const MethodRecord& m, int record,
                                                        int lastChange, bool now) {
    if (record < 0 || record > kLastMethodRecord) return nullptr;
    LeadBodyRows& body = leadBodies_[static_cast<std::size_t>(record)];
    if (body.rows) return lastChange < body.width ? &body : nullptr;
    // A short search never makes the table: it would cost more than the search. (Each lead
    // head's rows are filled when first asked for, so a longer one pays from the first lead
    // head met twice.)
    if (++body.leadsRung < st_->rows / 32 && !now) return nullptr;
    const int c = m.callChangeCount;
    const int width = std::min(m.leadLength - c, ChangeArray::last + 1);
    if (width <= 0 || lastChange >= width) return nullptr;
    // The lead ends follow the body when a body is always the whole lead up to them: the
    // rows of the plain, bob and single lead ends, then for each of those rows 1 where it
    // parts the tenors on eight bells.
    const int calls = !halfLeadMode_ && !m.isStedman && width == m.leadLength - c && c > 0 ? c : 0;
    const int stride = width + 6 * calls;
    static_assert(kMaxRows <= 0xFFFF, "row indexes are kept in 16 bits");
    const auto rowCount = static_cast<std::size_t>(st_->rows);
    body.rows = std::make_unique_for_overwrite<std::uint16_t[]>(rowCount *
                                                                static_cast<std::size_t>(stride));
    body.filled.assign(rowCount, 0);
    body.codes.clear();
    for (int i = 0; i < width; ++i) body.codes.push_back(m.changes[i]);
    for (int type = kPlain; type <= kSingle && calls > 0; ++type) {
        const int base = slot::kLeadEnd + kTypeOffset[static_cast<std::size_t>(type)];
        for (int j = 0; j < calls; ++j) body.codes.push_back(m.changes[base + j]);
    }
    body.width = width;
    body.stride = stride;
    body.calls = calls;
    return &body;
}

void GeneratorRun::fillLeadRows(LeadBodyRows& body, int head) {
    fillLeadRows(body, &head, 1);
}

// The rows of up to kFillTogether leads at once: each row is a table read that waits on the
// one before, so the leads' reads are made side by side rather than one lead's after another.
void GeneratorRun::fillLeadRows(LeadBodyRows& body, const int* heads, int count) {
    assert(count >= 1 && count <= kFillTogether);
    const StageTables& st = *st_;
    const int width = body.width, calls = body.calls;
    std::array<std::uint16_t*, kFillTogether> out{};
    std::array<int, kFillTogether> row{};
    for (int k = 0; k < count; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        out[kk] = body.rows.get() + static_cast<std::ptrdiff_t>(heads[k]) * body.stride;
        row[kk] = heads[k];
    }
    for (int i = 0; i < width; ++i) {
        const int code = body.codes[static_cast<std::size_t>(i)];
        for (int k = 0; k < count; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            out[kk][i] = static_cast<std::uint16_t>(row[kk] = st.transition(code, row[kk]));
        }
    }
    for (int t = 0; t < 3 && calls > 0; ++t) {
        std::array<int, kFillTogether> end = row;
        for (int j = 0; j < calls; ++j) {
            const int at = width + t * calls + j;
            const int code = body.codes[static_cast<std::size_t>(at)];
            for (int k = 0; k < count; ++k) {
                const auto kk = static_cast<std::size_t>(k);
                out[kk][at] = static_cast<std::uint16_t>(end[kk] = st.transition(code, end[kk]));
                out[kk][at + 3 * calls] =
                    tenorsApart_.empty() ? 0 : tenorsApart_[static_cast<std::size_t>(end[kk])];
            }
        }
    }
    for (int k = 0; k < count; ++k) body.filled[static_cast<std::size_t>(heads[k])] = 1;
}

void GeneratorRun::withdrawTo(int count) {
    std::uint32_t* const state = rowState_.data();
    const int* const rung = rungRows_.data();
    // Without excluded or crossed rows a withdrawn row's word is simply cleared, without
    // reading it first.
    if (leadProofsOn_)
        for (int k = rowsRung_; k > count; --k) looseRowCounted(rung[k], -1);
    if (staticMarks_) {
        for (int k = rowsRung_; k > count; --k) state[rung[k]] &= rowbits::kStatic;
    } else {
        for (int k = rowsRung_; k > count; --k) state[rung[k]] = 0;
    }
    rowsRung_ = count;
}

void GeneratorRun::methodStep() {
    if (!backtrackMethod_) {
        if (methodDepth_ >= kMaxNodes) {
            fail("Too Many Nodes\r\nA touch may have at most 2520 leads");
            stopRequested.store(true, std::memory_order_relaxed);
            return;
        }
        const int d = ++methodDepth_;
        MethodNode& e = methodNodes_[static_cast<std::size_t>(d)];
        e.choiceIndex = 1;
        e.entryRow = genRow_;
        e.half = -methodNodes_[static_cast<std::size_t>(d - 1)].half;
        if (repeatMode_) {
            // The later parts ring the methods of the first.
            const MethodNode& src =
                methodNodes_[static_cast<std::size_t>((d - 1) % nodesPerPart_ + 1)];
            const int method = src.methods[static_cast<std::size_t>(src.choiceIndex)];
            e.methods.fill(0);
            e.methods[1] = method;
        } else if (d == baseMethodDepth_ + 1 && resumeElement_ >= 0) {
            // A lead an inherited opening began rings on in the same method.
            e.methods.fill(0);
            e.methods[1] = resumeMethod_;
        } else {
            e.methods = schedule_[static_cast<std::size_t>(d)];
        }
        currentMethod_ = e.methods[1];
    }
    MethodNode& e = methodNodes_[static_cast<std::size_t>(methodDepth_)];
    for (;;) {
        if (!backtrackMethod_) {
            const MethodRecord& m = copies_[currentMethod_];
            const int d = methodDepth_;
            const int offset = d == baseMethodDepth_ + 1 && resumeElement_ >= 0
                                   ? resumeElement_
                                   : bodyOffset(d, currentMethod_);
            e.entryRow = genRow_;
            e.entryCount = rowsRung_;
            atLeadEnd_ = false;
            ringLeadBody(m, e, offset);
            if (leadIsTrue_ || stopRequested.load(std::memory_order_relaxed)) return;
        }
        backtrackMethod_ = false;
        if (e.leadHead >= 0) {
            // A body held in the lead tables is withdrawn by clearing its mark.
            if (heldMarks_) markHeldBody(e.leadSlot, e.leadHead, false);
            leadHeld_[static_cast<std::size_t>(e.leadSlot) * static_cast<std::size_t>(leadHeads_) +
                      static_cast<std::size_t>(e.leadHead)] = 0;
            e.leadHead = -1;
            rowsRung_ = e.entryCount;
        } else {
            withdrawTo(e.entryCount);
        }
        genRow_ = e.entryRow;
        if (splicing_ && !lockSplices_ && e.choiceIndex < kMethodsPerLead &&
            e.methods[static_cast<std::size_t>(e.choiceIndex + 1)] != 0) {
            ++e.choiceIndex;
            currentMethod_ = e.methods[static_cast<std::size_t>(e.choiceIndex)];
            continue;
        }
        --methodDepth_;
        if (callDepth_ == baseCallDepth_) {
            exhausted_ = true;
            stopRequested.store(true, std::memory_order_relaxed);
        } else {
            backtrackCall_ = true;
        }
        return;
    }
}

// Only a lead end reads a row's text: the observation bell's place gives the calling
// position. Each row's place is kept once found.
int GeneratorRun::observationPlace(int row) {
    std::int8_t& place = obsPlaceOf_[static_cast<std::size_t>(row)];
    if (place == 0) {
        const std::string_view text = st_->rowText(row);
        place = static_cast<std::int8_t>(text.find(static_cast<char>('0' + stage_)) + 1);
    }
    return place;
}

// 8 bells: a lead-end row carries its mark, and counts as a split lead when the tenors are
// apart in it.
std::uint32_t GeneratorRun::markLeadEndRow(int row, CallNode& node) {
    return countLeadEnd(tenorsApart_[static_cast<std::size_t>(row)], node);
}

std::uint32_t GeneratorRun::countLeadEnd(int tenorsApart, CallNode& node) {
    splitLeads_ += tenorsApart;
    node.splitAdded += tenorsApart;
    return rowbits::kLeadEndRowMark;
}

// A lead end of an opening (given calls or an inherited composition): an entry of the call
// stack with its one choice already taken, which the search never comes back to.
CallNode& GeneratorRun::pushOpeningCallNode(int type, int method) {
    const int d = ++callDepth_;
    CallNode& node = callNodes_[static_cast<std::size_t>(d)];
    const CallNode& prev = callNodes_[static_cast<std::size_t>(d - 1)];
    node = CallNode{};
    node.entryRow = genRow_;
    node.entryCount = rowsRung_;
    node.method = method;
    node.leadNumber = prev.leadNumber + 1 > leadsInCourse_ ? 1 : prev.leadNumber + 1;
    node.obsPlace = observationPlace(genRow_);
    node.choice = {0, type, 0, 0, 0};
    node.nextChoice = 2;
    node.type = type;
    return node;
}

bool GeneratorRun::pushCallNode(int place) {
    if (callDepth_ >= kMaxNodes) {
        fail("Too Many Nodes\r\nA touch may have at most 2520 lead ends");
        stopRequested.store(true, std::memory_order_relaxed);
        return false;
    }
    const int d = ++callDepth_;
    CallNode& n = callNodes_[static_cast<std::size_t>(d)];
    const CallNode& prev = callNodes_[static_cast<std::size_t>(d - 1)];
    n.nextChoice = 1;
    n.type = kNoChoice;
    n.entryRow = genRow_;
    n.entryCount = rowsRung_;
    n.method = currentMethod_;
    n.leadNumber = prev.leadNumber + 1 > leadsInCourse_ ? 1 : prev.leadNumber + 1;
    n.counted = false;
    n.splitAdded = 0;
    n.obsPlace = place > 0 ? place : observationPlace(genRow_);
    if (repeatMode_) {
        const CallNode& src = callNodes_[static_cast<std::size_t>((d - 1) % nodesPerPart_ + 1)];
        n.choice = {0, src.type, 0, 0, 0};
    } else {
        const int key = byLeadNumber_ ? n.leadNumber : n.obsPlace;
        if (key >= 1 && key <= kChoiceKeys) {
            n.choice = {0, choiceTable_[1][static_cast<std::size_t>(key)],
                        choiceTable_[2][static_cast<std::size_t>(key)],
                        choiceTable_[3][static_cast<std::size_t>(key)], 0};
        } else {
            n.choice = {0, kPlain, 0, 0, 0};
        }
    }
    return true;
}

// The next lead-end type a call-stack entry offers that the limits allow, or kNoChoice.
int GeneratorRun::takeChoice(CallNode& node) const {
    for (;;) {
        const int type = node.choice[static_cast<std::size_t>(std::min(node.nextChoice, 4))];
        ++node.nextChoice;
        if (type == kNoChoice) return type;
        // The limits are per part: a repeated part repeats calls the first part was allowed,
        // so they are not counted again.
        if (type == kSingle) {
            if (!repeatMode_ && singlesLimit_ >= 0 && singlesUsed_ >= singlesLimit_) continue;
            if (singleTargeting_) {
                const int r = rowsRung_ + 1;
                const SingleWindow& a = singleWindows_[0];
                const SingleWindow& b = singleWindows_[1];
                if (r < a.from || (r > a.to && r < b.from) || r > b.to) continue;
            }
        }
        if (type == kBob && !repeatMode_ && bobsLimit_ >= 0 && bobsUsed_ >= bobsLimit_) continue;
        return type;
    }
}

void GeneratorRun::appendPair(int type) {
    appendPairOf(type, callNodes_[static_cast<std::size_t>(callDepth_)]);
}

// The two characters of a lead end of type `type` at call-stack entry `node`.
void GeneratorRun::appendPairOf(int type, const CallNode& node) {
    const std::array<char, 2> pair = pairOf(type, node);
    callString_.append(pair.data(), pair.size());
}

std::array<char, 2> GeneratorRun::pairOf(int type, const CallNode& node) const {
    if (type == kPlain) return {'p', '-'};
    char position = '?';
    if (byLeadNumber_) {
        if (node.leadNumber >= 1 && node.leadNumber <= static_cast<int>(kLeadNumberLetters.size()))
            position = kLeadNumberLetters[static_cast<std::size_t>(node.leadNumber - 1)];
    } else if (node.obsPlace >= 1 && node.obsPlace <= kChoiceKeys) {
        position =
            positionLetter_[type == kSingle ? 1 : 0][static_cast<std::size_t>(node.obsPlace)];
    }
    return {kTypeLetters[static_cast<std::size_t>(type)], position};
}

void GeneratorRun::callStep() {
    // After a body held in the lead tables, a one-change lead end is read from what the
    // tables say of its lead head.
    const LeadHeadInfo* held = nullptr;
    {
        const MethodNode& body = methodNodes_[static_cast<std::size_t>(methodDepth_)];
        if (body.leadHead >= 0) {
            const LeadHeadInfo& info = leadHeadInfo_[static_cast<std::size_t>(body.leadSlot) *
                                                         static_cast<std::size_t>(leadHeads_) +
                                                     static_cast<std::size_t>(body.leadHead)];
            if (info.place > 0) held = &info;
        }
    }
    if (!backtrackCall_) {
        if (!pushCallNode(held ? held->place : 0)) return;
        if (longestReached_ > longestShown_) {
            longestShown_ = longestReached_;
            if (listener) listener->longestReached(longestShown_);
        }
    }
    CallNode& node = callNodes_[static_cast<std::size_t>(callDepth_)];
    for (;;) {
        if (!backtrackCall_) {
            // The lead's own method: a lead of another method tried after it and given up
            // (Stedman after Plain Bob) may have left its own kind of lead end behind.
            currentMethod_ = node.method;
            const int type = takeChoice(node);
            if (type == kNoChoice) {
                --callDepth_;
                if (methodDepth_ == baseMethodDepth_) {
                    exhausted_ = true;
                    stopRequested.store(true, std::memory_order_relaxed);
                } else {
                    backtrackMethod_ = true;
                }
                return;
            }
            ++leadEndsTried;
            node.type = type;
            genRow_ = node.entryRow;
            const MethodRecord& m = copies_[currentMethod_];
            const int base = leadEndGroup() + kTypeOffset[static_cast<std::size_t>(type)];
            appendPair(type);
            node.counted = !repeatMode_;
            if (node.counted) {
                if (type == kBob) ++bobsUsed_;
                if (type == kSingle) ++singlesUsed_;
            }
            node.entryCount = rowsRung_;
            node.splitAdded = 0;
            atLeadEnd_ = true;
            // After a body read from its method's lead table the lead end is read from the
            // same place, next to the body's rows.
            const std::uint16_t* tableEnd = nullptr;
            const MethodNode& body = methodNodes_[static_cast<std::size_t>(methodDepth_)];
            if (body.tableHead >= 0 && body.tableMethod == currentMethod_ && type >= kPlain &&
                type <= kSingle &&
                base == slot::kLeadEnd + kTypeOffset[static_cast<std::size_t>(type)]) {
                LeadBodyRows& table = leadBodies_[static_cast<std::size_t>(currentMethod_)];
                if (table.calls == m.callChangeCount)
                    tableEnd = leadRowsFrom(table, body.tableHead) + table.width +
                               (type - kPlain) * table.calls;
            }
            // A plain, bob or single lead end after a held body is read from the tables; any
            // other (a call of an inherited opening, repeated in a later part) is rung.
            const bool readHeld =
                held && base == slot::kLeadEnd + kTypeOffset[static_cast<std::size_t>(type)] &&
                type >= kPlain && type <= kSingle;
            if (readHeld) {
                const auto t = static_cast<std::size_t>(type - kPlain);
                genRow_ = held->end[t];
                const std::uint32_t mark =
                    stage_ == 8 && !repeatMode_ ? countLeadEnd(held->apart[t], node) : 0;
                atLeadHead_ = true;
                if (const int head = held->endHead[t]; head >= 0)
                    testRow(mark, headHeldInLeads(head), true);
                else
                    checkRow(mark);
                atLeadHead_ = false;
                if (stopRequested.load(std::memory_order_relaxed)) return;
                if (leadIsTrue_) break;
                tableEnd = nullptr; // the lead end is withdrawn below
            }
            for (int i = 0; i < m.callChangeCount && !readHeld; ++i) {
                std::uint32_t mark = 0;
                if (tableEnd) {
                    genRow_ = tableEnd[i];
                    if (stage_ == 8 && !repeatMode_)
                        mark = countLeadEnd(tableEnd[i + 3 * m.callChangeCount], node);
                    // The next lead most often starts here in the same method: its rows are
                    // fetched while this row is tested.
                    if (i == m.callChangeCount - 1) {
                        const LeadBodyRows& table =
                            leadBodies_[static_cast<std::size_t>(currentMethod_)];
                        const std::uint16_t* next =
                            table.rows.get() + static_cast<std::ptrdiff_t>(genRow_) * table.stride;
                        __builtin_prefetch(next);
                        __builtin_prefetch(next + table.stride - 1);
                    }
                } else {
                    genRow_ = st_->transition(m.changes[base + i], genRow_);
                    if (stage_ == 8 && !repeatMode_) mark = markLeadEndRow(genRow_, node);
                }
                atLeadHead_ = i == m.callChangeCount - 1;
                checkRow(mark);
                atLeadHead_ = false;
                if (stopRequested.load(std::memory_order_relaxed)) return;
                if (!leadIsTrue_) break;
            }
            if (leadIsTrue_) break;
        }
        // Withdraw the lead end: its rows, its split-tenor count, its call count and its pair.
        backtrackCall_ = false;
        splitLeads_ -= node.splitAdded;
        node.splitAdded = 0;
        withdrawTo(node.entryCount);
        genRow_ = node.entryRow;
        // A part end is the last row of a lead end: withdrawn, the touch is in its first
        // part again, however the lead end came to be withdrawn (a later part's call refused
        // by the single windows, or rounds at the part end too soon, leave no false row).
        if (rowsRung_ < partLength_) repeatMode_ = false;
        if (node.counted && callString_.size() >= 2) {
            const char c = callString_[callString_.size() - 2];
            if (c == 'b' || c == 'B') --bobsUsed_;
            if (c == 's' || c == 'S') --singlesUsed_;
        }
        node.counted = false;
        if (callString_.size() >= 2) callString_.resize(callString_.size() - 2);
    }
    recordLeadHead(false);
}

// Lead heads are kept for every lead end; those the output shows (course ends under column
// headings, every lead head otherwise) are marked by an upper-case pair.
void GeneratorRun::recordLeadHead(bool always) {
    recordLeadHeadAt(genRow_, callNodes_[static_cast<std::size_t>(callDepth_)].leadNumber, always);
}

// The lead head `row` after the last pair of the call string, whose lead number is
// `leadNumber`.
void GeneratorRun::recordLeadHeadAt(int row, int leadNumber, bool always) {
    recordLeadHeadOfPair(static_cast<int>(callString_.size() / 2), row, leadNumber, always);
}

// The same for the k-th pair of the call string.
void GeneratorRun::recordLeadHeadOfPair(int k, int row, int leadNumber, bool always) {
    if (k <= kMaxNodes + 1) leadHeadRows_[static_cast<std::size_t>(k)] = row;
    if (k == 0) return;
    bool record = always || !columnHeadings_;
    if (!record) {
        if (byLeadNumber_) {
            record = leadNumber % leadsInCourse_ == 0;
        } else {
            const std::string_view text = st_->rowText(row);
            record = text[static_cast<std::size_t>(stage_ - 1)] == static_cast<char>('0' + stage_);
        }
    }
    if (record) {
        char& c = callString_[static_cast<std::size_t>(2 * k - 2)];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

void GeneratorRun::countFailure() {
    ++failures;
    failureCounted();
}

// What follows each failure once it is counted: the failure limit, and the events.
void GeneratorRun::failureCounted() {
    if (settings_.stopCondition == StopCondition::Failures && failures == settings_.failureLimit)
        stopRequested.store(true, std::memory_order_relaxed);
    // Every 50 failures the windows may handle a Stop and redraw the progress.
    if (failures % 50 == 0) pump();
}

// The optimised search: when rows rung after one lead end keep clashing with the rows a
// later lead tries, that lead end is abandoned: every lead end from the one the clashing row
// belongs to up to the current one loses its remaining choices.
void GeneratorRun::clash(int depth) {
    if (depth <= 0 || depth >= static_cast<int>(clashCount_.size())) return;
    if (++clashCount_[static_cast<std::size_t>(depth)] > clashThreshold_ &&
        depth > leadsInCourse_) {
        for (int k = depth; k <= callDepth_ - 1; ++k)
            callNodes_[static_cast<std::size_t>(k)].nextChoice = 4;
        std::fill(clashCount_.begin(), clashCount_.end(), 0);
    }
}

bool GeneratorRun::partEndPasses(int rowIndex) const {
    const GeneratorSettings& s = settings_;
    const std::string_view row = st_->rowText(rowIndex);
    if (s.partEndRule == PartEndRule::FixBells) {
        for (int b = 1; b <= stage_; ++b)
            if (s.fixedBells[static_cast<std::size_t>(b - 1)] &&
                row[static_cast<std::size_t>(b - 1)] != '0' + b)
                return false;
        return true;
    }
    const auto anyAt = [](const std::array<std::string, 3>& texts, std::size_t i, char bell) {
        for (const auto& t : texts)
            if (i < t.size() && t[i] == bell) return true;
        return false;
    };
    const std::string& starting = s.partEndsStarting[0];
    for (std::size_t i = 0; i < starting.size() && i < row.size(); ++i)
        if (!anyAt(s.partEndsStarting, i, row[i])) return false;
    const std::string& ending = s.partEndsEnding[0];
    const std::size_t m = std::min(ending.size(), row.size());
    for (std::size_t i = 0; i < m; ++i)
        if (!anyAt(s.partEndsEnding, i, row[row.size() - m + i])) return false;
    return true;
}

// The row test, made on every row the search rings.
void GeneratorRun::checkRow(std::uint32_t leadEndMark) {
    if (!leadProofsOn_) {
        testRow(leadEndMark, 0, true);
        return;
    }
    testRow(leadEndMark, heldInLeads(genRow_), coveredRow_[static_cast<std::size_t>(genRow_)] != 0);
}

// `held`: the row-state bits the row has from a body held in the lead tables; `covered`:
// the lead tables read the row's state (it is a lead head or statically marked), so taking
// it needs no further notice there.
void GeneratorRun::testRow(std::uint32_t leadEndMark, std::uint32_t held, bool covered) {
    ++rowsTried;
    const int r = rowsRung_;
    leadIsTrue_ = true;
    std::uint32_t& word = rowState_[static_cast<std::size_t>(genRow_)];
    std::uint32_t s = word | held;
    if (!rowbits::falseAfter(s, r)) s = 0;
    if (s != 0 || splitLeads_ > splitLimit_) {
        leadIsTrue_ = false;
        rungRows_[static_cast<std::size_t>(r + 1)] = genRow_;
        countFailure();
        if (optimised_ && (s & rowbits::kPresent)) clash(static_cast<int>(s & rowbits::kDepthMark));
        repeatMode_ = false;
        return;
    }
    word = (word & rowbits::kStatic) |
           (optimised_ ? static_cast<std::uint32_t>(callDepth_ + 1) & rowbits::kDepthMark : 0u) |
           leadEndMark | ((r & 1) ? rowbits::kRungAtBack : rowbits::kRungAtHand);
    rowsRung_ = r + 1;
    rungRows_[static_cast<std::size_t>(rowsRung_)] = genRow_;
    if (!covered) looseRowCounted(genRow_, 1);
    if (rowsRung_ > genMax_) {
        leadIsTrue_ = false;
        repeatMode_ = false;
        countFailure();
        return;
    }
    if (rowsRung_ > longestReached_) longestReached_ = rowsRung_;
    if (parts_ > 1 && rowsRung_ == partLength_) {
        // A part end is a lead head with at least one lead end before it: the later parts
        // repeat the first part's leads.
        if (callDepth_ > 0 && atLeadHead_ && partEndPasses(genRow_)) {
            repeatMode_ = true;
            nodesPerPart_ = callDepth_;
            recordLeadHead(true);
        } else {
            leadIsTrue_ = false;
            repeatMode_ = false;
            countFailure();
            return;
        }
    }
    // Only a row that has been taken can bring the touch round.
    if (genRow_ == genFinishRow_) {
        if (rowsRung_ < genMin_) {
            leadIsTrue_ = false;
        } else if (replaying_) {
            // An opening that comes round leaves nothing to search.
            openingCameRound_ = true;
            leadIsTrue_ = false;
        } else {
            comeRound();
        }
    }
}

// `heldCrus`: the roll-ups of the bodies held in the tables, where the caller has counted
// them (-1: they are counted here).
void GeneratorRun::comeRound(int heldCrus) {
    // The finish row is recorded as the last lead head for the texts. The touch is then
    // abandoned, and a touch that came round inside a lead keeps its last lead end (another
    // method may be tried for the lead), so that lead end's record is put back afterwards.
    const std::size_t pairsNow = callString_.size() / 2;
    const int keptRow =
        pairsNow <= static_cast<std::size_t>(kMaxNodes + 1) ? leadHeadRows_[pairsNow] : -1;
    const char keptMark = pairsNow > 0 ? callString_[2 * pairsNow - 2] : '\0';
    recordLeadHead(true);
    touchCalls_ = 0;
    for (std::size_t i = 0; i + 1 < callString_.size(); i += 2) {
        const char c = callString_[i];
        if (c == 'b' || c == 'B' || c == 's' || c == 'S') ++touchCalls_;
    }
    std::string splices;
    if (splicedText()) {
        for (int e = 1; e <= methodDepth_; ++e) {
            const MethodNode& node = methodNodes_[static_cast<std::size_t>(e)];
            const MethodRecord& m =
                copies_[node.methods[static_cast<std::size_t>(node.choiceIndex)]];
            splices += m.abbreviation.empty() ? '?' : m.abbreviation[0];
        }
    }
    // A multi-part touch is kept as its first part, with the first part's letters; one
    // written out whole keeps the whole touch's letters too, which its text and its method
    // balance are taken from.
    const std::size_t pairs = callString_.size() / 2;
    const std::size_t partPairs = parts_ > 1 ? pairs / static_cast<std::size_t>(parts_) : pairs;
    const std::size_t keptPairs = writesEveryPart() ? pairs : partPairs;
    work_.calls = callString_.substr(0, 2 * keptPairs);
    work_.splices = parts_ > 1 ? splices.substr(0, std::min(splices.size(), partPairs)) : splices;
    work_.wholeSplices = writesEveryPart() ? splices : std::string();
    work_.leadHeadRows.assign(keptPairs + 1, -1);
    work_.observationPlaces.assign(keptPairs + 1, 0);
    for (std::size_t k = 1; k <= keptPairs; ++k) {
        work_.leadHeadRows[k] = leadHeadRowAt(static_cast<int>(k));
        work_.observationPlaces[k] = callNodes_[k].obsPlace;
    }

    const std::size_t before = solutions.size();
    markHeldAsked(heldCrus);
    const Evaluation ev = evaluateTouch(splitLeads_, true);
    if (ev.accepted && ev.allMethodsUsed && before == 0 && !solutions.empty()) lockSplices_ = false;
    // A touch by half-lead numbers that comes round at a half-lead end cannot be started
    // elsewhere: the reader would ring on from its rounds in the lead's second half.
    const bool wholeLeads = !halfLeadMode_ || callString_.size() / 2 % 2 == 0;
    if (settings_.allowRotations && atLeadEnd_ && wholeLeads && rowsRung_ % 2 == 0 &&
        rotationsPossible_ && ev.allMethodsUsed && ev.writable &&
        !stopRequested.load(std::memory_order_relaxed)) {
        // The rotations start from the whole touch: its rows in order and every row's state.
        writeHeldLeads(true);
        snapshot_[static_cast<std::size_t>(snapshotColumn_)] = rowState_;
        tryRotations();
        writeHeldLeads(false);
    }
    pump();
    if (pairsNow <= static_cast<std::size_t>(kMaxNodes + 1)) leadHeadRows_[pairsNow] = keptRow;
    if (pairsNow > 0) callString_[2 * pairsNow - 2] = keptMark;
    leadIsTrue_ = false;
    repeatMode_ = false;
}

int GeneratorRun::leadHeadRowAt(int k) const {
    if (k < 0 || k >= static_cast<int>(leadHeadRows_.size())) return -1;
    return leadHeadRows_[static_cast<std::size_t>(k)];
}

std::string GeneratorRun::leadHeadText(int k) const {
    const int row = leadHeadRowAt(k);
    return row < 0 ? std::string() : std::string(st_->rowText(row));
}

// --- An inherited opening ---------------------------------------------------------------------

bool GeneratorRun::callsByLeadNumber() const {
    return settings_.calling != CallingStrategy::Position;
}

void GeneratorRun::takeMethodCopy(int record) {
    const int copy = takeCopy(record);
    if (copy != 0) currentMethod_ = copy;
}
void GeneratorRun::stageChosen(int stage) {
    stage_ = stage;
}
void GeneratorRun::snapStart() {
    firstBodyOffset_ = 2;
}

void GeneratorRun::rowRung(int rowIndex) {
    inheritLog_.push_back({InheritEvent::Row, rowIndex, 'P', {}, 0, false});
}
void GeneratorRun::callChangesStarting(char callLetter) {
    inheritLog_.push_back({InheritEvent::CallStart, 0, callLetter, {}, 0, false});
}
void GeneratorRun::callPoint(const std::string& token, char /*point*/, bool stopped) {
    inheritLog_.push_back({InheritEvent::CallPoint, 0, 'P', token, model_.currentMethod, stopped});
}
void GeneratorRun::stoppedInPlainSection(int nextElement) {
    inheritStopElement_ = nextElement;
}

// The composition in the generator's own box is parsed and rung in generating mode; the
// engine hands over every row and lead end, which are replayed into the stacks once the
// tables of the run are ready.
bool GeneratorRun::inheritOpening() {
    const GeneratorSettings& s = settings_;
    model_.generating = true;
    model_.maxChanges = s.changesToInherit;
    Parser parser(model_, tables_, coreSettings_, errors_, this);
    parser.parseComposition(s.inheritedText);
    if (errors_.abortParse) return false;
    if (model_.stage < 6 || model_.stage > 8) {
        fail("Compositions can only be generated for 6, 7 or 8 bell methods");
        return false;
    }
    // Limit 0: ring to the first part-end row, or nothing when there is none.
    inheritTarget_ = -1;
    if (s.changesToInherit == 0 && model_.hasPartEnds && model_.partEnds.count > 1) {
        const std::string& row = model_.partEnds.at(1);
        if (static_cast<int>(row.size()) >= model_.stage)
            inheritTarget_ =
                rowIndexOf(std::string_view(row).substr(0, static_cast<std::size_t>(model_.stage)));
    }
    // Where the text starts its first lead, and where its method starts of itself (a
    // Stedman start phrase makes them differ).
    // A text that starts with a lead end because its method does (Erin) starts elsewhere too:
    // a spliced composition starts in its first lead's body, unless it says "start=call",
    // which comes along with the text's definitions.
    const bool saysStartCall =
        std::any_of(parser.claimedWords().begin(), parser.claimedWords().end(),
                    [](const ClaimedWord& w) { return w.kind == "Gequcontrol Startiscall"; });
    inheritedCallsDefined_ = std::any_of(parser.claimedWords().begin(), parser.claimedWords().end(),
                                         [](const ClaimedWord& w) { return w.kind == "Gldequ"; });
    inheritedStartMoved_ =
        !model_.spliced && model_.currentMethod > 0 &&
        (model_.startOffset != model_.methods[model_.currentMethod].startOffset ||
         (model_.startIsCall && !saysStartCall));
    Engine engine(model_, tables_, errors_, pump_, this);
    engine.ringTouch(touch_);
    if (errors_.abortParse) return false;
    nothingInherited_ = s.changesToInherit == 0 && inheritTarget_ < 0;
    {
        // What the texts of the touches found are written from: the inherited text without
        // its calling or the settings the search does not follow (its finish row, maximum
        // length and observation bell are the generator's own, and the text gets the
        // generator's lines for them where they are needed). A generator parse claims some
        // control words without acting on them, which the editor would act on: "spliced"
        // (the editor would read the method names after it as splices; the generator's
        // splicing is its own) is left out by a run that does not splice, "half lead" by
        // every run (an inherited opening is rung and searched on in whole leads), and
        // "snap start" by a run that rang an opening (the engine rang it from the lead's
        // start; only a search from the composition's start begins with the snap). A begin
        // block is rung only as part of an opening, so it goes when nothing was rung; round
        // blocks ("blocks=") always go, as every touch found is one block. Swapped calls and
        // fuzzy part ends serve the inherited calling and go with it: they would make the
        // reader take rows near the generated calling's course ends for them, and count
        // leads by number from there. So do macros and fixed definitions, which only the
        // inherited calling uses: one named as a word of the generated calling would be read
        // in its place ("s=" defines a macro "s" of no calls, and every single of the
        // generated calling would then ring as a plain lead).
        static constexpr std::array<std::string_view, 13> kLeftOut = {
            "Gequcontrol FinishRow",
            "Gequcontrol maxch",
            "Gequcontrol Bell Obs",
            "Gequcontrol part",
            "Gequcontrol part ends",
            "Gequcontrol RBlocks",
            "Gswapcalls",
            "Gcontrol Fuzzy PED2",
            "Gcontrol Fuzzy PED3",
            "Gcontrol Hls",
            "Gcontrol hls",
            "Gmacdef",
            "Gfixeddef",
        };
        const auto leftOut = [](const std::string& kind) {
            return std::find(kLeftOut.begin(), kLeftOut.end(), kind) != kLeftOut.end();
        };
        // A text that was not spliced names the method it rings; when the touches found are
        // spliced, that name goes too, as in a spliced composition a method's name is one
        // lead of it (the splices of the generated calling name every lead's method), and so
        // does a class word, as the title then names the class of the methods in use.
        std::vector<WordPosition> dropped, splicedWords, methodWords, startCallWords;
        inheritedClassNamed_ = inheritedLpcGiven_ = false;
        for (const ClaimedWord& w : parser.claimedWords()) {
            if (w.calling || leftOut(w.kind) ||
                (w.kind == "Gcontrol Snap Start" && !nothingInherited_) ||
                (w.kind == "Gequcontrol begin" && nothingInherited_))
                dropped.push_back(w.at);
            if (w.kind == "Gcontrol Spliced") splicedWords.push_back(w.at);
            if (w.kind == "Gmethod" || w.kind == "Gtype") methodWords.push_back(w.at);
            // A spliced search after a text of which nothing is rung starts at its first
            // lead's own start, not with a call; the reader of a spliced composition would
            // start with one where "start=call" told it to.
            if (w.kind == "Gequcontrol Startiscall" && nothingInherited_)
                startCallWords.push_back(w.at);
            if (w.kind == "Gtype") inheritedClassNamed_ = true;
            if (w.kind == "Gequcontrol lpc") inheritedLpcGiven_ = true;
        }
        inheritedSpliced_ = model_.spliced;
        std::vector<WordPosition> droppedSpliced = dropped;
        droppedSpliced.insert(droppedSpliced.end(), startCallWords.begin(), startCallWords.end());
        if (!model_.spliced) {
            droppedSpliced.insert(droppedSpliced.end(), methodWords.begin(), methodWords.end());
        } else if (!namesSpliced(textWithoutWords(s.inheritedText, dropped))) {
            // A text turned spliced by a line of method letters (in its calling, which does
            // not come along) read its method's name before that, as its method; behind the
            // "Spliced" put in front of it the name would be a lead of the method.
            for (const ClaimedWord& w : parser.claimedWords())
                if (w.kind == "Gmethod") droppedSpliced.push_back(w.at);
        }
        inheritedDefinitions_ = textWithoutWords(s.inheritedText, droppedSpliced);
        dropped.insert(dropped.end(), splicedWords.begin(), splicedWords.end());
        inheritedUnspliced_ = textWithoutWords(s.inheritedText, dropped);
    }

    // The copies take the records as the parse left them (equates and call definitions
    // included).
    for (int r = 1; r <= kLastMethodRecord && r < model_.methodCount; ++r) {
        const int copy = model_.methods[r].generatorCopy;
        if (copy <= kBuiltInMethodCount || copy > kLastMethodRecord) continue;
        copies_[copy] = model_.methods[r];
        copies_[copy].generatorCopy = 0;
        copies_[copy].generatorInUse = true;
    }
    if (model_.currentMethod > 0 && model_.methods[model_.currentMethod].generatorCopy != 0)
        currentMethod_ = model_.methods[model_.currentMethod].generatorCopy;
    if (currentMethod_ == 0) {
        fail("No Method Defined");
        return false;
    }
    const MethodRecord& m = copies_[currentMethod_];
    leadsInCourse_ = m.leadsPerCourse == 9999 ? m.savedLeadsPerCourse : m.leadsPerCourse;
    if (leadsInCourse_ <= 0) leadsInCourse_ = 1;
    if (nothingInherited_) {
        // Nothing is rung: the touch starts where the composition starts, on a lead end
        // when it starts with a call (Erin).
        // A composition that starts with a call rings its first lead from the lead's start,
        // whatever start in the lead it also gives (Erin's with a snap start).
        beginsWithCall_ = model_.startIsCall;
        if (beginsWithCall_)
            firstBodyOffset_ = 0;
        else if (firstBodyOffset_ == 0)
            firstBodyOffset_ = model_.startOffset;
        shownStartOffset_ = 0;
    }
    return true;
}

bool GeneratorRun::replayInherited() {
    std::vector<int> body, call;
    bool inCall = false;
    char letter = 'P';
    const auto falseOpening = [this] {
        fail(openingCameRound_ ? "The opening comes round before the search begins"
                               : "Falseness in opening Calls");
        return false;
    };
    const auto ringRow = [&](int index, std::uint32_t mark) {
        genRow_ = index;
        checkRow(mark);
        return leadIsTrue_;
    };
    for (const InheritEvent& ev : inheritLog_) {
        if (ev.kind == InheritEvent::Row) {
            (inCall ? call : body).push_back(ev.row);
            continue;
        }
        if (ev.kind == InheritEvent::CallStart) {
            inCall = true;
            letter = ev.letter;
            continue;
        }
        // A lead end: its body and its call become entries of the stacks with no second
        // choice.
        int copy = ev.method > 0 ? model_.methods[ev.method].generatorCopy : currentMethod_;
        if (copy == 0) copy = currentMethod_;
        if (methodDepth_ >= kMaxNodes || callDepth_ >= kMaxNodes) {
            fail("Too Many Nodes\r\nThe inherited opening has more than 2520 leads");
            return false;
        }
        const int md = ++methodDepth_;
        MethodNode& e = methodNodes_[static_cast<std::size_t>(md)];
        e.methods.fill(0);
        e.methods[1] = copy;
        e.choiceIndex = 1;
        e.entryRow = genRow_;
        e.entryCount = rowsRung_;
        // The text's first lead begins where the text starts (a snap start, a start of its
        // own, Stedman's usual start), which is not known here.
        e.bodyStart = md == 1 ? -1 : 0;
        // The engine rings whole leads (sixes for Stedman) for a generator. A text that starts
        // with a call ("start=call") rings it as the end of a slow six, before a quick one.
        const bool startCall = md == 1 && body.empty();
        e.half = copies_[copy].isStedman && !startCall
                     ? -methodNodes_[static_cast<std::size_t>(md - 1)].half
                     : 1;
        for (const int row : body)
            if (!ringRow(row, 0)) return falseOpening();
        const int type = typeOfCallLetter(letter);
        CallNode& node = pushOpeningCallNode(type, copy);
        // The engine labels a call by position its own way, which on some stages names
        // another place than the reader gives that letter (a bob at In rung on Major is
        // labelled B, which the reader takes for Before): such a call is written with the
        // letter the search itself writes for the observation bell's place. By lead number
        // the engine counts courses of stage - 1 leads, where the search and the reader of
        // its texts count the method's (five of Grandsire Triples): such a call is written
        // with the search's lead number too.
        const std::array<char, 2> own = pairOf(type, node);
        if (ev.token.size() == 2 && (type == kPlain || own[1] == '?'))
            callString_ += ev.token;
        else
            callString_.append(own.data(), own.size());
        const MethodRecord& m = copies_[copy];
        // Only a Stedman lead has a first half (a quick six) here.
        const int group = e.half == -1 ? slot::kHalfLead : slot::kLeadEnd;
        const int base = group + kTypeOffset[static_cast<std::size_t>(type)];
        if (!checkCallGroup(m, type, group)) return false;
        for (std::size_t i = 0; i < static_cast<std::size_t>(m.callChangeCount); ++i) {
            // The rows of the call the engine rang, then those it did not reach.
            const int row = i < call.size()
                                ? call[i]
                                : st_->transition(m.changes[base + static_cast<int>(i)], genRow_);
            const std::uint32_t mark = stage_ == 8 ? markLeadEndRow(row, node) : 0;
            atLeadHead_ = i + 1 == static_cast<std::size_t>(m.callChangeCount);
            const bool good = ringRow(row, mark);
            atLeadHead_ = false;
            if (!good) return falseOpening();
        }
        recordLeadHead(false);
        // A text that starts with a call ("start=call") rings it as a lead of its own.
        if (startCall) openingCallLead_ = m.callChangeCount;
        baseCallDepth_ = callDepth_;
        baseMethodDepth_ = methodDepth_;
        body.clear();
        call.clear();
        inCall = false;
    }
    // Rows of a lead the engine stopped inside: the search rings on from where it stopped.
    for (const int row : body)
        if (!ringRow(row, 0)) return falseOpening();
    if (!body.empty() || inheritStopElement_ >= 0) {
        // That lead is rung on in the method the engine was ringing (in a spliced opening
        // not always the first of the run's methods).
        resumeElement_ = std::max(inheritStopElement_, 0);
        const int engineMethod =
            model_.currentMethod > 0 ? model_.methods[model_.currentMethod].generatorCopy : 0;
        resumeMethod_ = engineMethod != 0 ? engineMethod : currentMethod_;
    }
    return true;
}

} // namespace tollmarch
