// The generator's working state and its steps: preparation, the search, the evaluation of
// touches that come round, rotations and the texts of the compositions found. Private to
// generator/: the rest of the program uses Generator.
#pragma once

#include "core/Method.h"
#include "core/PermutationTables.h"
#include "core/Settings.h"
#include "core/Stage.h"
#include "generator/Generator.h"
#include "language/CompositionModel.h"
#include "language/Parser.h"
#include "ringing/Engine.h"
#include "ringing/TouchRecord.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tollmarch {

/// The bits of a row-state word.
namespace rowbits {
inline constexpr std::uint32_t kDepthMark = 0x00007FFF;      ///< call depth + 1 when rung
inline constexpr std::uint32_t kLeadEndRowMark = 0x04000000; ///< 8 bells: a lead-end row
inline constexpr std::uint32_t kRungAtHand = 0x08000000;     ///< rung as an odd row
inline constexpr std::uint32_t kRungAtBack = 0x10000000;     ///< rung as an even row
inline constexpr std::uint32_t kExcludedRow = 0x20000000;
inline constexpr std::uint32_t kNotAtBackstroke = 0x40000000; ///< crossed tenors
/// A row the lead tables read from the row states (a lead head or statically marked row) that
/// lies in a body held in the tables, in runs that mark them: the row is in the touch though
/// its rung bits are not written. Such a row is never rung or withdrawn while the body is
/// held (only the body's own writing out for an evaluation rings it), so the mark stays with
/// the static marks and goes with the body.
inline constexpr std::uint32_t kInHeldBody = 0x80000000;
inline constexpr std::uint32_t kPresent = kLeadEndRowMark | kRungAtHand | kRungAtBack;
inline constexpr std::uint32_t kStatic = kExcludedRow | kNotAtBackstroke | kInHeldBody;

/// Whether a row with state `word` is false when it comes after `before` rows: any mark makes
/// it false except the crossed-tenor mark alone, which is allowed at handstroke (after an
/// even number of rows).
inline constexpr bool falseAfter(std::uint32_t word, int before) {
    return (word & ~kNotAtBackstroke) != 0 || (word != 0 && (before & 1) != 0);
}
} // namespace rowbits

/// The call and method stacks hold this many entries (lead ends, or half leads, or sixes).
inline constexpr int kMaxNodes = 2520;
/// Methods offered for one lead.
inline constexpr int kMethodsPerLead = 12;
/// Keys of the lead-end choice table: observation-bell places 1..8, or lead numbers (half
/// leads) up to 44.
inline constexpr int kChoiceKeys = 44;

/// Lead-end types. The search chooses among the first three; a lead end inherited from a
/// composition may be any call the language has.
enum LeadEndType : int {
    kNoChoice = 0,
    kPlain = 1,
    kBob = 2,
    kSingle = 3,
    kCallW = 4,
    kCallX = 5,
    kCallY = 6,
    kCallZ = 7,
    kExtreme = 8,
};

/// One lead end of the touch being built.
struct CallNode {
    int nextChoice = 1;          ///< next slot of `choice` to try; 4 or more: none left
    std::array<int, 5> choice{}; ///< slots 1..3; slot 4 is always 0
    int entryRow = 0;            ///< the row before the lead-end change
    int entryCount = 0;          ///< rows rung when the lead end was chosen
    int method = 0;              ///< copy record rung in the lead that ends here
    int leadNumber = 0;          ///< 1..leadsInCourse
    int obsPlace = 0;            ///< the observation bell's place in entryRow
    int splitAdded = 0;          ///< tenors-apart flags this lead end added (8 bells)
    bool counted = false;        ///< its bob or single counts towards the limits
    int leadHeadRow = -1;        ///< the row its lead end reached (searched whole leads)
    /// The lead-end type it rings now. Kept apart from `nextChoice`, which the optimised
    /// search moves past the choices left while the entry's lead end still stands.
    int type = 0;
};

/// One lead body (half lead, six) of the touch being built.
struct MethodNode {
    int choiceIndex = 1;
    std::array<int, kMethodsPerLead + 1> methods{}; ///< slots 1..12; 0 ends the list
    int entryRow = 0;
    int entryCount = 0;
    int half = 1; ///< -1: the first half (quick six) of a lead, +1 the second or a whole lead
    /// The change of its lead (or six) that its body began with: 0 for a body rung from its
    /// lead head; -1 where that is not known (the first lead of an inherited opening).
    int bodyStart = 0;
    /// When the whole body was read from its method's lead table: the lead head it started
    /// from and the method record, so that the lead end can be read from the same place.
    int tableHead = -1;
    int tableMethod = 0;
    /// When the body was proved from the lead tables and is held there rather than row by
    /// row: its method's slot in those tables and its lead head's number (-1: row by row).
    int leadSlot = -1;
    int leadHead = -1;
};

