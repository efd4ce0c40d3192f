// Method records, the method table and the built-in methods.
//
// A method is a lead of changes that repeats, with call groups that may replace the changes
// at the lead end or at the half lead. The ringing engine rings a method only from its
// record: the compiled changes and the counts stored there.
#pragma once

#include "core/Capacity.h"
#include "core/PlaceNotation.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tollmarch {

class PermutationTables;

/// Method classes; the numbers are stored in records and compared by the parser.
enum MethodClass : std::int32_t {
    ClassNone = 0,
    ClassBob = 1,
    ClassSurprise = 2,
    ClassDelight = 3,
    ClassAlliance = 4,
    ClassTrebleBob = 5,
    ClassSlowCourse = 6,
};

/// Layout of the change array. The body of the lead is rung from element 0; each call group
/// holds `callChangeCount` changes from its first element.
namespace slot {
inline constexpr int kHalfLead = 120; ///< start of the half-lead section
inline constexpr int kLeadEnd = 280;  ///< start of the lead-end section
/// Offsets of the calls inside a section.
inline constexpr int kPlain = 0;
inline constexpr int kCallW = 20;
inline constexpr int kCallX = 40;
inline constexpr int kBob = 60;
inline constexpr int kCallY = 80;
inline constexpr int kCallZ = 100;
inline constexpr int kSingle = 120;
inline constexpr int kExtreme = 140;
inline constexpr int kGroupSize = 20;
} // namespace slot

struct MethodRecord {
    std::string name;         ///< lower case, as matched against the composition
    std::string abbreviation; ///< letters standing for the method in spliced calling
    std::int32_t methodClass = ClassNone;
    std::int32_t leadsPerCourse = 0; ///< Stedman and Erin: sixes per course
    std::int32_t savedLeadsPerCourse = 0;
    std::int32_t stage = 0;
    std::int32_t changesRung = 0; ///< rows rung of this method in the current touch
    std::int32_t leadLength = 0;  ///< Stedman and Erin: changes in one six
    std::int32_t callChangeCount = 0;
    std::int32_t leadHeadCode = 0; ///< 1-based index into the stage's code letters, 0 none
    std::int32_t generatorCopy = 0;
    std::int32_t startOffset = 0;
    bool generatorInUse = false;
    bool isStedman = false;
    ChangeArray changes;

    bool empty() const { return stage == 0 && name.empty(); }
    bool operator==(const MethodRecord&) const = default;
};

/// Which of the two call-shift tables.
enum class CallKind { Bob, Single };

/// Where the bell in each place moves when the method's bob or single lead-end change is
/// applied: 0 it stays, -1 it moves down a place, +1 up. Places 1 to 30; element 0 unused.
/// Calling positions are converted through these when a call is made.
struct CallShifts {
    std::array<std::int8_t, kMaxStage + 1> bob{};
    std::array<std::int8_t, kMaxStage + 1> single{};
    std::array<std::int8_t, kMaxStage + 1>& of(CallKind k) {
        return k == CallKind::Bob ? bob : single;
    }
    const std::array<std::int8_t, kMaxStage + 1>& of(CallKind k) const {
        return k == CallKind::Bob ? bob : single;
    }
    bool operator==(const CallShifts&) const = default;
};

/// The shifts of a 14 bob and a 1234 single: the bell in 2nds goes up, 3rds comes down, and
/// above 4ths the bells dodge in pairs.
void resetCallShifts(CallShifts& shifts);
/// Recomputes one shift table from the first change of the method's lead-end bob (element
/// 340) or single (element 400) group. Nothing happens when the stage is 0. Small stages
/// apply the change through the transition tables, larger ones through the place mask.
void deriveCallShifts(CallShifts& shifts, CallKind kind, const MethodRecord& method, int stage,
                      const PermutationTables& tables);

inline constexpr int kBuiltInMethodCount = 62;
inline constexpr int kFirstCompositionRecord = 63;
inline constexpr int kLastMethodRecord = 200;

/// Records 0 to 200: 0 holds the defaults a composition gives before choosing a method,
/// 1 to 62 the built-in methods, 63 upward the methods a composition defines or generates;
/// the generator keeps its working copies counting down from 200.
class MethodTable {
public:
    /// A table with the built-in methods loaded.
    MethodTable();

    /// Restores the start-up contents: record 0 cleared, 1 to 62 the built-in methods with
    /// every other field 0, 63 to 200 empty.
    void loadBuiltInMethods();

    /// Writable access marks the record as possibly changed, so that the next load restores
    /// it; a record that was only read through a const table is left as it is.
    MethodRecord& operator[](int record) {
        MethodRecord& r = records_.at(record); // throws outside 0..200
        if (record >= 0 && record <= kLastMethodRecord)
            touched_[static_cast<std::size_t>(record)] = true;
        return r;
    }
    const MethodRecord& operator[](int record) const { return records_.at(record); }

private:
    BoundedArray<MethodRecord, 0, kLastMethodRecord> records_;
    // A record is some 2 KB: a parse restores only the records handed out for writing since
    // the last load, instead of copying all 201 every time.
    std::array<bool, kLastMethodRecord + 1> touched_{};
};

/// The 62 built-in methods as compiled records (index 1 to 62; index 0 is empty). Built
/// once and shared read-only.
const std::array<MethodRecord, kBuiltInMethodCount + 1>& builtInMethods();

/// Turns the first n changes of a record (a half lead ending with the half-lead change) into
/// a symmetric lead: c0 .. c(n-1) then c(n-2) .. c0, the half-lead change also kept as the
/// plain half-lead group, and a lead length of 2n (the last change comes from the lead-end
/// group).
void mirrorHalfLead(MethodRecord& record, int n);

/// Principles and plain methods generated by formula for 11 to 30 bells.
enum class GeneratedMethod { Plain, Little, Grandsire, Erin, Stedman };

/// Writes a generated method for the stage into `record`. Plain and Little need an even
/// stage, Grandsire, Erin and Stedman an odd one; returns false (and leaves the record
/// alone) when the method does not exist on the stage.
bool makeGeneratedMethod(MethodRecord& record, GeneratedMethod kind, int stage);

/// Rings one plain lead of a method from its record, from `row`: the body and then the plain
/// lead-end group; a Stedman lead is two sixes, each closed by its plain six end. Rows of 5
/// to 8 bells advance through the transition tables, larger ones through place masks.
/// Returns the lead head.
std::string ringPlainLead(const MethodRecord& method, std::string_view row,
                          const PermutationTables& tables);

/// Leads in a plain course: `leadsPerCourse`, or half of it for Stedman (counted in sixes).
int plainCourseLeads(const MethodRecord& method);

} // namespace tollmarch
