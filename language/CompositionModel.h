// The composition model: everything the parser fills from a composition's text and the
// ringing engine rings. It lives from one parse to the next; `reset` starts it afresh.
#pragma once

#include "core/Capacity.h"
#include "core/Method.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

/// A 1-based list of six-character instruction codes with a fixed capacity. `count` is the
/// next free index (it starts at 1). The parser may fill entries 1..Capacity; the engine
/// writes its end markers and its plain-lead stopper just past the last entry, so a few
/// spare slots follow the capacity. A store past the capacity throws CapacityExceeded,
/// which the parse driver turns into the composition language's limit message.
template <int Capacity, int FirstIndex = 1, int Spare = 3> class CodeList {
public:
    static constexpr int capacity = Capacity;

    /// Appends at `count` and advances it; refuses a store beyond the capacity.
    void append(std::string code) {
        if (count > Capacity)
            throw CapacityExceeded("Index " + std::to_string(count) + " is outside the range " +
                                   std::to_string(FirstIndex) + " to " + std::to_string(Capacity));
        items_[static_cast<std::size_t>(count - FirstIndex)] = std::move(code);
        ++count;
    }
    /// Any entry including the spare slots; outside them CapacityExceeded.
    std::string& at(int i) {
        check(i);
        return items_[static_cast<std::size_t>(i - FirstIndex)];
    }
    const std::string& at(int i) const {
        check(i);
        return items_[static_cast<std::size_t>(i - FirstIndex)];
    }
    /// The entries written so far, FirstIndex..count-1.
    std::vector<std::string> entries() const {
        return std::vector<std::string>(items_.begin(), items_.begin() + (count - FirstIndex));
    }
    void clear() {
        for (auto& s : items_) s.clear();
        count = 1;
    }

    int count = 1;

private:
    static void check(int i) {
        if (i < FirstIndex || i > Capacity + Spare)
            throw CapacityExceeded("Index " + std::to_string(i) + " is outside the range " +
                                   std::to_string(FirstIndex) + " to " + std::to_string(Capacity));
    }
    std::array<std::string, static_cast<std::size_t>(Capacity + Spare - FirstIndex + 1)> items_{};
};

inline constexpr int kMaxCalls = 1000;
inline constexpr int kMaxSplices = 300;
inline constexpr int kMaxPartEnds = 500;
inline constexpr int kMaxBarBlocks = 10;
inline constexpr int kMaxMacros = 20;
inline constexpr int kMaxFixedDefinitions = 20;
inline constexpr int kMaxHeadingColumns = 19;
inline constexpr int kMaxWords = 1000;

/// A run of calling lines marked by a bar and a label; writing the label later repeats its
/// calls and its part ends, transposed to where the repetition starts.
struct BarBlock {
    int state = 0; ///< 0 not in use, 1 open, 2 labelled, 3 closed
    int barColumn = 0;
    int firstCall = 0, firstPartEnd = 0, firstSplice = 0;
    int lastCall = 0, lastPartEnd = 0, lastSplice = 0;
    int insertionCount = 0; ///< counted by the engine as it rings
    std::string label;
    bool seen = false;
};

/// A macro (a named sequence of call letters used under a heading) or a fixed definition
/// (a named sequence of positioned calls); their bodies are instruction codes.
struct NamedCalling {
    std::string name;
    std::vector<std::string> body;
};

/// One heading of a calling column.
struct ColumnHeading {
    int kind = 0;           ///< 0 none, 1 a calling position, 2 a lead number
    int value = 0;          ///< a place value (0 and below count from the back) or a lead number
    char callPoint = 'L';   ///< 'L' lead end, 'H' half lead; Stedman 'S' or 'Q'
    bool leadCount = false; ///< written with "#": a lead number even in a heading line of letters
};

/// A calling column: the character column of its heading word and one or two headings.
struct HeadingColumn {
    int characterColumn = 0;
    std::array<ColumnHeading, 2> headings{};
};

struct CompositionModel {
    // --- settings, reset at the start of every parse ---------------------------------------
    int stage = 0;
    std::string bellAlphabet; ///< kept from one parse to the next
    int stageIndex = 0;       ///< kept
    int observationBell = 0;
    std::string observationBellChar;
    int leadsPerCourse = 0;
    int courseLeadLimit = 0;
    int methodClass = 0;
    std::string methodClassTitle;
    int methodCount = kFirstCompositionRecord; ///< next free method record
    int currentMethod = 0;
    int equateTarget = 0;
    std::string methodTitle;
    bool spliced = false;
    bool halfLeadSpliced = false;
    bool halfLeadCalls = false;
    bool repeatCalling = true;
    bool fuzzyPartEnds = false;
    int fuzzyTolerance = 0;
    std::string swapCallLetter;
    std::string swapNumbers; ///< three-digit part or insertion numbers
    bool swapInInsertions = false;
    int startOffset = 0;
    bool startIsCall = false;
    int stedmanSix = 0; ///< +1 a quick six first, -1 a slow six, 0 not set
    bool stedman = false;
    int maxChanges = 6000;
    int roundBlocks = 0;
    bool obsPart = false;
    bool obsPartEnds = false;
    bool hasStartRow = false;
    std::string startRow;
    bool hasFinishRow = false;
    std::string finishRow;
    bool hasBeginBlock = false;
    bool lpcPending = false;
    bool callsPending = false; ///< not reset by a parse
    bool trebleHunts = false;  ///< not reset by a parse
    bool hasPartEnds = false;
    CallShifts callShift;

    // --- the method table, restored before every parse -------------------------------------
    MethodTable methods;

    // --- the lists the engine rings ---------------------------------------------------------
    CodeList<kMaxCalls> callList;
    CodeList<kMaxSplices> spliceList;
    /// Part-end rows, entries 0..500; entry 0 is rounds once the first part end is read.
    CodeList<kMaxPartEnds, 0> partEnds;

    // --- calling devices the engine reads back ----------------------------------------------
    BoundedArray<BarBlock, 1, kMaxBarBlocks> barBlocks;
    int blockCount = 1; ///< next free bar block
    BoundedArray<NamedCalling, 1, kMaxFixedDefinitions> fixedDefinitions;
    int fixedDefinitionCount = 0;
    BoundedArray<NamedCalling, 1, kMaxMacros> macros;
    int macroCount = 0;
    /// Column headings 1..19; entry 20 only carries the character column 100 that closes
    /// column 19.
    BoundedArray<HeadingColumn, 1, kMaxHeadingColumns + 1> headingColumns;
    int headingCount = 1;
    /// Per bracket kind 1..4: the parts it applies to, as three-digit numbers ("002004").
    BoundedArray<std::string, 1, 4> bracketParts;
    /// Per bracket kind 1..4: open in the calling list / in the splice list.
    BoundedArray<bool, 1, 4> callBracketOpen;
    BoundedArray<bool, 1, 4> spliceBracketOpen;

    // --- flags of the parse and ring -------------------------------------------------------
    bool generating = false;  ///< the parse and ring are made for the generator
    bool busy = false;        ///< a parse and ring is in progress
    double ringStartTime = 0; ///< seconds since midnight when the parse started
};

/// Why `row` cannot be the starting (or, with `finish`, the finishing) row of `stage`, whose
/// bells are the first `stage` characters of `alphabet`: the message of the row definition's
/// error, or empty when the row holds every bell of the stage exactly once.
std::string rowDefinitionError(std::string_view row, int stage, std::string_view alphabet,
                               bool finish);

} // namespace tollmarch