/// A listed composition's place in the stored touches, and the working slot.
struct StoredTouch {
    std::string calls;
    std::string splices;
    std::string wholeSplices; ///< written out whole: the letter of every lead of every part
    std::vector<int> leadHeadRows;
    std::vector<int> observationPlaces;
};

class GeneratorRun final : public GeneratorParseHooks, public GeneratorRingHooks {
public:
    GeneratorRun(const PermutationTables& tables, ErrorReporter& errors, EventPump& pump,
                 const Clock& clock);

    bool generate(const GeneratorSettings& settings);

    GeneratorListener* listener = nullptr;
    std::atomic<bool> stopRequested{false};
    bool running = false;

    GeneratorProgress progress() const;
    GeneratorReport report;
    std::vector<GeneratedComposition> solutions;
    std::int64_t rowsTried = 0;
    std::int64_t leadsTried = 0;
    std::int64_t leadEndsTried = 0;
    std::int64_t failures = 0;
    std::int64_t leadsFromTables = 0;
    LeadProofs leadProofs = LeadProofs::Automatic;
    std::size_t proofEntryLimit = kMaxProofEntries; ///< the lists' bound (less in tests)

    std::string compositionText(int number, std::string_view date) const;
    /// `readable`, when given, is cleared if the text cannot tell the reader the touch (see
    /// callingEveryLeadEnd and layOutColumns).
    std::string compositionTextOf(const GeneratedComposition& listed, std::string_view date,
                                  bool* readable = nullptr) const;
    std::string saveAllText(std::string_view date) const;
    /// Whether the text of a touch about to be listed can be rung back: it tells the touch,
    /// and it fits in a composition (at most kMaxWords words and kMaxCalls calls).
    bool textRingsBack(const GeneratedComposition& c) const;

    // --- Hooks of the parser and the engine while an opening is inherited -----------------
    void takeMethodCopy(int record) override;
    void stageChosen(int stage) override;
    void snapStart() override;
    int targetRowIndex() const override { return inheritTarget_; }
    int inheritedChanges() const override { return settings_.changesToInherit; }
    void rowRung(int rowIndex) override;
    void callChangesStarting(char callLetter) override;
    void callPoint(const std::string& token, char point, bool stopped) override;
    void stoppedInPlainSection(int nextElement) override;
    bool callsByLeadNumber() const override;

private:
    // --- preparation (Generator.cpp) --------------------------------------------------------
    bool prepare();
    void resetState();
    bool checkChange(const std::string& text, const char* which);
    int findMethodRecord(const std::string& name, int stage) const;
    int takeCopy(int builtInRecord);
    bool inheritOpening();
    bool replayInherited();
    void buildDisplacements(const MethodRecord& method);
    int positionKey(char letter, bool single) const;
    bool buildMethodStack();
    void buildUserRows();
    void buildChoiceTable();
    bool ringOpeningCalls();
    void fail(std::string_view message);
    bool checkCallGroup(const MethodRecord& method, int type, int group = slot::kLeadEnd);

    // --- the search (Generator.cpp) ---------------------------------------------------------
    void search();
    void methodStep();
    void callStep();
    void ringLeadBody(const MethodRecord& method, MethodNode& node, int offset);
    bool pushCallNode(int place);
    int leadEndGroup() const;
    void appendPair(int type);
    void appendPairOf(int type, const CallNode& node);
    std::array<char, 2> pairOf(int type, const CallNode& node) const;
    int takeChoice(CallNode& node) const;
    void withdrawTo(int count);
    void checkRow(std::uint32_t leadEndMark);
    void testRow(std::uint32_t leadEndMark, std::uint32_t held, bool covered);
    bool ringBodyAtOnce(const std::uint16_t* rows, int count);
    void bodyTaken(const std::uint16_t* rows, int count);
    int observationPlace(int row);
    std::uint32_t markLeadEndRow(int row, CallNode& node);
    std::uint32_t countLeadEnd(int tenorsApart, CallNode& node);
    CallNode& pushOpeningCallNode(int type, int method);
    void countFailure();
    void failureCounted();
    void clash(int depth);
    bool partEndPasses(int rowIndex) const;
    void recordLeadHead(bool always);
    void recordLeadHeadAt(int row, int leadNumber, bool always);
    void recordLeadHeadOfPair(int k, int row, int leadNumber, bool always);
    void comeRound(int heldCrus = -1);
    void pump();

