// The composition generator: a depth-first search over leads for true touches of one
// method, or of spliced methods, on 6, 7 or 8 bells that come round within the wanted
// length and meet the user's conditions.
//
// Settings go in (GeneratorSettings), progress, each composition listed and the end-of-run
// report come out through a GeneratorListener, and a stop flag ends the run. The search
// proves rows by their index in the permutation tables and keeps one state word per row,
// so a lead is tried with one table read, one read and one write per row, and withdrawn by
// walking back over the rows it rang. Nothing in the search allocates.
//
// A run is single-threaded: generate() returns when the run has ended. It lets the windows
// breathe through the EventPump every 50 failures and after each rotation, and a Stop
// button handled there calls requestStop(). requestStop() may also be called from another
// thread.
#pragma once

#include "core/Platform.h"
#include "generator/GeneratorSettings.h"
#include "ringing/Errors.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

class PermutationTables;
class GeneratorRun;

/// A touch the generator listed. For a multi-part touch the calling, splices and lead heads
/// describe the first part.
struct GeneratedComposition {
    int length = 0;     ///< changes of the whole touch
    int callCount = 0;  ///< bobs and singles of the whole touch
    int crus = 0;       ///< combination roll-ups
    int userRows = 0;   ///< counted user rows
    int splitLeads = 0; ///< 8 bells: lead ends with the tenors apart, all parts
    int balance = 0;    ///< spliced: most changes of one method minus fewest
    int methodChanges = 0;
    std::string music; ///< "Q", "T", "W", "B" for the musical rows present
    /// Two characters per lead end: "p-" plain, "b" or "s" and the calling position (or lead
    /// number); an upper-case first character marks a lead head the output shows.
    std::string calls;
    std::string splices; ///< spliced: one abbreviation letter per lead
    /// Spliced and written out whole (every part in the text): the letter of every lead of the
    /// whole touch. A lead (a Stedman six) can run across a part end, so the parts need not
    /// hold the same letters.
    std::string wholeSplices;
    /// Element k: the row after the k-th lead end, as its index in the stage's tables
    /// (element 0 unused; -1 where it is not known). Kept as numbers, so that listing a
    /// composition copies one small array rather than a text for every lead.
    std::vector<int> leadHeadRows;
    /// Element k: the observation bell's place in the row before the k-th lead-end change.
    std::vector<int> observationPlaces;
    std::string analysisText;
    std::string listingLine;
};

/// What the progress panels show; read by the window's 250 ms timer.
struct GeneratorProgress {
    bool running = false;
    int longestReached = 0; ///< "Max Changes"
    int solutions = 0;
    std::int64_t failures = 0;
    int rowsRung = 0; ///< the progress bar is rowsRung / maxChanges
    int maxChanges = 0;
    std::string criterionPanel; ///< "CRUs 36", "User 12", "U+C 40"
};

/// The report shown when a search ends.
struct GeneratorReport {
    bool searched = false; ///< false when the run ended with an error message instead
    std::string heading;   ///< "Search Complete", "Search Interrupted", "Search Area Full"
    std::string found;     ///< "12 Compositions Found."
    std::string elapsed;   ///< "000h 02m 07.25s Time Elapsed"
    int solutions = 0;
    std::int64_t failures = 0;
    bool exhausted = false;
    double seconds = 0;
    /// The three lines joined with CR LF, as the message box shows them.
    std::string text() const;
};

class GeneratorListener {
public:
    virtual ~GeneratorListener() = default;
    /// A run is starting: the listing and the selected composition are emptied and the
    /// status reads "Initialising...".
    virtual void runStarted() {}
    /// The search has reached a longer touch than before ("Max Changes" panel).
    virtual void longestReached(int /*changes*/) {}
    /// Composition `number` (1-based) was added to the listing; the criterion panel shows
    /// `criterionPanel` (empty: unchanged).
    virtual void compositionListed(int /*number*/, const GeneratedComposition& /*composition*/,
                                   std::string_view /*criterionPanel*/) {}
    /// The run has ended; `report.searched` is false after an error (no report is shown).
    virtual void runEnded(const GeneratorReport& /*report*/) {}
};

/// The texts of the panels.
std::string maxChangesPanel(int changes);         ///< "Max Changes 1280"
std::string solutionsPanel(int solutions);        ///< "Solutions 12"
std::string failuresPanel(std::int64_t failures); ///< "Failures 123456"
/// The progress bar of panel 5: 108 x rowsRung / maxChanges letters "l", rounded.
std::string progressBar(int rowsRung, int maxChanges);
/// "000h 02m 07.25s Time Elapsed".
std::string elapsedText(double seconds);

/// How the search proves a lead body. Row by row is what the search is defined by; from
/// lead tables the same search proves most leads with a few table reads (the same leads
/// true and false, at the same rows, with the same counts). Automatic turns the tables on
/// once a run has tried enough leads for them to pay for themselves.
enum class LeadProofs { Automatic, FromTheStart, RowByRow };

class Generator {
public:
    Generator(const PermutationTables& tables, ErrorReporter& errors, EventPump& pump,
              const Clock& clock);
    ~Generator();
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    void setListener(GeneratorListener* listener);

    /// Prepares a run from the settings and searches until it is stopped, the wanted number
    /// of compositions or failures is reached, or the search is exhausted. A setting that
    /// the run cannot use is reported through the error routine (a generation error) and
    /// ends the run without a report. Returns false when nothing was searched (a second
    /// Generate while a run lasts does nothing).
    bool generate(const GeneratorSettings& settings);
    /// Asks a running search to stop at its next test.
    void requestStop();
    bool running() const;

    GeneratorProgress progress() const;
    const GeneratorReport& report() const;
    /// The compositions listed by the last run, in listing order.
    const std::vector<GeneratedComposition>& compositions() const;

    /// Composition `number` (1-based) as composition text, ready to ring; the generated-by
    /// line carries `date`.
    std::string compositionText(int number, std::string_view date) const;
    /// The Save All file: every listed composition in turn (UTF-8, CR LF line ends).
    std::string saveAllText(std::string_view date) const;
    /// Writes the Save All file in Windows-1252, replacing `path` atomically.
    bool saveAll(const std::filesystem::path& path, std::string_view date,
                 std::string& error) const;

    /// Rows tested by the last run, every row tried whether it proved true or not.
    std::int64_t rowsTried() const;
    /// Lead bodies (half leads, sixes) the last run began to prove, true or false.
    std::int64_t leadsTried() const;
    /// Lead ends (a plain, bob or single at a lead end, a half lead or a six end) the last run
    /// tried, true or false: each is a new lead head and the lead that starts there, as a
    /// search that proves lead by lead counts its leads.
    std::int64_t leadEndsTried() const;
    std::int64_t failures() const;
    /// Lead bodies of the last run proved from the lead tables, true or false.
    std::int64_t leadsProvedFromTables() const;

    /// How the next runs prove lead bodies (Automatic unless set; the others are for tests
    /// and benchmarks).
    void setLeadProofs(LeadProofs proofs);
    /// For tests: how many entries the lead tables' lists may hold in all. Past that a lead
    /// body is proved row by row, as when a search of many methods fills them.
    void setLeadProofEntryLimit(std::size_t entries);

private:
    std::unique_ptr<GeneratorRun> run_;
};

} // namespace tollmarch
