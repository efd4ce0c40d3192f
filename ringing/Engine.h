// The ringing engine: turns a parsed composition into the rows of the touch, proving and
// marking each row as it is rung.
#pragma once

#include "core/Platform.h"
#include "core/Stage.h"
#include "language/CompositionModel.h"
#include "ringing/Errors.h"
#include "ringing/TouchRecord.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tollmarch {

class PermutationTables;
struct StageTables;

/// What a generator needs from a touch rung for it. The default does nothing; the
/// generator overrides what it uses.
class GeneratorRingHooks {
public:
    virtual ~GeneratorRingHooks() = default;
    /// The touch rings until this row index comes up (stages 5 to 8); -1 for none.
    virtual int targetRowIndex() const { return -1; }
    /// Changes the generator inherits from the composition; 0 with no target ends the ring
    /// before it starts.
    virtual int inheritedChanges() const { return 1; }
    /// Called with the index of every row rung (stages 5 to 8).
    virtual void rowRung(int /*rowIndex*/) {}
    /// A plain section ended early, after `changeNumber` changes of it.
    virtual void sectionEndedEarly(int /*changeNumber*/) {}
    /// A call point passed: the token for the calling text ("b" + label, "p-"), the point
    /// ('L' or 'H') and whether ringing stopped there.
    virtual void callPoint(const std::string& /*token*/, char /*point*/, bool /*stopped*/) {}
    /// The method rung next in a spliced touch: the first letter of its abbreviation.
    virtual void methodChosen(char /*abbreviationLetter*/) {}
    /// The changes of the call chosen at a call point (`callLetter` 'P', 'B', 'S', ...) are
    /// about to be rung: the rows rung since the last call point belong to the lead's plain
    /// section, those that follow up to `callPoint` to the call.
    virtual void callChangesStarting(char /*callLetter*/) {}
    /// Ringing stopped inside a plain section or right at its end: `nextElement` is the
    /// element of the method's change array that would have been rung next.
    virtual void stoppedInPlainSection(int /*nextElement*/) {}
    /// True when the generator calls by lead numbers rather than positions.
    virtual bool callsByLeadNumber() const { return false; }
};

class Engine {
public:
    Engine(CompositionModel& model, const PermutationTables& tables, ErrorReporter& errors,
           EventPump& pump, GeneratorRingHooks* hooks = nullptr);

    /// Rings the composition in the model into `touch`. A touch that cannot be rung is
    /// refused with a message through the error routine and leaves `touch` empty.
    void ringTouch(TouchRecord& touch);

private:
    // Setup and the main loop.
    bool refuse();
    void setUp();
    void mainLoop();
    void finishTouch();

    // One lead: the plain section, the call point, the call changes, the method change.
    void ringPlainSection();
    void ringRange(const MethodRecord& method, int from, int to);
    void ringChange(StoredChange change);
    char callPoint(char& point);
    std::string fetchInstruction();
    std::string processControl(const std::string& code);
    void ringCallChanges(char letter);
    void methodChangePoint();
    void advanceSpliceList();
    void spliceStepOn();
    void partStep();

    // Per row.
    void applyChange(StoredChange change);
    void recordRow();
    void checkTruthByIndex(int index);
    void checkTruthByText();
    void checkRollUp();
    void detectPartEnd();
    void countOccurrences();

    int findForward(int from, std::string_view prefix, bool inSpliceList) const;
    bool partListed(int kind) const;
    int highestBracketPart() const;
    MethodRecord& method(int record) { return model_.methods[record]; }
    std::string_view currentRowText() const;
    int observationPlaceBell(int place) const;

    CompositionModel& model_;
    const PermutationTables& tables_;
    /// The tables of the stage being rung (5 to 8 bells), looked up once per touch.
    const StageTables* stageTables_ = nullptr;
    ErrorReporter& errors_;
    EventPump& pump_;
    GeneratorRingHooks* hooks_;
    TouchRecord* touch_ = nullptr;

    // Engine state of one touch, started afresh by every ring.
    struct RunState {
        WorkingRow currentRow_{};
        int currentRowIndex_ = 0;
        int finishRowIndex_ = 0;
        std::string finishRowText_;
        int callCursor_ = 1;
        int spliceCursor_ = 1;
        int partEndCursor_ = 1;
        bool atHalfLead_ = false;
        int leadCounter_ = 0;
        int firstLeadEndRow_ = 0;
        int measuredLeadLength_ = 0;
        int partNumber_ = 0;
        bool partToggle_ = false;
        bool waitingForPartEnd_ = false;
        bool swapArmed_ = false;
        int currentBlock_ = 0;
        int savedCourseLeadLimit_ = 0;
        bool afterFirstRepeat_ = false;
        WorkingRow partBaseRow_{};
        int partEndFrom_ = 1;
        int partEndMatchStart_ = 0;
        int roundBlocksSeen_ = 0;
        int lastSpliceMethod_ = 0;
        int lastSplicePoint_ = 0;
        std::array<std::uint16_t, kMaxStage + 1> savedPlaceStartMask_{};
        std::string callDescription_;
        std::string shortLabel_;
        int textObservationBell_ = 0;
        int leadToken_ = 1;
        int maxRows_ = kMaxRows;
        char tenorBell_ = 0; ///< the stage's last bell: a roll-up ends with it
        bool nothingToRing_ = false;
        int lastPumpBlock_ = 0;
    };
    RunState s_;

    // Truth on 5 to 8 bells: the row number at which each index first came (0: not yet).
    // Row numbers fit in 16 bits (a touch has at most 40320 rows), which halves the array
    // that every touch on 5 to 8 bells clears.
    std::vector<std::uint16_t> firstSeenRow_;
    static_assert(kMaxRows <= 0xFFFF);
    // Truth on 9 to 30 bells: each row text with its first occurrence and how often it has
    // come. A row's k-th occurrence is false against its k - 1 twins, which are marked
    // already, all but the first by their own arrival.
    struct Occurrences {
        int first = 0;
        int count = 0;
    };
    std::unordered_map<std::string_view, Occurrences> occurrences_;
};

} // namespace tollmarch