    // --- proving whole leads from tables (LeadProofs.cpp) -----------------------------------
    void startLeadProofs();
    void releaseLeadProofs();
    bool proveLeadFromTables(const std::uint16_t* rows, int width, MethodNode& e);
    void buildLeadProof(int slot, int head);
    std::uint32_t heldInLeads(int row) const;
    std::uint32_t headHeldInLeads(int head) const;
    void markHeldBody(int slot, int head, bool held);
    void markHeldAsked(int heldCrus);
    int crusHeldBelow(int depth);
    int crusAmong(const std::uint16_t* rows, int count) const;
    [[gnu::noinline]] int loopCrus(int d0, int n);
    /// The three ranges of row indexes that hold the combination roll-ups.
    std::array<std::pair<int, int>, 3> cruRanges() const;
    void failAfter(int base, int taken);
    std::ptrdiff_t leadProofFor(int slot, int head, int width, int& last);
    int firstFalseRow(std::size_t at, int last, int base, std::uint32_t& bits) const;
    void failLeadFromTables(const std::uint16_t* rows, int k, std::uint32_t bits, int last);
    void looseRowCounted(int row, int step);
    void writeHeldLeads(bool write);
    bool searchHeldLeads();
    int failuresToEvent() const;
    [[gnu::noinline]] void heldFailureEvent(int rowsNow);
    template <bool kEight, bool kCallRules, bool kMarks, bool kBits, bool kLean>
    bool searchHeldLeadsAs();
    void buildLeanProof(int head);
    void buildLeanBits();
    bool leanRowsMatchBodies();
    void endRun(bool searched);

    // --- evaluation and rotations (GeneratorEvaluate.cpp) -----------------------------------
    struct Evaluation {
        bool accepted = false;
        bool allMethodsUsed = true;
        /// Its text can be rung back: it tells the touch, and holds no more splices, words
        /// and calls than a composition can (see evaluateTouch).
        bool writable = true;
    };
    // `live`: the touch is the one the search holds now, its rows in the row states and the
    // marks of the bodies held in the lead tables; otherwise the rotation in the snapshot.
    Evaluation evaluateTouch(int splitLeads, bool live);
    void tryRotations();
    bool rotatedPartEndPasses(std::string_view row) const;
    std::string leadHeadText(int k) const;
    int leadHeadRowAt(int k) const; ///< the row after the k-th lead end, or -1
    std::string criterionPanel() const;

    // --- texts (CompositionText.cpp) --------------------------------------------------------
    std::string titleLine() const;
    std::string leadHeadOf(const GeneratedComposition& c, std::size_t k) const;
    std::string callingEveryLeadEnd(const GeneratedComposition& c, bool* readable) const;
    std::string callingByPosition(const GeneratedComposition& c, bool* readable) const;
    std::string callingByLeadNumber(const GeneratedComposition& c, bool* readable) const;
    std::string layOutColumns(const GeneratedComposition& c, bool* readable,
                              const std::string& columns, int width,
                              const std::function<std::string(std::size_t)>& heading) const;
    std::string segmentMethods(std::string_view letters) const;
    std::string methodNameForLetter(char letter) const;
    std::vector<int> methodsInUse() const;
    int commonClass() const;
    std::string commonClassName() const;
    bool splicedPrefix() const;
    int readerClass() const;
    /// Half-lead calls exist in the language only in a half-lead spliced composition, so a
    /// touch with them is written as one, with its one method spliced at every half lead.
    bool splicedText() const { return splicing_ || halfLeadMode_; }
    /// A multi-part touch is written as its first part, which the reader repeats from each
    /// part end, finding the later parts' rows by transposing the first part's as rows from
    /// rounds, and only among rows with the treble leading when the part end has it there.
    /// So a touch from another start row, and one with a principle (whose lead heads need
    /// not have the treble leading) or with Stedman (spliced or not), whose later parts the
    /// reader looks for from a six head written as "231..." that a touch found by the
    /// generator does not begin at, are written out whole.
    bool writesEveryPart() const {
        return parts_ > 1 && (startRow_ != rows_ - 1 || principleInUse_);
    }
    /// A method in use whose lead heads lack the treble leading, or Stedman.
    bool principleInUse_ = false;
    void keepCourseEndLinesOnly(std::string& calls) const;
    int lastHalfLeadNumber(const std::string& calls) const;
    static bool spellsAWord(std::string_view letters);
    /// Whether a composition text names "spliced" anywhere (in any case): the reader then
    /// takes it as spliced, and no "Spliced" need be put in front of it.
    static bool namesSpliced(std::string_view text) {
        return toLower(text).find("spliced") != std::string::npos;
    }
    bool checkAbbreviations(const std::vector<int>& records);
    bool checkOpeningAbbreviations();
    int bodyOffset(int d, int method) const;
    const MethodRecord& touchMethod() const;
    bool openingRingsStedman() const;

