// The touch record: everything the ringing engine learns about a touch as it rings it.
// The analysis, the output, Find, the output text file, printing and the generator read it.
#pragma once

#include "core/Stage.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

inline constexpr int kMaxRows = 40320;
inline constexpr int kMaxNotes = 5041;

struct Note {
    std::string text;
    int row = 0;
};

/// One kind of note (calls, part ends, method changes, insertions). It keeps at most 5041
/// notes; a touch that would make more keeps the first 5041 and remembers that some were
/// left out, so the analysis can say so.
class NoteList {
public:
    void add(std::string text, int row) {
        if (static_cast<int>(notes_.size()) >= kMaxNotes) {
            ++dropped_;
            return;
        }
        notes_.push_back({std::move(text), row});
    }
    int count() const { return static_cast<int>(notes_.size()); }
    const Note& operator[](int i) const { return notes_[static_cast<std::size_t>(i)]; }
    const std::vector<Note>& all() const { return notes_; }
    /// Notes that did not fit.
    int dropped() const { return dropped_; }

private:
    std::vector<Note> notes_;
    int dropped_ = 0;
};

struct TouchRecord {
    int stage = 0;
    /// Rows 0..rowCount, each `stage` bell characters, one after another: row 0 is the
    /// start row, rows 1..rowCount the rows rung.
    std::string rowData;
    int rowCount = 0;
    /// The number of rows the readers show; the Go command sets it to rowCount.
    int touchLength = 0;

    std::string_view row(int i) const {
        return std::string_view(rowData).substr(static_cast<std::size_t>(i) *
                                                    static_cast<std::size_t>(stage),
                                                static_cast<std::size_t>(stage));
    }

    std::vector<std::uint8_t> falseMark; ///< indexed by row number
    std::vector<std::uint8_t> cruMark;

    NoteList callNotes;
    NoteList partEndNotes;
    NoteList spliceNotes;
    NoteList insertionNotes;
    int noteTotal() const {
        return callNotes.count() + partEndNotes.count() + spliceNotes.count() +
               insertionNotes.count();
    }
    int notesDropped() const {
        return callNotes.dropped() + partEndNotes.dropped() + spliceNotes.dropped() +
               insertionNotes.dropped();
    }

    /// Row numbers of the lead ends (Stedman: of every six end), in order.
    std::vector<int> leadEndRows;
    int callTotal = 0;
    int methodChangeCount = 0;

    bool touchTrue = true;
    int falseRowCount = 0;
    /// Combination roll-ups: the back bells in rounds with a little-bell pair before them.
    /// Kinds 1..7 are 45, 46, 54, (none), 56, 64, 65.
    int cruCount = 0;
    std::array<int, 8> cruKindCount{};
    std::array<std::string, 8> cruKindRows{};

    /// Parts completed when ringing stopped (the calling list went round this often).
    int partNumber = 0;
    bool cameRound = false;
    bool stopRinging = false;
    /// The calling list was empty, so a plain lead instruction was supplied.
    bool noCallsGiven = false;

    /// Round blocks on 5 to 8 bells: how often each row index came, and the summary.
    std::vector<std::uint16_t> occurrences;
    std::array<int, 337> occurrenceHistogram{};
    int minOccurrences = 0;
    int maxOccurrences = 0;

    /// Spliced touches: for [point][bell][method], bit p-1 set when that bell began a lead of
    /// that method in position p; point 0 is the lead end, 1 the half lead.
    std::vector<std::uint16_t> placeStartMask; ///< 2 x 31 x 201
    std::uint16_t& placeStart(int point, int bell, int method) {
        return placeStartMask[static_cast<std::size_t>((point * 31 + bell) * 201 + method)];
    }
    std::uint16_t placeStart(int point, int bell, int method) const {
        return placeStartMask[static_cast<std::size_t>((point * 31 + bell) * 201 + method)];
    }

    /// Lead length of the method at the start of the touch (the output draws lead-end lines).
    int displayLeadLength = 0;
};

} // namespace tollmarch
