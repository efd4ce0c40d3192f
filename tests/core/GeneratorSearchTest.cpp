// The generator's preparation and search: fixed searches with exact counts (a change in
// the search shows up as a change of signature), the checks made before a search, and the
// rules the search keeps (call limits, single windows, crossed tenors, lengths, parts, the
// order of the lead-end types, the end-of-run report).
#include "TestTables.h"
#include "core/PermutationTables.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"
#include "generator/SpliceSchedule.h"
#include "ringing/GoCommand.h"
#include "tests/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tollmarch {
namespace {

GeneratorSettings settingsFrom(const std::string& text) {
    GeneratorSettings s;
    const std::string error = readGeneratorSettings(text, s);
    EXPECT_EQ(error, "") << text;
    return s;
}

// One run of the generator with everything it needs.
struct Search : GeneratorHarness {
    explicit Search(const std::string& settingsText) : GeneratorHarness(tables()) {
        settings = settingsFrom(settingsText);
    }
    Search& go() {
        generator.setListener(listener);
        generator.generate(settings);
        return *this;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> m;
        for (const auto& shown : sink.shown) m.push_back(shown.message);
        return m;
    }
    const std::vector<GeneratedComposition>& found() const { return generator.compositions(); }
    // The composition rung by the ringing engine from its text.
    const TouchRecord& ring(int number, RingSession& session) const {
        Settings options;
        session.go(generator.compositionText(number, "01/02/2024"), options);
        return session.touch();
    }