    const PermutationTables& tables_;
    ErrorReporter& errors_;
    EventPump& pump_;
    const Clock& clock_;
    GeneratorSettings settings_;
    Settings coreSettings_;
    double startTime_ = 0;

    // Methods: the built-in records and the generator's copies counted down from 200.
    MethodTable copies_;
    int nextCopy_ = kLastMethodRecord;
    int lowestCopy_ = kLastMethodRecord + 1;
    int currentMethod_ = 0;
    int leadLength_ = 0;           ///< the longest lead of the methods in use
    std::vector<int> splicedList_; ///< copy records in schedule order (at most 100)
    /// The methods of an inherited opening's leads that the spliced list does not hold: they
    /// are written in the splices of a spliced touch's calling too.
    std::vector<int> openingMethods_;
    /// The methods offered at each lead 1..2520, kept apart from the stack entries because
    /// a repeated part narrows an entry to the method of its first part.
    std::vector<std::array<int, kMethodsPerLead + 1>> schedule_;

    // Run values.
    int stage_ = 6;
    int rows_ = 720; ///< n!
    const StageTables* st_ = nullptr;
    /// The rows of each method's lead body from every lead head, made once a method has
    /// rung enough leads for the table to pay for itself: element h * stride + i is the row
    /// after change i of a lead that starts at row h. When the body is the whole lead but
    /// its lead end, the rows of the plain, bob and single lead ends follow it (`calls` rows
    /// each), then the same number of 0/1 entries saying which of those rows part the tenors
    /// on eight bells. Reading a lead's rows from one place replaces a chain of table reads in
    /// which each waits for the one before; 16 bits hold any row index of 5 to 8 bells.
    /// A search meets only some of the rows as lead heads (on eight bells with the tenors
    /// together, 840 of 40320), so each lead head's entries are filled when first asked for
    /// (`leadRowsFrom`).
    struct LeadBodyRows {
        std::unique_ptr<std::uint16_t[]> rows; ///< `stride` entries a lead head
        std::vector<std::uint8_t> filled;      ///< 1 where a lead head's entries are filled
        std::vector<int> codes;                ///< the body's changes, then each lead end's
        int width = 0;
        int stride = 0;
        int calls = 0;
        std::int64_t leadsRung = 0;
    };
    std::array<LeadBodyRows, kLastMethodRecord + 1> leadBodies_;
    LeadBodyRows* leadBodyTable(const MethodRecord& method, int record, int lastChange,
                                bool now = false);
    void fillLeadRows(LeadBodyRows& body, int head);
    static constexpr int kFillTogether = 8;
    void fillLeadRows(LeadBodyRows& body, const int* heads, int count);
    /// The entries of the lead from lead head `head`: the body's rows, the rows of the plain,
    /// bob and single lead ends, then for each of those 1 where it parts the tenors.
    const std::uint16_t* leadRowsFrom(LeadBodyRows& body, int head) {
        if (!body.filled[static_cast<std::size_t>(head)]) fillLeadRows(body, head);
        return body.rows.get() + static_cast<std::ptrdiff_t>(head) * body.stride;
    }
    /// For each lead of the method stack whose body is held in the lead tables:
    /// f(lead's entry, its index in the tables, the body's width, the body's rows).
    template <class F> void forEachHeldBody(F&& f) {
        for (int d = 1; d <= methodDepth_; ++d) {
            const MethodNode& e = methodNodes_[static_cast<std::size_t>(d)];
            if (e.leadHead < 0) continue;
            const std::size_t at =
                static_cast<std::size_t>(e.leadSlot) * static_cast<std::size_t>(leadHeads_) +
                static_cast<std::size_t>(e.leadHead);
            LeadBodyRows& body = leadBodies_[static_cast<std::size_t>(
                slotMethod_[static_cast<std::size_t>(e.leadSlot)])];
            f(e, at, body.width, leadRowsFrom(body, headRow_[e.leadHead]));
        }
    }
    /// 8 bells: 1 where a lead-end row has the tenors apart.
    std::vector<std::uint8_t> tenorsApart_;
    int leadsInCourse_ = 1;
    int genMin_ = 1, genMax_ = 720;
    int parts_ = 1, partLength_ = 0;
    int splitLimit_ = 9999;
    int shownStartOffset_ = 0; ///< the start written into the composition text
    int firstBodyOffset_ = 0;  ///< where the first searched lead body starts
    int resumeElement_ = -1;   ///< an inherited opening stopped inside a lead ...
    int resumeMethod_ = 0;     ///< ... of this method
    int genRow_ = 0, genFinishRow_ = 0, startRow_ = 0;
    bool startDiffers_ = false, finishDiffers_ = false;
    bool halfLeadMode_ = false;
    bool splicing_ = false;
    bool columnHeadings_ = false;
    bool byLeadNumber_ = false;
    bool rotationsPossible_ = true;
    bool beginsWithCall_ = false;
    bool openingRung_ = false;
    bool inheriting_ = false;
    /// Inheriting, but nothing is rung (no changes to inherit and no part-end row): the search
    /// starts where the composition starts.
    bool nothingInherited_ = false;
    /// The changes of an inherited opening's first lead when that lead is only the call it
    /// starts with ("start=call"), else 0.
    int openingCallLead_ = 0;
    int solutionsWanted_ = kMaxSolutions;
    int bobsLimit_ = -1, singlesLimit_ = -1; ///< -1: no limit
    std::array<SingleWindow, 2> singleWindows_{};
    bool singleTargeting_ = false;
    bool optimised_ = false;
    int clashThreshold_ = 46;

    // Whole leads proved from tables. A body proved this way is not written row by row: it
    // is held as its lead head's mark, and the rows rung row by row (lead ends, the opening,
    // bodies the tables cannot prove) stay in the row states, "loose". A lead head here is
    // a row the search can start a lead body at, numbered densely.
    /// An entry of a lead body's list: another lead (as an index of leadHeld_) or one of
    /// the body's own rows (a row index), and the row of the body that meets it. A list holds
    /// its leads first, then its rows, each in the order of the body's rows; each part ends
    /// in an entry whose row is beyond any body (the leads' one pointing at the mark past the
    /// last lead, which is always set), so that reading stops there.
    struct LeadProofEntry {
        std::uint32_t index;
        std::uint32_t row; ///< 1-based row of the body
    };
    static constexpr std::uint32_t kBeyondAnyRow = 0xFFFFFFFFu; ///< ends each part of a list
    static constexpr int kMaxLeadSlots = 16;
    static constexpr std::size_t kMaxProofEntries = std::size_t{1} << 24; ///< 64 MB of lists
    bool leadProofsOn_ = false, leadProofsTried_ = false;
    bool heldSearch_ = false; ///< one method in whole leads: the search loop for that case
    int searchStartRow_ = 0;
    int leadHeads_ = 0;                                   ///< lead heads numbered
    std::vector<int> slotMethod_;                         ///< slot -> copy record
    std::array<int, kLastMethodRecord + 1> methodSlot_{}; ///< copy record -> slot + 1 (0 none)
    std::vector<std::int32_t> headNumber_;                ///< row -> lead head's number, or -1
    std::vector<std::uint16_t> headRow_;                  ///< lead head's number -> row
    /// 1 where a row is a lead head or carries a static mark: its row entries in the lead
    /// tables read its row state, so a loose row there needs no further notice.
    std::vector<std::uint8_t> coveredRow_;
    /// [slot * leadHeads_ + head]: 0x8000 | depth mark while that lead body is held.
    std::vector<std::uint16_t> leadHeld_;
    /// [slot * leadHeads_ + head]: loose rows not covered that lie in that lead body; such a
    /// body is proved row by row.
    std::vector<std::int32_t> looseInLead_;
    int looseRowsRung_ = 0; ///< loose rows in the touch that no list reads
    /// For each slot, the lead heads whose body holds each row (offsets by row, then heads).
    std::vector<std::vector<std::uint32_t>> rowLeadStart_;
    std::vector<std::vector<std::uint16_t>> rowLeadHeads_;
    /// Where a lead's proof starts in proofPool_ (-1 not made yet, -2 the body must be rung
    /// row by row), and how many of its entries are leads.
    struct ProofIndex {
        std::int32_t start = -1;
        std::uint16_t leads = 0;
        /// The row of the body that is the finish row, or 0: the list then ends there, as
        /// the body is never rung beyond it, and only the whole-lead loop reads it.
        std::uint8_t finishAt = 0;
        std::uint8_t crus = 0; ///< the combination roll-ups among the body's rows
    };
    std::vector<ProofIndex> proofIndex_; ///< [slot * leadHeads_ + head]
    std::vector<LeadProofEntry> proofPool_;
    /// What a lead that starts at a lead head and is held in the tables leads to, when its
    /// method's lead end is a single change: read in place of the lead tables' rows.
    struct LeadHeadInfo {
        std::uint16_t last = 0;                ///< the body's last row, before the lead end
        std::array<std::uint16_t, 3> end{};    ///< the row after a plain, bob, single lead end
        std::array<std::int32_t, 3> endHead{}; ///< its lead head's number, or -1
        std::array<std::uint8_t, 3> apart{};   ///< 8 bells: that lead end parts the tenors
        std::int8_t place = 0;                 ///< the observation bell's place in `last`
        /// endHead when that lead end asks for nothing but its row's test (it keeps the
        /// tenors as they were, reaches a lead head and not the finish row); kFinishRow when
        /// it is the same but for reaching the finish row; kPartsTenors when it always fails,
        /// parting the tenors beyond the split-lead limit into a row that is neither a lead
        /// head nor the finish row; else -1.
        std::array<std::int32_t, 3> quickHead{-1, -1, -1};
    };
    static constexpr std::int32_t kPartsTenors = -2;
    static constexpr std::int32_t kFinishRow = -3;
    std::vector<LeadHeadInfo> leadHeadInfo_; ///< [slot * leadHeads_ + head]; one-change ends
    /// For each lead head, the held bodies (as indexes of leadHeld_) that hold it as a row.
    std::vector<std::uint32_t> heldByStart_;
    std::vector<std::uint32_t> heldBy_;
    std::vector<std::uint8_t> proofSeen_;
    std::vector<std::size_t> proofMarked_;     ///< buildLeadProof's scratch
    std::vector<LeadProofEntry> proofOwnRows_; ///< buildLeadProof's scratch
    /// The bodies held mark their rows that the lists read (kInHeldBody): in runs of the
    /// whole-lead loop whose lead heads lie in one or more bodies each on average, where
    /// reading the lists of the bodies holding a lead end's row would cost more than marking,
    /// unless the lean loop runs (it reads them, and pays where they are up to two).
    bool heldMarks_ = false;
    /// With at most kBitLeads leads (Minor), each list's leads also as bits
    /// (`proofBits_`, kBitWords words for each lead), so that the whole-lead loop finds a body
    /// meeting no lead held from a few words.
    static constexpr std::size_t kBitWords = 2;
    static constexpr std::size_t kBitLeads = 64 * kBitWords;
    bool heldBits_ = false;
    std::vector<std::uint64_t> proofBits_;
    /// The lean whole-lead loop, for runs where every lead end of every lead head either
    /// reaches a lead head with the tenors as they were, reaches the finish row, or parts
    /// the tenors beyond the limit, no row carries a static mark, and a lead head lies in
    /// at most two bodies on average (Surprise Major with the tenors together, Plain Bob
    /// Minor) or its lists are read as bits (leanBits_: Surprise Minor, whose lead heads lie
    /// in three). It proves a lead end and
    /// the body after it as one lead, from one list, as a lead-by-lead search does, and
    /// keeps for each lead only its lead head, the choice it has reached, the lead-end type
    /// it rang and that row's mark: the row states and the rows in order of its lead ends,
    /// and the rest of the lead records, are written out only when an evaluation, a stop or
    /// the steps read them.
    bool leanRun_ = false;
    /// The lean loop with its lists as bits, where there are fewer lead heads than a list's
    /// bits (Minor), the touch ends at its start row and a lead is short: each lead head's
    /// lean list as the set of marks it names (the lead heads of the bodies it meets, and
    /// the finish mark) with the row where it names each, so that a lead end into a body
    /// that meets nothing held is found true from two words, and the first row met is the
    /// least of a few rows where it meets something. Then the lead heads may lie in any
    /// number of bodies (Surprise Minor: three). The start row's own mark is never set while
    /// a list is read (a lead end to it is the finish row's, withdrawn at once), so the bits
    /// leave it out.
    bool leanBits_ = false;
    struct LeanBits {
        std::uint64_t names[kBitWords];  ///< the marks the list names
        std::uint64_t atHead[kBitWords]; ///< those it names at row 0 (its lead end's row)
        /// For each mark named: twice its row, and 1 for the finish mark, so that of two
        /// marks named at one row the lead's is the less, as the list names it first.
        std::uint8_t key[64 * kBitWords];
    };
    std::vector<LeanBits> leanBitLists_;
    /// The lean loop's leads last written out: their choices, and the rows of their lead
    /// ends written (-1: none).
    std::vector<std::uint16_t> leanWritten_;
    std::vector<std::int32_t> leanWrittenRow_;
    /// The finish mark's bit (always set) in a lean run with bits: the one past the leads'.
    int leanFinishBit() const { return leadHeads_; }
    /// The marks past the leads' own in leadHeld_: one always set (it ends every list), then
    /// one for each lead head whose row is rung, which the lean loop keeps while it runs, the
    /// finish mark (always set, it ends a lean list at its body's finish row) and a spare
    /// that no list reads.
    std::size_t alwaysSetMark_ = 0;
    std::size_t finishMark() const {
        return alwaysSetMark_ + 1 + static_cast<std::size_t>(leadHeads_);
    }
    /// For each lead head, its lean list: the marks that make a lead end into it false (its
    /// row rung, a body held that holds its row) as row 0, then those of its body's rows in
    /// order (the leads whose bodies share a row, the lead heads among its rows), ending in
    /// the always-set mark; its start in leanMarks_ (all are made when the run starts) and
    /// how many of its entries are row 0. The marks and rows are kept apart, in sixteen bits
    /// each (the loop reads only marks until it meets one, and the lists then take a quarter
    /// of the cache): a lean run needs every mark to fit (see kMaxLeanMark).
    std::vector<std::uint16_t> leanMarks_;
    std::vector<std::uint16_t> leanRows_;
    static constexpr std::uint16_t kLeanBeyond = 0xFFFFu; ///< the row of the list's last mark
    static constexpr std::size_t kMaxLeanMark = 0xFFFEu;
    std::vector<std::int32_t> leanStart_;
    std::vector<std::uint32_t> leanLeadEnd_;
    /// [head * 4 + c]: the c-th lead end offered from that lead head, as target * 4 + type
    /// (`offer`), where the target is the lead head reached, kFinishRow or kPartsTenors, 0
    /// after the last; and where the list of the lead head it reaches starts (`list`), so
    /// that the loop reads it in one step from the lead end. The two are read together, and
    /// kept side by side so that they share a cache line.
    struct LeanEnd {
        std::int32_t offer = 0;
        std::int32_t list = 0;
    };
    std::vector<LeanEnd> leanEnds_;
    int finishHead_ = -1; ///< the finish row's lead-head number, or -1
    /// The evaluation of a touch that comes round asks whether a few rows are in it: the
    /// user rows are marked (`askedRow_` is 1 for those, `askedAny_` says whether there are
    /// any); `askedStart_` gives, for each lead body once asked, where the list of those among
    /// its rows begins in `askedRows_` (each list ends in kNoAskedRow); `heldAsked_` holds
    /// `askedTouch_`, the number of the touch being evaluated, for such a row that the touch
    /// holds in a body held in the tables (so the marks of the touch before need no
    /// clearing). The named rows, four in all, are looked up in the lists. The roll-ups, a
    /// fifth of the rows on Minor, are counted instead: each body's list knows its own
    /// (`ProofIndex::crus`), and `heldCrus_` is their sum over the bodies the touch holds.
    std::vector<std::uint8_t> askedRow_;
    bool askedAny_ = false;
    std::vector<std::int32_t> askedStart_;
    int heldCrus_ = 0;
    int loopCrusBelow_ = -1; ///< those of the bodies below the whole-lead loop, once counted
    std::vector<std::uint16_t> askedRows_;
    std::vector<std::uint32_t> heldAsked_;
    std::uint32_t askedTouch_ = 0;
    static constexpr std::uint16_t kNoAskedRow = 0xFFFF;
    /// The whole-lead loop's record of a lead of the touch: its body and its lead end.
    struct HeldLead {
        std::int32_t entry = 0; ///< rows rung before its body
        std::uint16_t head = 0; ///< its lead head's number
        /// Its lead end's next choice, as an index of heldChoices_ (key * 6 + slot).
        std::uint16_t choice = 0;
        std::uint8_t type = kNoChoice; ///< the lead-end type taken
        std::uint8_t apart = 0;        ///< 8 bells: its lead end parts the tenors
        // Written when the stacks are written out.
        std::uint16_t leadNumber = 0;
        std::uint16_t bobsBefore = 0; ///< bobs and singles of the loop's leads before it
        std::uint16_t singlesBefore = 0;
    };
    static_assert(sizeof(HeldLead) == 16);
    std::vector<int> heldDepthEnd_;   ///< [lead]: the first lead from it on of another method
    int heldFailuresToEvent_ = 0;     ///< failures until a dispatch or the failure limit
    std::vector<HeldLead> heldLeads_; ///< 0..kMaxNodes
    /// [key][slot]: the lead-end types a call-stack entry with that choice key offers.
    std::array<std::array<std::uint8_t, 6>, kChoiceKeys + 1> heldChoices_{};