    GeneratorSettings settings;
    RecordingErrorSink sink;
    ErrorReporter errors{sink};
    NullEventPump pump;
    FixedClock clock;
    Generator generator{tables(), errors, pump, clock};
    GeneratorListener* listener = nullptr;
};

struct Signature {
    int compositions;
    std::int64_t failures;
    std::int64_t rowsTried;
    const char* heading;
    bool operator==(const Signature& o) const {
        return compositions == o.compositions && failures == o.failures &&
               rowsTried == o.rowsTried && std::string(heading) == o.heading;
    }
};
void PrintTo(const Signature& s, std::ostream* os) {
    *os << "{" << s.compositions << ", " << s.failures << ", " << s.rowsTried << ", \"" << s.heading
        << "\"}";
}

// Fixed searches and what they find, like a chess engine's node counts: any change to the
// order or the extent of the search changes a number here.
struct SignatureCase {
    const char* name;
    const char* settings;
    Signature expected;
};
const SignatureCase kSignatureCases[] = {
    {"Plain Bob Minor, bobs at Home, the whole search",
     "stage = minor\nmethod = plain\nbob-positions = H\n",
     {4, 2, 183, "Search Complete"}},
    {"Plain Bob Minor, bobs at five positions",
     "stage = minor\nmethod = plain\nbob-positions = B I F W H\nsolutions = 50\n",
     {50, 131, 2062, "Search Complete"}},
    {"Cambridge Minor from a snap start",
     "stage = minor\nmethod = cambridge\nstart = snap\nbob-positions = all\n"
     "single-positions = all\nmin-length = 200\nsolutions = 60\n",
     {60, 1015, 14819, "Search Complete"}},
    {"Double Court Minor by lead number fills the solution area",
     "stage = minor\nmethod = double court\ncalling = lead-number\nbob-leads = 1 3 5\n"
     "single-leads = 2\nmax-length = 360\nrotations = no\n",
     {1000, 42844, 797158, "Search Area Full"}},
    {"Plain Bob Minor stopped by its failure count",
     "stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
     "lead-end-types = 2\nbias = Single, Plain\nstop = failures\nfailures = 500\n",
     {371, 500, 7402, "Search Complete"}},
    {"Grandsire Triples, two-change calls",
     "stage = triples\nmethod = grandsire\nbob-positions = all\nsingle-positions = all\n"
     "min-length = 300\nmax-length = 700\nsolutions = 100\n",
     {100, 17261, 199017, "Search Complete"}},
    {"Plain Bob Triples, bobs at Wrong and Home, the whole search",
     "stage = triples\nmethod = plain\nbob-positions = H W\nmax-length = 1000\n",
     {909, 864, 40662, "Search Complete"}},
    {"Erin Triples begins with a call",
     "stage = triples\nmethod = erin\nbob-positions = all\nsingle-positions = all\n"
     "min-length = 200\nmax-length = 700\nsolutions = 30\n",
     {30, 3908, 31486, "Search Complete"}},
    {"Cambridge Major",
     "stage = major\nmethod = cambridge\nbob-positions = W M H B\nsingle-positions = H W\n"
     "min-length = 1200\nmax-length = 2000\nsolutions = 30\n",
     {30, 788, 50847, "Search Complete"}},
    {"Cambridge Major with the random bias",
     "stage = major\nmethod = cambridge\nbob-positions = W M H\nsingle-positions = W H\n"
     "bias = Random\nmin-length = 1000\nmax-length = 1400\nsolutions = 10\n",
     {10, 301, 26590, "Search Complete"}},
    {"Three-part Cambridge Major",
     "stage = major\nmethod = cambridge\nbob-positions = all\nparts = 3\ntotal-length = 1344\n"
     "fixed-bells = 1 7 8\nsolutions = 20\n",
     {20, 2128, 115520, "Search Complete"}},
    {"Spliced Cambridge, Yorkshire and London Major",
     "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = H\n"
     "splicing = yes\nspliced-methods = cambridge, yorkshire, london\nmin-length = 600\n"
     "max-length = 1400\nsolutions = 40\n",
     {40, 105489, 2882212, "Search Complete"}},
    {"Optimised search for a quarter peal of Cambridge Major",
     "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
     "optimised = yes\noptimiser-position = 1\nmin-length = 5000\nmax-length = 5100\n"
     "solutions = 10\n",
     {10, 25322, 855403, "Search Complete"}},
    {"Superlative Major with user rows, crossed tenors and split tenors",
     "stage = major\nmethod = superlative\nbob-positions = all\nsingle-positions = all\n"
     "rows-ending = 5678 count\nrows-ending = 65 exclude\nrows-beginning = 1x3 count\n"
     "no-crossed-tenors = yes\nsplit-leads-limit = 4\ncriterion = increasing-user-rows\n"
     "min-length = 600\nmax-length = 1400\nsolutions = 10\n",
     {10, 2122, 52387, "Search Complete"}},
};

TEST(GeneratorSearch, Signatures) {
    for (const SignatureCase& c : kSignatureCases) {
        SCOPED_TRACE(c.name);
        Search run(c.settings);
        run.go();
        EXPECT_TRUE(run.sink.shown.empty());
        EXPECT_EQ((Signature{static_cast<int>(run.found().size()), run.generator.failures(),
                             run.generator.rowsTried(), run.generator.report().heading.c_str()}),
                  c.expected);
    }
}

// Proving leads from the lead tables must be the same search as proving them row by row:
// the same touches listed with the same texts, the same failures and rows tried, and the
// same longest touch reached, and the windows told the same things. Each search runs with the
// tables made from its first lead, so that all of it goes through them, and as a run makes
// them of its own accord, part way through; with the marks and conditions that send a lead
// back to the row test: excluded and crossed rows, split tenors, part ends, the length limit,
// the finish inside a lead, the optimised search's depth marks, spliced methods, openings and
// inherited compositions; and through the loop for one method in whole leads, with its call
// limits, single windows and lead-head records.
TEST(GeneratorSearch, LeadTablesProveEveryLeadAsTheRowTestDoes) {
    struct BothWays {
        std::string name, settings;
        std::size_t listEntries = 0; ///< a bound on the lists' entries (0: the run's own)
    };
    std::vector<BothWays> cases;
    for (const SignatureCase& c : kSignatureCases) cases.push_back({c.name, c.settings});
    const std::pair<const char*, const char*> more[] = {
        {"Cambridge Major, tenors together, no crossed tenors, rows excluded",
         "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
         "split-leads-limit = 0\nno-crossed-tenors = yes\nrows-ending = 2468 exclude\n"
         "min-length = 500\nmax-length = 800\nsolutions = 40\n"},
        {"Two-part Yorkshire Major",
         "stage = major\nmethod = yorkshire\nbob-positions = W M H\nparts = 2\n"
         "fixed-bells = 1 7 8\ntotal-length = 1344\nsolutions = 10\n"},
        {"Plain Bob Minor after opening calls, optimised",
         "stage = minor\nmethod = plain\nopening-calls = pbp\nbob-positions = all\n"
         "single-positions = all\noptimised = yes\noptimiser-position = 1\nsolutions = 200\n"},
        {"Cambridge Major on from an inherited opening",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = M W H\n"
         "composition =   -\ncomposition =   -\nchanges-to-inherit = 448\n"
         "stage = major\nmethod = cambridge\nbob-positions = W M H\nsingle-positions = H\n"
         "min-length = 1250\nmax-length = 1440\nsolutions = 5\n"},
        {"Plain Bob Major with call limits, singles in windows and every lead head shown",
         "stage = major\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
         "bobs-limit = 6\nsingles-limit = 2\nsingle-windows = 100-400\n"
         "output = all-part-ends\nmin-length = 400\nmax-length = 700\nsolutions = 50\n"},
        {"Plain Bob Minor whose length limit falls on the last row of a lead body",
         "stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
         "min-length = 60\nmax-length = 130\nsolutions = 100\n"},
        {"Kent Minor stopped by its failure count",
         "stage = minor\nmethod = kent\nbob-positions = all\nsingle-positions = all\n"
         "stop = failures\nfailures = 3000\n"},
        {"Spliced Surprise Minor with rows excluded",
         "stage = minor\nmethod = cambridge\nbob-positions = all\nsplicing = yes\n"
         "spliced-methods = cambridge, beverley, surfleet\nrows-ending = 465 exclude\n"
         "min-length = 240\nmax-length = 360\nsolutions = 5\n"},
        // A touch that does not end at its start row may come back to it at a lead end (the
        // start row is not rung), and the body from it is then false at its first row when
        // the touch already holds it: in one method's whole-lead loop and in the steps.
        {"Plain Bob Minor coming back to its start row before its finish row",
         "stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
         "finishing-change = 135264\nrotations = no\nmin-length = 100\nsolutions = 200\n"},
        {"Spliced Oxford and London Minor coming back to their start row",
         "stage = minor\nmethod = wells\nbob-positions = B H\nsingle-positions = W H\n"
         "finishing-change = 165432\nsplicing = yes\nspliced-methods = oxford, london\n"
         "min-length = 50\nmax-length = 300\nsolutions = 20\n"},
        // Surprise Major with the tenors together goes through the lean loop, which proves a
        // lead end and the body after it from one list: with a length limit one row short of
        // a lead end, a finish row inside a lead, and a stop by the failure count.
        {"Cambridge Major, tenors together, the length limit one row short of a lead end",
         "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
         "split-leads-limit = 0\nmin-length = 500\nmax-length = 639\nsolutions = 40\n"},
        {"Cambridge Major, tenors together, finishing inside a lead",
         "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
         "split-leads-limit = 0\nfinishing-change = 12436587\nmin-length = 300\n"
         "max-length = 700\nsolutions = 30\n"},
        // A lead end of an inherited opening that is not a plain, bob or single (here a
        // call under a "2W" heading), repeated in the second part after a body held in the
        // tables, was taken as true with no row rung.
        {"Spliced Major after an inherited opening, an inherited call repeated in part two",
         "source = inherit\nstage = 8\ncomposition = major surprise cambridge\n"
         "composition = 2W B H\ncomposition = -   -\nchanges-to-inherit = 201\n"
         "bob-positions = all\nsingle-positions = B I F V M W H\nparts = 2\n"
         "total-length = 448\nfixed-bells = none\nfinishing-change = 12476358\n"
         "splicing = yes\nsolutions = 3\nspliced-methods = cambridge, pudsey, yorkshire\n"},
        // A search without singles keeps only the lead heads that plain leads and bobs
        // reach, from those of the touch so far: here the lead heads after an inherited
        // single, which the bobs then keep to.
        {"Cambridge Major, tenors together, bobs only after an inherited single",
         "source = inherit\nstage = 8\ncomposition = Cambridge Major\ncomposition = M W H\n"
         "composition = -    s\ncomposition = -\nchanges-to-inherit = 448\n"
         "bob-positions = all\nsingle-positions = none\nsplit-leads-limit = 0\n"
         "min-length = 1000\nmax-length = 1500\nsolutions = 20\n"},
        // An opening that stops inside a lead leaves a lead head's row rung without its body
        // (Original Minor's leads are two rows): the lean loop, whose lists take a lead
        // head's row and its body as one, does not run on such a touch.
        {"Original Minor after an opening that stops inside a lead",
         "source = inherit\nstage = 6\ncomposition = Minor\ncomposition = original\n"
         "composition = I B H\ncomposition = - s w\ncomposition = - - -\n"
         "changes-to-inherit = 7\nbob-positions = W H\nsingle-positions = none\n"
         "min-length = 1\nmax-length = 201\nsolutions = 3\n"},
        // The lean loop with limits on the calls and windows for singles: a lead end they
        // do not allow is passed over untried, and the counts follow each lead end rung.
        {"Cambridge Major, tenors together, bobs and singles limited",
         "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
         "split-leads-limit = 0\nbobs-limit = 9\nsingles-limit = 2\nmin-length = 1250\n"
         "max-length = 1440\nsolutions = 30\n"},
        {"Plain Bob Minor, singles in windows only",
         "stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
         "single-windows = 50-200 400-600\nmin-length = 300\nmax-length = 720\n"
         "solutions = 80\n"},
        {"Plain Bob Minor, one single, stopped by its failure count",
         "stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = W H\n"
         "singles-limit = 1\nstop = failures\nfailures = 4000\n"},
        // On Minor, where there are fewer lead heads than a word pair's bits and the touch
        // ends at its start row, the lean loop reads its lists as bits, wherever the lead
        // heads lie (Surprise Minor's in three bodies): with limits on the calls, a length
        // limit one row short of a lead end, and a stop by the failure count.
        {"Cambridge Minor, bobs and singles limited",
         "stage = minor\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
         "bobs-limit = 7\nsingles-limit = 2\nmin-length = 300\nmax-length = 720\n"
         "solutions = 60\n"},
        {"Cambridge Minor, the length limit one row short of a lead end",
         "stage = minor\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
         "min-length = 200\nmax-length = 479\nsolutions = 60\n"},
        {"Beverley Minor stopped by its failure count",
         "stage = minor\nmethod = beverley\nbob-positions = all\nsingle-positions = all\n"
         "stop = failures\nfailures = 6000\n"},
        {"Yorkshire Major, tenors together, stopped by its failure count",
         "stage = major\nmethod = yorkshire\nbob-positions = all\nsingle-positions = H\n"
         "split-leads-limit = 0\nstop = failures\nfailures = 5000\nmin-length = 1000\n"
         "max-length = 1300\n"},
    };
    for (const auto& [name, settings] : more) cases.push_back({name, settings});
    // Lists that fill their bound leave the bodies beyond it to the steps, in the lean loop
    // (at the lead end into such a body, and where the body is next) and in the others.
    cases.push_back({"Cambridge Major, tenors together, lists full",
                     "stage = major\nmethod = cambridge\nbob-positions = all\n"
                     "single-positions = all\nsplit-leads-limit = 0\nmin-length = 400\n"
                     "max-length = 800\nsolutions = 40\n",
                     6000});
    cases.push_back({"Cambridge Minor, lists full",
                     "stage = minor\nmethod = cambridge\nbob-positions = all\n"
                     "single-positions = all\nmin-length = 200\nmax-length = 720\n"
                     "solutions = 60\n",
                     900});
    cases.push_back({"Plain Bob Minor with call limits, lists full",
                     "stage = minor\nmethod = plain\nbob-positions = all\n"
                     "single-positions = all\nbobs-limit = 8\nmin-length = 200\n"
                     "max-length = 500\nsolutions = 60\n",
                     300});

    // What the windows are told as the search goes.
    struct Told : GeneratorListener {
        std::vector<int> told;
        void longestReached(int changes) override { told.push_back(changes); }
        void compositionListed(int number, const GeneratedComposition&, std::string_view) override {
            told.push_back(-number);
        }
    };
    std::int64_t fromTables = 0, leads = 0;
    for (const auto& [name, settings, listEntries] : cases) {
        SCOPED_TRACE(name);
        Search rowByRow(settings);
        Told toldRowByRow;
        rowByRow.listener = &toldRowByRow;
        rowByRow.generator.setLeadProofs(LeadProofs::RowByRow);
        rowByRow.go();
        EXPECT_EQ(rowByRow.generator.leadsProvedFromTables(), 0);
        // From the first lead, and as a run does of its own accord (from when it has tried
        // enough leads, holding the whole leads it has rung by then).
        for (const LeadProofs proofs : {LeadProofs::FromTheStart, LeadProofs::Automatic}) {
            SCOPED_TRACE(proofs == LeadProofs::FromTheStart ? "from the start" : "automatic");
            Search tables(settings);
            Told toldTables;
            tables.listener = &toldTables;
            tables.generator.setLeadProofs(proofs);
            if (listEntries != 0) tables.generator.setLeadProofEntryLimit(listEntries);
            tables.go();
            EXPECT_EQ(toldTables.told, toldRowByRow.told);
            EXPECT_EQ(rowByRow.messages(), tables.messages());
            if (proofs == LeadProofs::FromTheStart) {
                fromTables += tables.generator.leadsProvedFromTables();
                leads += tables.generator.leadsTried();
            }
            EXPECT_EQ(tables.generator.failures(), rowByRow.generator.failures());
            EXPECT_EQ(tables.generator.rowsTried(), rowByRow.generator.rowsTried());
            EXPECT_EQ(tables.generator.leadsTried(), rowByRow.generator.leadsTried());
            EXPECT_EQ(tables.generator.leadEndsTried(), rowByRow.generator.leadEndsTried());
            EXPECT_EQ(tables.generator.report().heading, rowByRow.generator.report().heading);
            EXPECT_EQ(tables.generator.progress().longestReached,
                      rowByRow.generator.progress().longestReached);
            EXPECT_EQ(tables.generator.progress().rowsRung, rowByRow.generator.progress().rowsRung);
            ASSERT_EQ(tables.found().size(), rowByRow.found().size());
            for (std::size_t i = 0; i < tables.found().size(); ++i) {
                const int number = static_cast<int>(i) + 1;
                EXPECT_EQ(tables.found()[i].listingLine, rowByRow.found()[i].listingLine);
                EXPECT_EQ(tables.found()[i].analysisText, rowByRow.found()[i].analysisText);
                EXPECT_EQ(tables.generator.compositionText(number, "01/02/2024"),
                          rowByRow.generator.compositionText(number, "01/02/2024"));
            }
        }
    }
    // Most leads of these searches go through the tables.
    EXPECT_GT(fromTables, leads / 2);
}

TEST(GeneratorPreparation, SettingsTheRunCannotUseAreReportedAndNothingIsSearched) {
    const std::pair<std::string, std::string> cases[] = {
        {"starting-change = 12335678\n",
         "Illegal or Duplicate Character '3'\r\nIn Starting Change"},
        {"finishing-change = 1234567x\n",
         "Illegal or Duplicate Character 'x'\r\nIn Finishing Change"},
        // Both changes are checked, the starting change first.
        {"starting-change = 1123\nfinishing-change = 99\n",
         "Illegal or Duplicate Character '1'\r\nIn Starting Change"},
        // A change too short for the stage is named by the first bell it leaves out.
        {"starting-change = 1234\n", "Illegal or Duplicate Character '5'\r\nIn Starting Change"},
        // On six bells a 7 among the first six places is no bell of the stage.
        {"finishing-change = 1234576\n",
         "Illegal or Duplicate Character '7'\r\nIn Finishing Change"},
        {"method = plain\nstart = place-notation\nplace-notation-start = 20\n",
         "Too many Place Notations removed"},
        {"method = little\ncalling = half-lead-number\n",
         "Little Bob does not support half lead calls"},
        // A method without a class is named without a doubled blank.
        {"stage = triples\nmethod = grandsire\ncalling = half-lead-number\n",
         "Grandsire does not support half lead calls"},
        {"method = plain\nopening-calls = pppppp\nmin-length = 100\n",
         "Falseness in opening Calls"},
        {"method = plain\nopening-calls = ppppp\n",
         "The opening comes round before the search begins"},
        // Opening calls that run past the first part end lie in the later parts, which
        // repeat the first: here the fifth lead end would have to be the second's single
        // (the search rang on from such an opening and listed touches that did not repeat).
        {"method = plain\nbob-positions = all\nsingle-positions = all\nparts = 2\n"
         "total-length = 72\nfixed-bells = 1\nopening-calls = bsbbb\n",
         "The opening calls are longer than a part\r\nand the next part does not repeat them"},
        {"source = inherit\ncomposition = Royal\ncomposition = plain\n",
         "Compositions can only be generated for 6, 7 or 8 bell methods"},
        {"source = inherit\ncomposition = Major\ncomposition = cambridge frog\n",
         "frog has not been recognised"},
        {"source = inherit\ncomposition = Major\ncomposition = CYC\nchanges-to-inherit = 64\n",
         "Splicing Set in Tollmarch, but no Splices for Composition Generator"},
        // Nor may a spliced opening be followed by methods none of which is found at its
        // stage (Minor methods after a Major text): its letters would be left out.
        {"source = inherit\ncomposition = Major\ncomposition = CYC\nchanges-to-inherit = 64\n"
         "splicing = yes\nspliced-methods = ipswich, primrose\n",
         "Splicing Set in Tollmarch, but no Splices for Composition Generator"},
        {"source = inherit\ncomposition = Major\ncomposition = cambridge\n"
         "calling = half-lead-number\nchanges-to-inherit = 64\n",
         "Half lead calls cannot follow an inherited opening"},
        // The search's spliced methods are its own copies; a spliced text would give the
        // inherited call definition to every one of them (every touch listed rang false).
        {"source = inherit\nstage = 8\ncomposition = Major\ncomposition = cambridge\n"
         "composition = bob=1456\ncomposition = W H\ncomposition = -\n"
         "changes-to-inherit = 30\nbob-positions = all\nsplicing = yes\n"
         "spliced-methods = cambridge, yorkshire\n",
         "Splicing cannot follow an inherited composition\r\nthat defines its own calls"},
        // A call longer than its group runs on into the groups after it: a bob of 42 changes
        // puts the single's last change past the change array (41 would just fit).
        {"source = inherit\nstage = 8\ncomposition = Major\ncomposition = plain\n"
         "composition = bob=" +
             std::string(42, 'x') + "\nbob-positions = all\n",
         "A method's changes run past the end of its change array (element 440)."},
        // Two spliced methods with one abbreviation cannot be told apart in the calling.
        {"stage = major\nmethod = plain\nsplicing = yes\nspliced-methods = plain, pudsey\n",
         "Pudsey cannot be spliced: Plain has the same abbreviation P"},
        // An inherited opening's leads are written by their method's abbreviation too.
        {"source = inherit\ncomposition = Plain Minor\ncomposition = -\nchanges-to-inherit = 24\n"
         "splicing = yes\nspliced-methods = double court, ipswich\n",
         "Plain cannot be spliced: Primrose has the same abbreviation P"},
        // The reader finds a spliced touch's abbreviations only in the class its title names.
        {"source = inherit\nstage = major\ncomposition = Spliced Surprise Major\n"
         "composition = CYC\nchanges-to-inherit = 64\nsplicing = yes\n"
         "spliced-methods = cambridge, kent\n",
         "Kent cannot be spliced into a composition headed Surprise"},
        {"source = inherit\nstage = triples\ncomposition = Stedman Triples\n"
         "composition = start 1st row of slow six\nchanges-to-inherit = 25\nsplicing = yes\n"
         "spliced-methods = grandsire, oxfordbob\n",
         "A spliced composition starts at its first method's usual start\r\n"
         "The inherited opening starts elsewhere"},
        // Erin's text starts with a six end; a spliced composition starts in the six (the
        // texts rang false to 6000 changes).
        {"source = inherit\nstage = triples\ncomposition = Triples\ncomposition = erin\n"
         "changes-to-inherit = 30\nbob-positions = all\nmin-length = 100\nmax-length = 500\n"
         "splicing = yes\nspliced-methods = plain, oxfordbob\n",
         "A spliced composition starts at its first method's usual start\r\n"
         "The inherited opening starts elsewhere"},
    };
    for (const auto& [settings, message] : cases) {
        SCOPED_TRACE(settings);
        Search run(settings);
        struct Ends final : GeneratorListener {
            int ended = 0;
            bool searched = true;
            void runEnded(const GeneratorReport& r) override { ++ended, searched = r.searched; }
        } ends;
        run.listener = &ends;
        run.go();
        EXPECT_EQ(run.messages(), std::vector<std::string>{message});
        EXPECT_EQ(ends.ended, 1);
        EXPECT_FALSE(ends.searched);
        EXPECT_TRUE(run.found().empty());
        EXPECT_FALSE(run.generator.running());
        EXPECT_FALSE(run.errors.abortParse);
    }
}

TEST(GeneratorPreparation, StartingChangeUsesTheFirstBellsOfTheStage) {
    // "12345678" on six bells is rounds: no Startrow is written.
    Search run("method = plain\nbob-positions = H\nsolutions = 1\n");
    run.go();
    ASSERT_EQ(run.found().size(), 1u);
    EXPECT_EQ(run.generator.compositionText(1, "d").find("Startrow"), std::string::npos);
}

// --- Rules the search keeps -------------------------------------------------------------------

TEST(GeneratorSearch, BobsLimitOfNoneCallsNoBob) {
    Search run("stage = major\nmethod = yorkshire\nbob-positions = all\nsingle-positions = all\n"
               "bobs-limit = 0\nmax-length = 2000\nsolutions = 20\n");
    run.go();
    ASSERT_FALSE(run.found().empty());
    int singles = 0;
    for (const auto& c : run.found()) {
        for (std::size_t i = 0; i < c.calls.size(); i += 2) {
            EXPECT_NE(c.calls[i], 'b') << c.calls;
            EXPECT_NE(c.calls[i], 'B') << c.calls;
            singles += c.calls[i] == 's' || c.calls[i] == 'S';
        }
    }
    EXPECT_GT(singles, 0);
}

TEST(GeneratorSearch, SinglesLimitIsKeptInEveryComposition) {
    Search run("stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
               "singles-limit = 2\nsolutions = 200\nrotations = no\n");
    run.go();
    ASSERT_EQ(run.found().size(), 200u);
    for (const auto& c : run.found()) {
        int singles = 0;
        for (std::size_t i = 0; i < c.calls.size(); i += 2)
            singles += c.calls[i] == 's' || c.calls[i] == 'S';
        EXPECT_LE(singles, 2) << c.calls;
    }
}

TEST(GeneratorSearch, SinglesFallOnlyInsideTheirWindows) {
    const char* common =
        "stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
        "min-length = 240\nsolutions = 60\n";
    Search run(std::string(common) + "single-windows = 100-200\n");
    run.go();
    // A window of 0-0 takes the other window.
    Search same(std::string(common) + "single-windows = 0-0 100-200\n");
    same.go();
    ASSERT_EQ(run.found().size(), 60u);
    bool anySingle = false;
    for (std::size_t n = 1; n <= run.found().size(); ++n) {
        EXPECT_EQ(run.found()[n - 1].calls, same.found()[n - 1].calls);
        RingSession session(tables(), run.sink, run.clock, run.pump);
        for (const Note& note : run.ring(static_cast<int>(n), session).callNotes.all()) {
            if (note.text.rfind("Single", 0) != 0) continue;
            anySingle = true;
            // The first row of the lead end is the row after the note's row.
            EXPECT_GE(note.row + 1, 100);
            EXPECT_LE(note.row + 1, 200);
        }
    }
    EXPECT_TRUE(anySingle);
}

TEST(GeneratorSearch, CrossedTenorsComeOnlyAtHandstroke) {
    Search run("stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = W H\n"
               "no-crossed-tenors = yes\nmin-length = 1000\nmax-length = 1600\nsolutions = 15\n");
    run.go();
    ASSERT_EQ(run.found().size(), 15u);
    for (int n = 1; n <= 15; ++n) {
        RingSession session(tables(), run.sink, run.clock, run.pump);
        const TouchRecord& touch = run.ring(n, session);
        for (int r = 1; r <= touch.rowCount; ++r) {
            if (touch.row(r).substr(6) == "87") {
                EXPECT_EQ(r % 2, 1) << "composition " << n << " row " << r;
            }
        }
    }
}

TEST(GeneratorSearch, TheMinimumAndMaximumLengths) {
    // Plain Bob Minor with no call allowed has one touch, the plain course of 60 changes.
    struct Case {
        const char* lengths;
        int compositions;
        std::int64_t failures;
    };
    const Case cases[] = {
        {"min-length = 1\nmax-length = 720\n", 1, 0},
        {"min-length = 60\nmax-length = 60\n", 1, 0},
        // Coming round short of the minimum abandons the touch without a failure ...
        {"min-length = 61\nmax-length = 720\n", 0, 0},
        // ... running past the maximum counts one, at the first row beyond it.
        {"min-length = 1\nmax-length = 59\n", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengths);
        Search run(std::string("stage = minor\nmethod = plain\n") + c.lengths);
        run.go();
        EXPECT_EQ(static_cast<int>(run.found().size()), c.compositions);
        EXPECT_EQ(run.generator.failures(), c.failures);
        EXPECT_EQ(run.generator.report().heading, "Search Complete");
        EXPECT_EQ(run.generator.rowsTried(), 60);
    }
}

TEST(GeneratorSearch, ARefusedRowNeverBringsTheTouchRound) {
    // Rows ending 56 are excluded, rounds among them: nothing can come round.
    Search run("stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
               "rows-ending = 56 exclude\nmax-length = 240\n");
    run.go();
    EXPECT_TRUE(run.found().empty());
    EXPECT_TRUE(run.generator.report().exhausted);
}

TEST(GeneratorSearch, TwoPartTouchRepeatsItsFirstPart) {
    Search run("stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = W H\n"
               "parts = 2\ntotal-length = 1280\nfixed-bells = 1 8\nsolutions = 10\n");
    run.go();
    ASSERT_EQ(run.found().size(), 10u);
    for (int n = 1; n <= 10; ++n) {
        const GeneratedComposition& c = run.found()[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(c.length, 1280);
        RingSession session(tables(), run.sink, run.clock, run.pump);
        const TouchRecord& touch = run.ring(n, session);
        ASSERT_EQ(touch.rowCount, 1280);
        const std::string partEnd(touch.row(640));
        EXPECT_EQ(partEnd.front(), '1');
        EXPECT_EQ(partEnd.back(), '8');
        // Each row of the second part is the row 640 rows earlier, transposed by the part end.
        for (int r = 1; r <= 640; ++r) {
            std::string expected;
            for (const char bell : touch.row(r))
                expected += partEnd[static_cast<std::size_t>(bell - '1')];
            ASSERT_EQ(touch.row(640 + r), expected) << "composition " << n << " row " << r;
        }
    }
}

// Every order of the lead-end types finds the same touches when the search runs to its end;
// no type is tried twice at one lead end (a position without a bob offers plain once).
TEST(GeneratorSearch, EveryBiasFindsTheSameTouchesOnce) {
    std::vector<std::string> first;
    for (int bias = 1; bias <= 7; ++bias) {
        SCOPED_TRACE(bias);
        Search run("stage = minor\nmethod = plain\nbob-positions = H W\nsingle-positions = H B\n"
                   "rotations = no\nmax-length = 240\nbias = " +
                   std::to_string(bias) + "\n");
        run.go();
        // The whole search: the same tree whatever the order, so the same counts.
        EXPECT_EQ(run.generator.report().heading, "Search Complete");
        EXPECT_TRUE(run.generator.report().exhausted);
        EXPECT_EQ(run.generator.rowsTried(), 127460);
        std::vector<std::string> calls;
        for (const auto& c : run.found()) calls.push_back(c.calls);
        std::sort(calls.begin(), calls.end());
        EXPECT_EQ(std::adjacent_find(calls.begin(), calls.end()), calls.end());
        if (bias == 1)
            first = calls;
        else
            EXPECT_EQ(calls, first);
    }
    EXPECT_EQ(first.size(), 380u);
}

TEST(GeneratorSearch, TwoTypesWhereOnlyOneIsTickedOfferThePlainLead) {
    // Bias "Bob, Single" drops the plain lead, but a position with only a bob ticked must
    // still ring on: it offers the plain lead alone.
    Search run("stage = minor\nmethod = plain\nbob-positions = H\nlead-end-types = 2\n"
               "bias = Bob, Single\n");
    run.go();
    ASSERT_EQ(run.found().size(), 1u);
    EXPECT_EQ(run.found()[0].length, 60);
    EXPECT_EQ(run.found()[0].callCount, 0);
}

TEST(GeneratorSearch, ReportHeadings) {
    struct Stopper final : GeneratorListener {
        Generator* generator = nullptr;
        void compositionListed(int n, const GeneratedComposition&, std::string_view) override {
            if (n == 3) generator->requestStop();
        }
    };
    {
        Search run("stage = minor\nmethod = plain\nbob-positions = all\nsolutions = 1000\n");
        Stopper stopper;
        stopper.generator = &run.generator;
        run.listener = &stopper;
        run.go();
        EXPECT_EQ(run.generator.report().heading, "Search Interrupted");
        EXPECT_EQ(run.generator.report().found, "3 Compositions Found.");
    }
    {
        Search run("stage = minor\nmethod = plain\nbob-positions = all\nsolutions = 1\n");
        run.go();
        EXPECT_EQ(run.generator.report().heading, "Search Complete");
        EXPECT_EQ(run.generator.report().found, "1 Composition Found.");
        EXPECT_EQ(run.generator.report().text(),
                  "Search Complete\r\n1 Composition Found.\r\n000h 00m 00.00s Time Elapsed");
    }
    {
        // 1000 wanted and 1000 found: the area is full.
        Search run("stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n");
        run.go();
        EXPECT_EQ(run.generator.report().heading, "Search Area Full");
        EXPECT_EQ(run.generator.report().found, "1000 Compositions Found.");
    }
    EXPECT_EQ(elapsedText(127.25), "000h 02m 07.25s Time Elapsed");
    EXPECT_EQ(elapsedText(3 * 3600 + 5), "003h 00m 05.00s Time Elapsed");
}

TEST(GeneratorSearch, LeadsAndLeadEndsAreCountedAsTheyAreTried) {
    // Two searches small enough to count by hand, proved both ways. With no calls the plain
    // course is the whole search: five bodies of eleven rows and five plain lead ends. A bob
    // at Home is offered only at the fifth lead end (the tenor at home): after the plain one
    // has come round, the bob's row (the 60th) is tried and taken, and the sixth body fails
    // at its first row, beyond the length limit.
    struct Case {
        const char* name;
        const char* settings;
        std::int64_t leads, leadEnds, rows, failures;
    };
    const Case cases[] = {
        {"the plain course", "stage = minor\nmethod = plain\nmin-length = 60\nmax-length = 60\n", 5,
         5, 60, 0},
        {"a bob at Home as well",
         "stage = minor\nmethod = plain\nbob-positions = H\nmin-length = 60\nmax-length = 60\n", 6,
         6, 62, 1},
    };
    for (const Case& c : cases) {
        for (const LeadProofs proofs : {LeadProofs::RowByRow, LeadProofs::FromTheStart}) {
            SCOPED_TRACE(std::string(c.name) +
                         (proofs == LeadProofs::RowByRow ? ", row by row" : ", from the tables"));
            Search run(c.settings);
            run.generator.setLeadProofs(proofs);
            run.go();
            EXPECT_EQ(run.found().size(), 1u);
            EXPECT_EQ(run.generator.leadsTried(), c.leads);
            EXPECT_EQ(run.generator.leadEndsTried(), c.leadEnds);
            EXPECT_EQ(run.generator.rowsTried(), c.rows);
            EXPECT_EQ(run.generator.failures(), c.failures);
        }
    }
}

TEST(GeneratorSearch, ListenerSeesTheRunAndProgress) {
    struct Watch final : GeneratorListener {
        int started = 0, ended = 0, listed = 0;
        std::vector<int> longest;
        std::string lastPanel;
        Generator* generator = nullptr;
        const GeneratorSettings* settings = nullptr;
        void runStarted() override { ++started; }
        void longestReached(int n) override { longest.push_back(n); }
        void compositionListed(int n, const GeneratedComposition&,
                               std::string_view panel) override {
            EXPECT_EQ(n, ++listed);
            lastPanel = std::string(panel);
            // Generate pressed again while the run lasts does nothing.
            EXPECT_TRUE(generator->running());
            EXPECT_FALSE(generator->generate(*settings));
        }
        void runEnded(const GeneratorReport& r) override {
            ++ended;
            EXPECT_TRUE(r.searched);
        }
    } watch;
    Search run("stage = major\nmethod = cambridge\nbob-positions = W M H\nmin-length = 1000\n"
               "max-length = 1400\nsolutions = 10\ncriterion = increasing-crus\n");
    run.listener = &watch;
    watch.generator = &run.generator;
    watch.settings = &run.settings;
    run.go();
    EXPECT_EQ(watch.started, 1);
    EXPECT_EQ(watch.ended, 1);
    EXPECT_EQ(watch.listed, 10);
    EXPECT_TRUE(std::is_sorted(watch.longest.begin(), watch.longest.end()));
    EXPECT_LE(watch.longest.back(), 1400);
    int best = 0;
    for (const auto& c : run.found()) best = std::max(best, c.crus);
    EXPECT_EQ(watch.lastPanel, "CRUs " + std::to_string(best));
    const GeneratorProgress p = run.generator.progress();
    EXPECT_FALSE(p.running);
    EXPECT_EQ(p.solutions, 10);
    EXPECT_EQ(p.failures, run.generator.failures());
    EXPECT_EQ(maxChangesPanel(1280), "Max Changes 1280");
    EXPECT_EQ(failuresPanel(12), "Failures 12");
    EXPECT_EQ(progressBar(640, 1280), std::string(54, 'l'));
}

TEST(GeneratorSearch, IncreasingCriteriaCompareWithTheBestSoFar) {
    // Increasing CRUs: each listed touch has at least the CRUs of every touch before it.
    Search increasing("stage = major\nmethod = cambridge\nbob-positions = all\nmin-length = 1000\n"
                      "max-length = 1400\nsolutions = 15\ncriterion = increasing-crus\n");
    increasing.go();
    int best = 0;
    for (const auto& c : increasing.found()) {
        EXPECT_GE(c.crus, best);
        best = std::max(best, c.crus);
    }
    // With a spread of 5 a touch may fall up to 5 below the best.
    Search spread("stage = major\nmethod = cambridge\nbob-positions = all\nmin-length = 1000\n"
                  "max-length = 1400\nsolutions = 15\ncriterion = increasing-crus\nspread = 5\n");
    spread.go();
    best = 0;
    bool fellBelow = false;
    for (const auto& c : spread.found()) {
        EXPECT_GE(c.crus + 5, best);
        fellBelow = fellBelow || c.crus < best;
        best = std::max(best, c.crus);
    }
    EXPECT_TRUE(fellBelow);
    // Minimise split tenors: never more lead ends with the tenors apart than the best before.
    Search split("stage = major\nmethod = cambridge\nbob-positions = all\nmin-length = 1000\n"
                 "max-length = 1400\nsolutions = 15\ncriterion = minimise-split-tenors\n");
    split.go();
    int fewest = 9999;
    for (const auto& c : split.found()) {
        EXPECT_LE(c.splitLeads, fewest);
        fewest = std::min(fewest, c.splitLeads);
    }
}

TEST(GeneratorSearch, RequiredMusicAndLengthFilters) {
    Search queens("stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
                  "require = queens\nsolutions = 30\n");
    queens.go();
    ASSERT_EQ(queens.found().size(), 30u);
    for (const auto& c : queens.found()) EXPECT_NE(c.music.find('Q'), std::string::npos);

    // Stedman comes round inside a six as often as at its end: without a snap finish only
    // whole sixes are listed; with "odd" only odd lengths.
    Search whole("stage = triples\nmethod = stedman\nbob-positions = all\nsingle-positions = all\n"
                 "snap-finish = no\nmax-length = 300\nsolutions = 5\n");
    whole.go();
    ASSERT_EQ(whole.found().size(), 5u);
    for (const auto& c : whole.found()) EXPECT_EQ(c.length % 6, 0);
    Search odd("stage = triples\nmethod = stedman\nbob-positions = all\nsingle-positions = all\n"
               "lengths = odd\nmax-length = 300\nsolutions = 5\n");
    odd.go();
    ASSERT_EQ(odd.found().size(), 5u);
    for (const auto& c : odd.found()) EXPECT_EQ(c.length % 2, 1);
}

TEST(GeneratorSearch, RotationsAreNotTriedForStedmanOrErin) {
    const char* methods[] = {"erin", "stedman"};
    for (const char* method : methods) {
        SCOPED_TRACE(method);
        const std::string common = std::string("stage = triples\nmethod = ") + method +
                                   "\nbob-positions = all\nsingle-positions = all\n"
                                   "max-length = 400\nsolutions = 50\n";
        Search with(common + "rotations = yes\n");
        with.go();
        Search without(common + "rotations = no\n");
        without.go();
        EXPECT_EQ(with.generator.rowsTried(), without.generator.rowsTried());
        EXPECT_EQ(with.found().size(), without.found().size());
    }
}

TEST(SpliceSchedule, MethodsRotateThroughTheirBlocks) {
    using Lists = std::vector<std::vector<int>>;
    const auto schedule = [](std::array<std::vector<int>, 6> blocks, int methodEvery,
                             int blockEvery) {
        auto s = spliceSchedule(blocks, methodEvery, blockEvery, 6);
        return Lists(s.begin() + 1, s.end());
    };
    const int A = 1, B = 2, C = 3;
    EXPECT_EQ(schedule({{{A, B, C}}}, 1, 1),
              (Lists{{A, B, C}, {B, C, A}, {C, A, B}, {A, B, C}, {B, C, A}, {C, A, B}}));
    EXPECT_EQ(schedule({{{A, B, C}}}, 2, 1),
              (Lists{{A, B, C}, {A, B, C}, {B, C, A}, {B, C, A}, {C, A, B}, {C, A, B}}));
    EXPECT_EQ(schedule({{{A, B}, {C}}}, 1, 1), (Lists{{A, B}, {B, A}, {C}, {A, B}, {B, A}, {C}}));
    // A repeated entry is offered once.
    EXPECT_EQ(schedule({{{A, A, B}}}, 1, 1),
              (Lists{{A, B}, {A, B}, {B, A}, {A, B}, {A, B}, {B, A}}));
    // Blocks after the first empty one are not in play.
    EXPECT_EQ(schedule({{{A}, {}, {C}}}, 1, 1), (Lists(6, std::vector<int>{A})));
}

TEST(GeneratorSearch, LockedSplicesTryOnlyTheFirstMethodUntilATouchIsFound) {
    const std::string common = "stage = major\nmethod = cambridge\nbob-positions = all\n"
                               "splicing = yes\nspliced-methods = cambridge, yorkshire\n"
                               "min-length = 800\nmax-length = 1200\nsolutions = 1\n";
    Search locked(common + "lock-splices = yes\n");
    locked.go();
    ASSERT_EQ(locked.found().size(), 1u);
    // The schedule alternates C and Y; locked, every lead keeps the schedule's first choice.
    const std::string& splices = locked.found()[0].splices;
    for (std::size_t i = 0; i < splices.size(); ++i)
        EXPECT_EQ(splices[i], i % 2 == 0 ? 'C' : 'Y') << i;
}

} // namespace
} // namespace tollmarch