    // Row state.
    std::vector<std::uint32_t> rowState_;
    std::vector<std::uint32_t> staticRowState_;
    bool staticMarks_ = false;  ///< some row is excluded or may not come at backstroke
    std::vector<int> rungRows_; ///< 1-based
    int rowsRung_ = 0;

    // Stacks and the calling.
    std::vector<CallNode> callNodes_;     ///< 0..kMaxNodes
    std::vector<MethodNode> methodNodes_; ///< 0..kMaxNodes
    int callDepth_ = 0, methodDepth_ = 0;
    int baseCallDepth_ = 0, baseMethodDepth_ = 0; ///< entries of an opening, never re-chosen
    std::string callString_;
    std::vector<int> leadHeadRows_; ///< row index after the k-th lead end (-1 none)
    std::array<std::array<int, kChoiceKeys + 1>, 4> choiceTable_{}; ///< [slot][key]
    /// The position letter a call is written with, [bob 0, single 1][observation place].
    std::array<std::array<char, kChoiceKeys + 1>, 2> positionLetter_{};
    /// The observation bell's place in each row (0 until a lead end has needed it).
    std::vector<std::int8_t> obsPlaceOf_;
    std::array<std::array<int, kMaxStage + 1>, 2> callShift_{}; ///< [bob, single][place]

    // Counters and flags of the search.
    int bobsUsed_ = 0, singlesUsed_ = 0, splitLeads_ = 0;
    int longestReached_ = 0, longestShown_ = 0;
    std::vector<int> clashCount_;
    bool leadIsTrue_ = true;
    bool backtrackCall_ = false, backtrackMethod_ = false;
    bool repeatMode_ = false;
    int nodesPerPart_ = 0;
    bool atLeadEnd_ = false;
    bool atLeadHead_ = false; ///< the row being tested is the last row of a lead end
    bool lockSplices_ = false;
    bool exhausted_ = false;
    bool replaying_ = false; ///< an opening is being rung
    bool openingCameRound_ = false;

    // User rows.
    std::array<std::optional<std::pair<int, int>>, kRowsEndingTexts> userEndRanges_{};
    std::array<std::vector<int>, kRowsBeginningTexts> userBeginRows_{};
    std::array<bool, kRowsBeginningTexts> userBeginGiven_{};

    // Evaluation.
    std::array<std::vector<std::uint32_t>, 2> snapshot_;
    std::array<std::vector<int>, 2> rowList_;
    int snapshotColumn_ = 0;
    int touchCalls_ = 0;
    int bestCRUs_ = 0, bestUserRows_ = 0, bestCombined_ = 0;
    int fewestSplitLeads_ = 9999, bestBalance_ = 9999, longestAccepted_ = 0;
    std::string criterionShown_;
    StoredTouch work_;

    // An inherited opening.
    CompositionModel model_;
    TouchRecord touch_;
    int inheritTarget_ = -1;
    struct InheritEvent {
        enum Kind { Row, CallStart, CallPoint } kind;
        int row = 0;
        char letter = 'P';
        std::string token;
        int method = 0;
        bool stopped = false;
    };
    std::vector<InheritEvent> inheritLog_;
    int inheritStopElement_ = -1;
    /// The inherited text without its calling and the settings the search does not follow,
    /// which the text of every touch found after it begins with (the generated calling stands
    /// in for the inherited one); and the same without "spliced", for a run that does not
    /// splice.
    std::string inheritedDefinitions_;
    std::string inheritedUnspliced_;
    bool inheritedClassNamed_ = false;   ///< the inherited text names a method class
    bool inheritedSpliced_ = false;      ///< the inherited text is a spliced composition
    bool inheritedStartMoved_ = false;   ///< it starts its method elsewhere than usual
    bool inheritedCallsDefined_ = false; ///< it has call definitions (bob=14)
    bool inheritedLpcGiven_ = false;     ///< it sets the leads in a course (lpc=)
};

} // namespace tollmarch
