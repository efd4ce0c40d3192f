// The texts of the compositions the generator finds. The test that matters most: every
// composition listed, written as composition text, read by the parser and rung by the
// engine, is true, comes round at exactly its stated length, and has the combination
// roll-ups, music and user rows the listing claims.
#include "TestTables.h"
#include "analysis/Analysis.h"
#include "core/Files.h"
#include "core/PermutationTables.h"
#include "core/Text.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"
#include "ringing/GoCommand.h"
#include "tests/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tollmarch {
namespace {

constexpr const char* kDate = "01/02/2024";

// A search run to its end from a settings text that must read cleanly.
struct Search : GeneratorHarness {
    explicit Search(const std::string& text) : GeneratorHarness(tables()) {
        const std::string error = readGeneratorSettings(text, settings);
        EXPECT_EQ(error, "") << text;
        generator.generate(settings);
    }
};

int rowsEndingWith(const TouchRecord& touch, std::string_view ending) {
    int n = 0;
    for (int r = 1; r <= touch.rowCount; ++r)
        if (touch.row(r).substr(touch.row(r).size() - ending.size()) == ending) ++n;
    return n;
}

bool hasRow(const TouchRecord& touch, std::string_view row) {
    for (int r = 1; r <= touch.rowCount; ++r)
        if (touch.row(r) == row) return true;
    return false;
}

TEST(GeneratorText, EveryCompositionRingsTrueAtItsLength) {
    struct Case {
        const char* name;
        const char* settings;
    };
    const Case cases[] = {
        {"positions, Plain Bob Minor",
         "stage = minor\nmethod = plain\nbob-positions = B I F W H\nsolutions = 60\n"},
        {"every lead end, bobs and singles",
         "stage = minor\nmethod = plain\noutput = all-part-ends\nbob-positions = all\n"
         "single-positions = all\nmin-length = 200\nsolutions = 60\n"},
        {"lead numbers",
         "stage = minor\nmethod = plain\ncalling = lead-number\nbob-leads = 1 2 3 4 5\n"
         "single-leads = 3 5\nmin-length = 200\nsolutions = 60\n"},
        {"snap start", "stage = minor\nmethod = cambridge\nstart = snap\nbob-positions = all\n"
                       "single-positions = all\nmin-length = 200\nsolutions = 40\n"},
        {"start from place notation",
         "stage = major\nmethod = yorkshire\nstart = place-notation\nplace-notation-start = 5\n"
         "bob-positions = all\nsingle-positions = H W\nmin-length = 500\nmax-length = 1300\n"
         "solutions = 10\n"},
        {"Grandsire Triples: calls of two changes, a hunting observation bell",
         "stage = triples\nmethod = grandsire\nbob-positions = all\nsingle-positions = all\n"
         "min-length = 300\nmax-length = 700\nsolutions = 60\n"},
        {"Plain Bob Triples",
         "stage = triples\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
         "min-length = 300\nmax-length = 800\nsolutions = 30\n"},
        {"Erin Triples",
         "stage = triples\nmethod = erin\nbob-positions = all\nsingle-positions = all\n"
         "min-length = 200\nmax-length = 700\nsolutions = 30\n"},
        {"Stedman Triples",
         "stage = triples\nmethod = stedman\nbob-positions = all\n"
         "single-positions = all\nmin-length = 100\nmax-length = 400\nsolutions = 20\n"},
        {"Cambridge Major",
         "stage = major\nmethod = cambridge\nbob-positions = W M H B\n"
         "single-positions = H W\nmin-length = 1200\nmax-length = 2000\nsolutions = 20\n"},
        {"a three-part touch", "stage = major\nmethod = cambridge\nbob-positions = all\nparts = 3\n"
                               "total-length = 1344\nfixed-bells = 1 7 8\nsolutions = 15\n"},
        {"a two-part touch with a moving tenor",
         "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\nparts = "
         "2\n"
         "total-length = 1280\nfixed-bells = 1\nsolutions = 10\n"},
        {"spliced", "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = H\n"
                    "splicing = yes\nspliced-methods = cambridge, yorkshire, london\n"
                    "min-length = 600\nmax-length = 1400\nsolutions = 25\n"},
        {"spliced, every lead end, full names",
         "stage = major\nmethod = cambridge\nbob-positions = all\noutput = all-part-ends\n"
         "full-splice-names = yes\nsplicing = yes\nspliced-methods = cambridge, superlative\n"
         "min-length = 600\nmax-length = 1400\nsolutions = 15\n"},
        {"half-lead calling, written as half-lead spliced",
         "stage = major\nmethod = cambridge\ncalling = half-lead-number\n"
         "bob-leads = 1 2 3 4 5 6 7 8 9 10 11 12 13 14\nmin-length = 300\nmax-length = 800\n"
         "solutions = 10\n"},
        {"half-lead calling asked for with a snap start and every lead end",
         "stage = major\nmethod = double norwich\ncalling = half-lead-number\nstart = snap\n"
         "output = all-part-ends\nbob-leads = all\nsingle-leads = 2 7\nmax-length = 900\n"
         "solutions = 10\n"},
        {"spliced, coming round inside a lead",
         "stage = minor\nmethod = hexham\nbob-positions = W\nsingle-positions = I F\n"
         "splicing = yes\nspliced-methods = berwick, oxford\nchange-method-every = 2\n"
         "max-length = 432\nsolutions = 10\n"},
        {"spliced Double Norwich and Cambridge: positions named through a 14 bob",
         "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
         "splicing = yes\nspliced-methods = double norwich, cambridge\nmin-length = 400\n"
         "max-length = 1200\nlock-splices = yes\nsolutions = 10\n"},
        {"spliced with a snap start asked for",
         "stage = major\nmethod = cambridge\nstart = snap\nbob-positions = all\n"
         "splicing = yes\nspliced-methods = cambridge, yorkshire\nlock-splices = yes\n"
         "min-length = 400\nmax-length = 1400\nsolutions = 5\n"},
        {"Stedman from the 2nd row of a quick six",
         "stage = triples\nmethod = stedman\nstedman-start = 2\nbob-positions = all\n"
         "single-positions = all\nmax-length = 400\nsolutions = 15\n"},
        // The sixth row of a quick six: one six end, then a whole slow six.
        {"Stedman from the 6th row of a quick six",
         "stage = triples\nmethod = stedman\nstedman-start = 3\nbob-positions = all\n"
         "single-positions = all\nmin-length = 300\nmax-length = 350\nsolutions = 10\n"},
        {"Stedman from the 6th row of a quick six after opening calls",
         "stage = triples\nmethod = stedman\nstedman-start = 3\nopening-calls = bps\n"
         "bob-positions = all\nsingle-positions = all\nmin-length = 300\nmax-length = 350\n"
         "solutions = 10\n"},
        // The reader finds the later parts' rows as if the touch began at rounds, and
        // Stedman's from a "231..." six head, which these touches do not begin at: they are
        // written out whole.
        {"a three-part touch from another start row, every lead end",
         "stage = major\nmethod = plain\nstarting-change = 13527486\nbob-positions = all\n"
         "single-positions = I B\nparts = 3\ntotal-length = 672\nfixed-bells = 1\n"
         "output = all-part-ends\nsolutions = 5\n"},
        {"a two-part spliced touch from another start row",
         "stage = major\nmethod = plain\nstarting-change = 13527486\nbob-positions = all\n"
         "single-positions = all\nsplicing = yes\nspliced-methods = plain, little\n"
         "parts = 2\ntotal-length = 448\nfixed-bells = 1\nsolutions = 3\n"},
        {"a three-part touch from another start row, by lead number",
         "stage = major\nmethod = plain\nstarting-change = 13527486\ncalling = lead-number\n"
         "bob-leads = all\nsingle-leads = all\nparts = 3\ntotal-length = 672\n"
         "fixed-bells = 1\nsolutions = 5\n"},
        // Under half-lead numbers it keeps its lines at course ends only: the reader counts
        // half leads from 1 again after a line that ends with a row.
        {"a three-part touch from another start row, by half-lead number",
         "stage = minor\nmethod = kent\ncalling = half-lead-number\nbob-leads = 1 3 5\n"
         "parts = 3\nstarting-change = 165243\nsplicing = yes\n"
         "spliced-methods = hexham, surfleet\nsolutions = 2\n"},
        {"a three-part touch of a principle whose part end has the treble leading",
         "stage = minor\nmethod = original\nbob-positions = B H\nsingle-positions = I B\n"
         "parts = 3\ntotal-length = 96\npart-end-rule = partial\npart-ends-ending = 6\n"
         "leads-per-course = 3\noutput = all-part-ends\nsolutions = 10\n"},
        {"two-part Stedman from the 1st row of a slow six",
         "stage = triples\nmethod = stedman\nstedman-start = 4\nbob-positions = all\n"
         "single-positions = all\nparts = 2\ntotal-length = 168\nsolutions = 10\n"},
        {"three-part Stedman after an inherited opening",
         "source = inherit\ncomposition = Stedman Triples\n"
         "composition = start 1st row of slow six\nchanges-to-inherit = 51\n"
         "bob-positions = all\nsingle-positions = H\nparts = 3\ntotal-length = 1008\n"
         "fixed-bells = 1\nsnap-finish = no\nsolutions = 5\n"},
        {"Erin with opening calls",
         "stage = triples\nmethod = erin\nopening-calls = sbs\nbob-positions = V M H\n"
         "single-positions = V H\nmax-length = 1000\nsolutions = 10\n"},
        {"a touch whose only row is the final rounds, with plain leads after its last call",
         "stage = minor\nmethod = westminster\nstart = snap\nbob-positions = I V M H\n"
         "single-positions = I V\nsingle-windows = 75-743\nmax-length = 626\nsolutions = 15\n"},
        {"spliced with opening calls and a hunting observation bell",
         "stage = triples\nmethod = stedman\nopening-calls = pss\nbob-positions = M W H\n"
         "single-positions = W\nrows-ending = 567 count\nrows-beginning = 1x3 count\n"
         "no-crossed-tenors = yes\nsplicing = yes\nspliced-methods = erin, oxfordbob\n"
         "min-length = 228\nmax-length = 456\nsolutions = 15\n"},
        {"opening calls",
         "stage = major\nmethod = bristol\nbob-positions = all\nopening-calls = pbb\n"
         "min-length = 500\nmax-length = 1400\nsolutions = 15\n"},
        {"user rows, crossed tenors and split tenors",
         "stage = major\nmethod = superlative\nbob-positions = all\nsingle-positions = all\n"
         "rows-ending = 5678 count\nrows-ending = 65 exclude\nrows-beginning = 1x3 count\n"
         "no-crossed-tenors = yes\nsplit-leads-limit = 4\ncriterion = increasing-user-rows\n"
         "min-length = 600\nmax-length = 1400\nsolutions = 15\n"},
        {"a finishing change other than rounds",
         "stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
         "finishing-change = 132546\nsolutions = 20\n"},
        {"an inherited opening of 100 changes",
         "source = inherit\ncomposition = Major\ncomposition = cambridge\ncomposition = W B H\n"
         "composition = -   -\nchanges-to-inherit = 100\nbob-positions = all\nmin-length = 1000\n"
         "max-length = 1400\nsolutions = 15\n"},
        {"an inherited opening rung to its first part-end row",
         "source = inherit\ncomposition = Major\ncomposition = cambridge\ncomposition = W B H\n"
         "composition = -   -  14523678\nbob-positions = all\nsingle-positions = H\n"
         "min-length = 1000\nmax-length = 1600\nsolutions = 10\n"},
        {"an inherited method of the composition's own",
         "source = inherit\ncomposition = Major\ncomposition = kryptic=x38x14x1258x36x14x58x16x78\n"
         "composition = W B H\ncomposition = -   -\nchanges-to-inherit = 70\nbob-positions = all\n"
         "min-length = 1000\nmax-length = 1600\nsolutions = 10\n"},
        {"an inherited Erin kept whole starts with its call",
         "source = inherit\ncomposition = Triples\ncomposition = erin\ncalling = lead-number\n"
         "bob-leads = all\nsingle-leads = 1 2 3\nmax-length = 400\nsolutions = 10\n"},
        {"an inherited composition kept whole",
         "source = inherit\ncomposition = Minor\ncomposition = plain\nbob-positions = all\n"
         "single-positions = all\nmin-length = 200\nsolutions = 15\n"},
        // Nothing is inherited (no changes asked for, no part end): the search starts from
        // rounds, so the composition's own calling stays out of the text.
        {"an inherited composition with a calling of its own, none of it rung",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = bob=14\n"
         "composition = W B H\ncomposition = -   -\ncomposition = - 2\n"
         "bob-positions = W M H\nmin-length = 400\nmax-length = 900\nsolutions = 10\n"},
        // The inherited text's call definitions and start row are what the search rang with.
        {"an inherited opening with sixteenth-place bobs",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = bob=16\n"
         "composition = W B H\ncomposition = -   -\nchanges-to-inherit = 100\n"
         "bob-positions = all\nmin-length = 300\nmax-length = 1400\nsolutions = 5\n"},
        {"an inherited opening from a start row of its own",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = Startrow=13245678\n"
         "composition = W B H\ncomposition = -   -\nchanges-to-inherit = 100\n"
         "bob-positions = all\nsingle-positions = all\nmin-length = 300\nmax-length = 1400\n"
         "solutions = 3\n"},
        // The engine labels a bob at In on Major as B, which the reader takes for Before.
        {"an inherited opening with a bob at In",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = M W H\n"
         "composition =   -\ncomposition = I -\nchanges-to-inherit = 288\n"
         "bob-positions = W M I\nsingle-positions = H\nmin-length = 1250\nmax-length = 1440\n"
         "solutions = 5\n"},
        // A generator parse leaves "snap start" to the search from the composition's start:
        // the engine rings the opening from the lead's start.
        {"an inherited opening under a snap start",
         "source = inherit\ncomposition = Bristol Major\ncomposition = snap start\n"
         "composition = W H\ncomposition = - -\nchanges-to-inherit = 94\nbob-positions = all\n"
         "min-length = 300\nmax-length = 1300\nsolutions = 5\n"},
        {"a snap start in an inherited composition of which nothing is rung",
         "source = inherit\ncomposition = Bristol Major\ncomposition = snap start\n"
         "bob-positions = all\nmin-length = 300\nmax-length = 1300\nsolutions = 5\n"},
        // The finish row, maximum length and observation bell are the generator's own.
        {"an inherited text with a finish row of its own",
         "source = inherit\ncomposition = Cambridge Minor\ncomposition = Finishrow=132546\n"
         "changes-to-inherit = 48\nbob-positions = all\nsingle-positions = all\n"
         "min-length = 100\nmax-length = 720\nsolutions = 5\n"},
        {"an inherited text with an observation bell of its own",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = obs=7\n"
         "composition = W M H\ncomposition = - -\nchanges-to-inherit = 100\n"
         "bob-positions = all\nmin-length = 300\nmax-length = 1300\nsolutions = 5\n"},
        {"an inherited text with a maximum length of its own",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = MaxChanges=500\n"
         "composition = W M H\ncomposition = - -\nchanges-to-inherit = 100\n"
         "bob-positions = all\nmin-length = 600\nmax-length = 1300\nsolutions = 5\n"},
        // A finish row other than the start row: the touch may pass its start row at a lead
        // end (a body it already holds is false from there), and is never rotated.
        {"spliced touches that pass their start row on the way to their finish row",
         "stage = minor\nmethod = wells\nbob-positions = B H\nsingle-positions = W H\n"
         "finishing-change = 165432\nsplicing = yes\nspliced-methods = london, cambridge\n"
         "min-length = 50\nmax-length = 300\nsolutions = 20\n"},
        {"a finish row other than rounds, rotations allowed",
         "stage = major\nmethod = glasgow\nbob-positions = all\nsingle-positions = all\n"
         "finishing-change = 15463827\nsplicing = yes\nspliced-methods = cambridge, plain\n"
         "min-length = 1\nmax-length = 501\nsolutions = 5\n"},
        {"a touch from a start row back to it, rotations allowed",
         "stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
         "starting-change = 132546\nfinishing-change = 132546\nmin-length = 100\n"
         "solutions = 30\n"},
        // Swapped calls and fuzzy part ends serve the inherited calling: kept, they made the
        // reader take rows near a course end for it and count lead numbers from there.
        {"an inherited text with swapped calls, called by lead number",
         "source = inherit\ncomposition = Major\ncomposition = Cambridge\n"
         "composition = b*=s in parts 2\ncomposition = M W H\ncomposition = -   -*\n"
         "calling = lead-number\nbob-leads = all\nsingle-leads = 3\nmin-length = 300\n"
         "max-length = 800\nsplit-leads-limit = 0\nsolutions = 3\n"},
        {"an inherited text with fuzzy part ends, called by lead number",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = fuzzyped3\n"
         "calling = lead-number\nbob-leads = all\nsingle-leads = 3\nmin-length = 300\n"
         "max-length = 800\nsplit-leads-limit = 0\nsolutions = 3\n"},
        // Every touch found is one round block; a begin block is rung only in an opening.
        {"an inherited text rung in round blocks",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = blocks=2\n"
         "composition = M W H\ncomposition = -\nchanges-to-inherit = 100\n"
         "bob-positions = W M H\nmin-length = 300\nmax-length = 1400\nsolutions = 4\n"},
        {"an inherited text in round blocks of which nothing is rung",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = blocks=2\n"
         "bob-positions = W M H\nmin-length = 300\nmax-length = 1400\nsolutions = 4\n"},
        {"an inherited opening with a begin block",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = begin=x38\n"
         "composition = M W H\ncomposition = -\nchanges-to-inherit = 64\n"
         "bob-positions = W M H\nmin-length = 300\nmax-length = 1400\nsolutions = 4\n"},
        {"a begin block in an inherited composition of which nothing is rung",
         "source = inherit\ncomposition = Cambridge Major\ncomposition = begin=x18\n"
         "bob-positions = W M H\nmin-length = 300\nmax-length = 1400\nsolutions = 4\n"},
        {"an inherited spliced opening with a method of its own",
         "source = inherit\ncomposition = Spliced Surprise Major\n"
         "composition = kryptic(K)=x38x14x1258x36x14x58x16x78\ncomposition = CKC\n"
         "changes-to-inherit = 96\nsplicing = yes\nbob-positions = all\nmin-length = 300\n"
         "max-length = 800\nsolutions = 5\n"},
        // The lead the opening stops inside rings on in its own method.
        {"an inherited spliced opening that stops inside a lead of its second method",
         "source = inherit\ncomposition = Minor\ncomposition = CP\nchanges-to-inherit = 30\n"
         "splicing = yes\nbob-positions = all\nmin-length = 100\nmax-length = 300\n"
         "solutions = 3\n"},
        {"an inherited half-lead spliced opening searched on in whole leads",
         "source = inherit\ncomposition = Major\ncomposition = half lead\ncomposition = CY\n"
         "changes-to-inherit = 48\nsplicing = yes\nbob-positions = all\nmin-length = 200\n"
         "max-length = 400\nsolutions = 3\n"},
        {"an inherited spliced opening whose text names the class",
         "source = inherit\ncomposition = Surprise Major\ncomposition = CYC\n"
         "changes-to-inherit = 64\nsplicing = yes\nbob-positions = all\nmin-length = 300\n"
         "max-length = 600\nsolutions = 3\n"},
        // A text that was not spliced, spliced on with methods of the run's choice: in a
        // spliced composition its method's name would be a lead of that method, and its class
        // word would hide the methods of other classes from the abbreviations.
        {"an inherited opening spliced on with other methods",
         "source = inherit\nstage = major\ncomposition = Major\ncomposition = "
         "Cambridge\ncomposition = M W H\n"
         "composition = -\ncomposition = - -\nchanges-to-inherit = 100\nsplicing = yes\n"
         "spliced-methods = plain, cambridge\nbob-positions = all\nsingle-positions = H M\n"
         "min-length = 300\nmax-length = 800\nsplit-leads-limit = 0\nsolutions = 3\n"},
        {"a composition kept whole, spliced with other methods",
         "source = inherit\nstage = major\ncomposition = Major\ncomposition = "
         "Cambridge\ncomposition = M W H\n"
         "composition = -\nsplicing = yes\nspliced-methods = plain, cambridge\n"
         "bob-positions = all\nsingle-positions = H M\nmin-length = 300\nmax-length = 800\n"
         "split-leads-limit = 0\nsolutions = 3\n"},
        {"an inherited opening whose text names its class, spliced with another class",
         "source = inherit\nstage = major\ncomposition = Cambridge Surprise Major\n"
         "composition = M W H\ncomposition = -\ncomposition = - -\nchanges-to-inherit = 100\n"
         "splicing = yes\nspliced-methods = plain, cambridge\nbob-positions = all\n"
         "single-positions = H M\nmin-length = 300\nmax-length = 800\n"
         "split-leads-limit = 0\nsolutions = 3\n"},
        {"an inherited opening in a method the spliced list leaves out",
         "source = inherit\nstage = major\ncomposition = Yorkshire Surprise Major\n"
         "composition = M W H\n"
         "composition = -\nchanges-to-inherit = 64\nsplicing = yes\n"
         "spliced-methods = cambridge, superlative\nbob-positions = all\nmin-length = 300\n"
         "max-length = 800\nsplit-leads-limit = 0\nsolutions = 3\n"},
        // Stedman spliced in: it comes in three rows into a six (its leads are shorter then,
        // which the method balance counts), and its parts are found from six heads.
        {"Stedman spliced with Grandsire",
         "stage = triples\nmethod = grandsire\nsplicing = yes\n"
         "spliced-methods = grandsire, stedman\nbob-positions = all\nsingle-positions = all\n"
         "min-length = 100\nmax-length = 400\nsolutions = 5\n"},
        {"three parts of Stedman spliced with Oxford Bob",
         "stage = triples\nmethod = plain\ncalling = lead-number\nbob-leads = all\n"
         "single-leads = all\nparts = 3\ntotal-length = 336\nfixed-bells = 1\n"
         "splicing = yes\nspliced-methods = oxfordbob, stedman\nsolutions = 3\n"},
        // After a Stedman text the search counts courses of fourteen sixes, which the reader
        // of a spliced composition is told (it counts stage - 1 leads); the six an opening
        // stopped inside rings on as that six, and Stedman coming in later starts a quick six.
        {"an inherited Stedman opening stopped inside a six, spliced with Plain Bob",
         "source = inherit\nstage = triples\ncomposition = Triples\ncomposition = Stedman\n"
         "changes-to-inherit = 13\nbob-positions = H M\nsingle-positions = I B\n"
         "min-length = 1\nmax-length = 201\nsplicing = yes\nspliced-methods = plain, stedman\n"
         "solutions = 5\n"},
        {"a Stedman text of which nothing is rung, spliced with Plain Bob",
         "source = inherit\nstage = triples\ncomposition = Triples\ncomposition = Stedman\n"
         "bob-positions = H M\nsingle-positions = I B\nmin-length = 1\nmax-length = 201\n"
         "splicing = yes\nspliced-methods = plain, stedman\nsolutions = 5\n"},
        // A lead end is its own lead's: a Stedman lead tried after a lead of Plain Bob and
        // given up left the Plain Bob lead's bob rung as a Stedman six end.
        {"Stedman spliced with Plain Bob, a Stedman lead given up before a bob",
         "stage = triples\nmethod = stedman\nbob-positions = all\nsingle-positions = I B\n"
         "singles-limit = 1\nmin-length = 100\nmax-length = 150\nrows-beginning = 13 exclude\n"
         "output = all-part-ends\nsolutions = 3\nsplicing = yes\n"
         "spliced-methods = stedman, plain\n"},
        // Written out whole (from another start row), a multi-part touch keeps a line at its
        // part end, where the reader counts lead numbers from 1 again.
        {"two parts from another start row, called by lead number",
         "stage = major\nmethod = plain\nstarting-change = 13527486\ncalling = lead-number\n"
         "bob-leads = 1 3 5\nsingle-leads = none\nparts = 2\ntotal-length = 448\n"
         "fixed-bells = none\nsplicing = yes\nspliced-methods = oxford, double norwich, plain\n"
         "solutions = 2\n"},
        // The reader starts a spliced composition at its first method's own start.
        {"an inherited snap start of which nothing is rung, spliced",
         "source = inherit\nstage = major\ncomposition = Major\ncomposition = Bristol\n"
         "composition = snap start\nsplicing = yes\nspliced-methods = cambridge, bristol\n"
         "bob-positions = all\nmin-length = 100\nmax-length = 600\nsplit-leads-limit = 0\n"
         "solutions = 3\n"},
        // A text turned spliced by a line of method letters in its calling (here "M N H",
        // read as Lincolnshire, as N is no calling position) names its method before that:
        // behind "Spliced" the name would be a lead of the method.
        {"an inherited text spliced by a line of its calling",
         "source = inherit\nstage = major\ncomposition = Major\ncomposition = Cambridge\n"
         "composition = M N H\ncomposition = -\ncomposition = - -\nchanges-to-inherit = 5\n"
         "bob-positions = all\nsingle-positions = H M\nmin-length = 100\nmax-length = 800\n"
         "split-leads-limit = 0\noutput = all-part-ends\nsplicing = yes\n"
         "spliced-methods = plain, cambridge\nsolutions = 3\n"},
        // Method letters that spell a class ("BOB": Bristol, Oxford, Bristol) would be read
        // as the class the letters are looked up in; they are written as names.
        {"spliced letters that spell a class",
         "source = inherit\nstage = major\ncomposition = Major\ncomposition = Cambridge\n"
         "changes-to-inherit = 101\nbob-positions = B H\nsingle-positions = M W H\n"
         "min-length = 1\nmax-length = 501\noutput = all-part-ends\nsplicing = yes\n"
         "spliced-methods = lincolnshire, bristol, oxford\nsolutions = 5\n"},
        // A touch finishing at another row may pass rounds at a course end before any row
        // is written, which a text written lead end by lead end cannot tell the reader (it
        // passes over a first row that is rounds): such touches (314 and 338 changes here)
        // are not listed.
        {"passing rounds before the first line's row",
         "stage = minor\nmethod = wells\ncalling = position\nbob-positions = B I F V M W H\n"
         "single-positions = all\nmin-length = 300\nmax-length = 350\n"
         "finishing-change = 165432\nleads-per-course = 2\noutput = all-part-ends\n"
         "splicing = yes\nspliced-methods = london, durham\nsolutions = 5\n"},
        // Written out whole (from another start row), a spliced touch names the method of
        // each lead of each part: a Stedman six can run across a part end, so the parts need
        // not hold the same letters (the first part's, repeated, rang false).
        {"spliced Stedman in two parts written out whole",
         "stage = triples\nmethod = stedman\nbob-positions = H M\n"
         "single-positions = B I F V M W H\nparts = 2\ntotal-length = 224\n"
         "fixed-bells = none\nstarting-change = 1364752\noutput = all-part-ends\n"
         "solutions = 3\nsplicing = yes\nspliced-methods = stedman, oxfordbob\n"},
        // A composition holds at most 300 splices: a touch of more leads (sixes) than that
        // cannot be written, and is not listed.
        {"spliced Stedman, no longer than a composition's splices",
         "stage = triples\nmethod = stedman\nbob-positions = all\nsingle-positions = I B\n"
         "singles-limit = 1\nmin-length = 100\nmax-length = 1900\nstedman-start = 2\n"
         "rows-beginning = 11? exclude\noutput = all-part-ends\nsolutions = 3\n"
         "splicing = yes\nspliced-methods = stedman, plain\n"},
        // By lead number an opening's calls are written with the search's lead numbers, in
        // courses of the method's leads (the engine's count, in courses of stage - 1 leads,
        // put the opening's bob at the second lead of Grandsire's second course at the first).
        {"by lead number after a Grandsire opening with a call in its second course",
         "source = inherit\nstage = triples\ncomposition = Triples\n"
         "composition = grandsire\ncomposition = B H\ncomposition =   -\n"
         "changes-to-inherit = 97\ncalling = lead-number\nbob-leads = 2 4 6 7\n"
         "single-leads = 3\nmin-length = 100\nmax-length = 600\nsolutions = 5\n"},
        // A text that says "start=call" rings the call as a lead of its own. After such a
        // text of which nothing is rung a spliced search starts in its first lead, so its
        // texts leave the word out (the reader rang the call and every text rang false);
        // after an opening rung from it, the call is its first lead in the method balance
        // too (71 listed where the editor counts 97).
        {"spliced after a text that starts with a call, nothing rung",
         "source = inherit\nstage = triples\ncomposition = Triples\ncomposition = plain\n"
         "composition = start=call\ncomposition = W H\ncomposition = - -\n"
         "changes-to-inherit = 0\nbob-positions = all\nsingle-positions = W H\n"
         "min-length = 100\nmax-length = 500\nsplicing = yes\n"
         "spliced-methods = plain, oxfordbob\nsolutions = 5\n"},
        {"spliced after an opening that starts with a call",
         "source = inherit\nstage = triples\ncomposition = Triples\ncomposition = plain\n"
         "composition = start=call\ncomposition = W H\ncomposition = - -\n"
         "changes-to-inherit = 30\nbob-positions = all\nsingle-positions = W H\n"
         "min-length = 100\nmax-length = 500\nsplicing = yes\n"
         "spliced-methods = plain, oxfordbob\nsolutions = 5\n"},
        // A touch without calls is written as its letters alone, and one letter ("M" for
        // Westminster) is a calling position to the reader: it is written by name, as in a
        // line (the reader took "M" for a heading and found no methods).
        {"a touch of two changes by half-lead numbers, to another finish",
         "stage = minor\nmethod = westminster\ncalling = half-lead-number\n"
         "bob-leads = 1 3 5\nsingle-leads = 1 5\nmin-length = 1\nmax-length = 301\n"
         "finishing-change = 124356\nrotations = no\nsolutions = 3\n"},
        // A touch by half-lead numbers that comes round at a half-lead end is not started
        // elsewhere: the reader would ring on from its rounds in the lead's second half (the
        // 141st listed was such a rotation of the 140th, and rang false).
        {"half-lead spliced, no rotation of a touch that comes round inside a lead",
         "stage = minor\nmethod = little\ncalling = half-lead-number\nbob-leads = all\n"
         "single-leads = all\nmin-length = 50\nmax-length = 550\nsplicing = yes\n"
         "spliced-methods = berwick, norwich, oxford\nlock-splices-every = 2\n"
         "solutions = 141\n"},
        // A composition that starts with a call rings its first lead from the lead's start,
        // whatever start it also gives (Erin's with a snap start began two rows into the
        // six); and Stedman's start call is the end of a slow six, before a quick one (the
        // search rang the sixes the other way round after such an opening).
        {"after an Erin text with a snap start, nothing rung",
         "source = inherit\nstage = triples\ncomposition = Triples\ncomposition = erin\n"
         "composition = snap start\nchanges-to-inherit = 0\nbob-positions = all\n"
         "single-positions = W H\nmin-length = 100\nmax-length = 500\nsolutions = 3\n"},
        // An opening's call other than a bob or a single (a call w, x, y, z or e, which
        // Erin does not define but rings all the same) is written with its own letter, in
        // every layout: written as a bob, each text rang a bob there, and false.
        {"after an Erin opening that starts with a call z, by position",
         "source = inherit\nstage = 7\ncomposition = Triples\ncomposition = z erin\n"
         "composition = snap start\nchanges-to-inherit = 2\nbob-positions = all\n"
         "single-positions = W\nmin-length = 100\nmax-length = 932\nsolutions = 3\n"},
        // A call x is written "x*" on a line of its own: a lone "x" is the reader's bob.
        {"after an Erin opening that starts with a call x, by position",
         "source = inherit\nstage = 7\ncomposition = Triples\ncomposition = x* erin\n"
         "composition = snap start\nchanges-to-inherit = 2\nbob-positions = all\n"
         "single-positions = W\nmin-length = 100\nmax-length = 932\nsolutions = 3\n"},
        {"after an Erin opening that starts with a call w, by lead number",
         "source = inherit\nstage = 7\ncomposition = Triples\ncomposition = w erin\n"
         "changes-to-inherit = 2\ncalling = lead-number\nbob-leads = 1 3 5\n"
         "single-leads = 3\nmin-length = 100\nmax-length = 800\nsolutions = 3\n"},
        {"after an Erin opening that starts with a call y, every lead end",
         "source = inherit\nstage = 7\ncomposition = Triples\ncomposition = y erin\n"
         "changes-to-inherit = 2\nbob-positions = all\nsingle-positions = W\n"
         "output = all-part-ends\nmin-length = 100\nmax-length = 800\nsolutions = 3\n"},
        // A text spliced by a line of a hundred leads of Erin and then Stedman: the run's
        // list of the methods in use took the first hundred splices, Erin each time, so
        // Stedman was spliced but left out of it, and its touches were written under
        // column headings, which the reader rings in other sixes (a third as long).
        {"after a text of a hundred leads of Erin spliced with Stedman",
         "source = inherit\nstage = 7\ncomposition = Triples\ncomposition = "
         "EEEEEEEEEEEEEEEEEEEEEEEEE"
         "EEEEEEEEEEEEEEEEEEEEEEEEE"
         "EEEEEEEEEEEEEEEEEEEEEEEEE"
         "EEEEEEEEEEEEEEEEEEEEEEEEE"
         " Stedman\nbob-positions = B I F V M W H\nmin-length = 100\nmax-length = 858\n"
         "splicing = yes\nsolutions = 1\n"},
        {"after a Stedman text that starts with a call, nothing rung",
         "source = inherit\nstage = triples\ncomposition = Triples\n"
         "composition = stedman\ncomposition = start=call\nchanges-to-inherit = 0\n"
         "bob-positions = all\nsingle-positions = W H\nmin-length = 100\n"
         "max-length = 500\nsolutions = 3\n"},
        {"after an opening of Stedman that starts with a call",
         "source = inherit\nstage = triples\ncomposition = Triples\n"
         "composition = stedman\ncomposition = start=call\nchanges-to-inherit = 20\n"
         "calling = lead-number\nbob-leads = 1 3 5\nsingle-leads = 3\nmin-length = 300\n"
         "max-length = 800\nsolutions = 3\n"},
        // A multi-part touch written as its first part, lead end by lead end: the reader
        // counts each line's leads within a course, so the plain leads after the last call
        // get a line at each course end too (each part, seven and a half courses of two
        // leads, ended with a line of three leads, which the reader never counts to).
        {"three parts of Little Bob, courses of two leads, lead end by lead end",
         "stage = minor\nmethod = little\nbob-positions = W H\nsingle-positions = W H\n"
         "parts = 3\ntotal-length = 360\nfixed-bells = 1\nleads-per-course = 2\n"
         "output = all-part-ends\nrotations = no\nsolutions = 10\n"},
        // The method balance and the changes of method of a touch written out whole are
        // counted from the whole touch's letters, whose parts need not hold the same (they
        // were counted from the first part's, once for each part: 32 changes of method where
        // the touch has 31).
        {"Stedman, Erin and Oxford Bob in four parts written out whole",
         "stage = triples\nmethod = erin\nbob-positions = all\nsingle-positions = all\n"
         "starting-change = 1364752\nparts = 4\ntotal-length = 256\nfixed-bells = none\n"
         "output = all-part-ends\nsolutions = 3\nsplicing = yes\n"
         "spliced-methods = stedman, erin, oxfordbob\n"},
        // An opening that stops inside a Stedman six is rung on as that six, and the search
        // may call at its end; the reader applies no call from lead-end headings at a Stedman
        // six, so such a touch is written lead end by lead end (under M F W H the bob at the
        // six's end was left out, and the text came round at 84 changes).
        {"spliced after an opening that stops inside a Stedman six",
         "source = inherit\nstage = triples\ncomposition = Triples\ncomposition = Stedman\n"
         "changes-to-inherit = 78\nbob-positions = B I F V M W H\nmin-length = 100\n"
         "max-length = 600\nsplicing = yes\nspliced-methods = erin, oxfordbob\nsolutions = 5\n"},
        // Under column headings too, a touch to another finish row that passes rounds at a
        // line's end before any other row is written is not listed: the reader passes over
        // that rounds and called the next line's bob at Home at the first Home, a course
        // early (the fourth listed rang false to 728 changes).
        {"passing rounds at the first course end, under column headings",
         "stage = triples\nmethod = grandsire\nbob-positions = H\nsingle-positions = H M\n"
         "singles-limit = 1\nmin-length = 200\nmax-length = 500\n"
         "finishing-change = 1634275\noptimised = yes\noptimiser-stop = 0\nsplicing = yes\n"
         "spliced-methods = grandsire, plain\nsolutions = 5\n"},
        // Opening calls longer than a part, whose later letters repeat the first part's.
        {"opening calls that run into the second part",
         "stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
         "parts = 2\ntotal-length = 72\nfixed-bells = 1\nopening-calls = bsbbs\n"
         "solutions = 5\n"},
        // The optimised search takes the remaining choices from lead ends that still stand;
        // the later part repeated the slot it left them at, a single where the first part
        // had a plain lead or a bob (the first listed rang false to 3840 changes).
        {"two optimised parts, spliced, choices taken from standing lead ends",
         "stage = major\nmethod = superlative\nbob-positions = all\nsingle-positions = all\n"
         "parts = 2\ntotal-length = 1280\nfixed-bells = 1 7 8\noptimised = yes\n"
         "optimiser-stop = 3\nsplicing = yes\n"
         "spliced-methods = cambridge, london, superlative\nsolutions = 5\n"},
        // Once the lead tables start, the whole leads rung so far are held in them. The lead
        // this opening stops inside (at its half lead) is rung on from there, and with a bob
        // at its lead end its rows and the next lead's matched those of a lead from the
        // opening's last row: it was held as one, and its roll-ups counted twice (129 listed,
        // 128 rung).
        {"an opening of Little Bob that stops at a half lead, the tables begun after it",
         "source = inherit\nstage = 6\ncomposition = Minor\ncomposition = little\n"
         "composition = W H\ncomposition = -\nchanges-to-inherit = 52\n"
         "bob-positions = all\nsingle-positions = B I F V M W H\nmin-length = 400\n"
         "max-length = 460\nsolutions = 5\n"},
        // An inherited text's macros and fixed definitions serve its own calling, which does
        // not come along; one named as a word of the generated calling was read in its
        // place. "s=" defines a macro "s" of no calls (every single rang as a plain lead:
        // 672 listed, true at 336), and "-=W" a fixed definition "-" (a bob at Wrong for
        // every bob written lead end by lead end: none came round).
        {"an inherited text with a macro named as the single",
         "source = inherit\nstage = 8\ncomposition = Major\ncomposition = s=\n"
         "composition = Plain\nchanges-to-inherit = 5\nbob-positions = all\n"
         "single-positions = all\nmin-length = 300\nmax-length = 800\nsolutions = 3\n"},
        {"an inherited text with a fixed definition named as the bob",
         "source = inherit\nstage = 8\ncomposition = Major\ncomposition = -=W\n"
         "composition = Plain\nchanges-to-inherit = 5\nbob-positions = all\n"
         "single-positions = all\noutput = all-part-ends\nmin-length = 300\n"
         "max-length = 800\nsolutions = 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Search run(c.settings);
        ASSERT_TRUE(run.sink.shown.empty()) << run.sink.shown.front().message;
        const auto& found = run.generator.compositions();
        ASSERT_FALSE(found.empty());
        for (std::size_t n = 1; n <= found.size(); ++n) {
            const GeneratedComposition& g = found[n - 1];
            const std::string text = run.generator.compositionText(static_cast<int>(n), kDate);
            SCOPED_TRACE(g.listingLine + "\n" + text);
            RecordingErrorSink sink;
            RingSession session(tables(), sink, run.clock, run.pump);
            Settings options;
            const RingSession::Result result = session.go(text, options);
            ASSERT_TRUE(result.rung) << (sink.shown.empty() ? "" : sink.shown.front().message);
            const TouchRecord& touch = session.touch();
            EXPECT_TRUE(touch.touchTrue);
            EXPECT_TRUE(touch.cameRound);
            ASSERT_EQ(touch.rowCount, g.length);
            EXPECT_EQ(touch.cruCount, g.crus);
            if (run.settings.splicing) {
                // The method balance: the most changes of one method less the fewest.
                int most = 0, fewest = 1 << 30;
                const CompositionModel& model = session.model();
                for (int r = 1; r < model.methodCount; ++r) {
                    const int rung = model.methods[r].changesRung;
                    if (rung == 0) continue;
                    most = std::max(most, rung);
                    fewest = std::min(fewest, rung);
                }
                EXPECT_EQ(most - fewest, g.balance);
                EXPECT_EQ(touch.methodChangeCount, g.methodChanges);
            }
            const int stage = touch.stage;
            const std::string queens = stage == 6 ? "135246" : stage == 7 ? "1357246" : "13572468";
            EXPECT_EQ(hasRow(touch, queens), g.music.find('Q') != std::string::npos);
            std::string backRounds = rounds(stage);
            std::reverse(backRounds.begin(), backRounds.end());
            EXPECT_EQ(hasRow(touch, backRounds), g.music.find('B') != std::string::npos);
            if (run.settings.rowsEnding[0].count) {
                int user = rowsEndingWith(touch, run.settings.rowsEnding[0].text);
                for (int r = 1; r <= touch.rowCount; ++r)
                    if (touch.row(r)[0] == '1' && touch.row(r)[2] == '3') ++user;
                EXPECT_EQ(user, g.userRows);
            }
            for (const UserRowText& u : run.settings.rowsEnding) {
                if (u.exclude) {
                    EXPECT_EQ(rowsEndingWith(touch, u.text), 0) << u.text;
                }
            }
        }
    }
}

// Every composition a search listed rings true at its length from its text.
void expectEveryTextRingsBack(Search& run) {
    const auto& found = run.generator.compositions();
    for (std::size_t n = 1; n <= found.size(); ++n) {
        const std::string text = run.generator.compositionText(static_cast<int>(n), kDate);
        RecordingErrorSink sink;
        RingSession session(tables(), sink, run.clock, run.pump);
        Settings options;
        ASSERT_TRUE(session.go(text, options).rung)
            << (sink.shown.empty() ? "" : sink.shown.front().message) << "\n"
            << text;
        EXPECT_TRUE(session.touch().touchTrue) << text;
        EXPECT_EQ(session.touch().rowCount, found[n - 1].length) << text;
    }
}

// The leads with the tenors apart in a touch, as the analysis counts them (0 when it has
// no such line).
int analysedSplitLeads(const TouchRecord& touch, const CompositionModel& model) {
    const std::string text = buildAnalysis(touch, model, Settings{}).text;
    const std::size_t at = text.find(" with Split Tenors");
    if (at == std::string::npos) return 0;
    const std::size_t line = text.rfind('\n', at);
    return std::stoi(text.substr(line == std::string::npos ? 0 : line + 1));
}

// A three-part search meets rounds at many of its part ends, too soon to come round there.
// The part ends passed there were left standing, and the search went on as if in a later
// part: it counted no split tenors at the lead ends it rang (33 leads listed where the
// touch has 36) and offered each lead end its earlier first choice alone.
TEST(GeneratorText, SplitTenorsOfEveryPartAfterRoundsAtAPartEnd) {
    Search run("stage = major\nmethod = cambridge\nbob-positions = all\nparts = 3\n"
               "total-length = 1344\nfixed-bells = 1 7 8\nsolutions = 1000\n");
    const auto& found = run.generator.compositions();
    ASSERT_EQ(found.size(), 213u);
    for (std::size_t n = 1; n <= found.size(); ++n) {
        const std::string text = run.generator.compositionText(static_cast<int>(n), kDate);
        SCOPED_TRACE(found[n - 1].listingLine + "\n" + text);
        RecordingErrorSink sink;
        RingSession session(tables(), sink, run.clock, run.pump);
        Settings options;
        ASSERT_TRUE(session.go(text, options).rung);
        EXPECT_TRUE(session.touch().touchTrue);
        EXPECT_EQ(session.touch().rowCount, 1344);
        EXPECT_EQ(analysedSplitLeads(session.touch(), session.model()), found[n - 1].splitLeads);
    }
}

// A composition holds at most 1000 words. The first long touches of Plain Bob Major this
// search meets (33,648 and 33,760 changes) take some 680 words under column headings, but
// over 1,050 written lead end by lead end: so written they could not be rung back, and are
// not listed. The search itself is the same either way, failures and all.
TEST(GeneratorText, TouchesTooLongToWriteAreNotListed) {
    const std::string search = "stage = major\nmethod = plain\nbob-positions = all\n"
                               "single-positions = all\nmin-length = 16000\n"
                               "max-length = 40320\nrotations = no\nstop = failures\n"
                               "failures = 12000\n";
    Search headings(search);
    Search leadEnds(search + "output = all-part-ends\n");
    ASSERT_GE(headings.generator.compositions().size(), 3u);
    EXPECT_LT(leadEnds.generator.compositions().size(), headings.generator.compositions().size());
    EXPECT_EQ(leadEnds.generator.report().failures, headings.generator.report().failures);
    EXPECT_EQ(leadEnds.generator.rowsTried(), headings.generator.rowsTried());
    expectEveryTextRingsBack(headings);
    expectEveryTextRingsBack(leadEnds);
}

// A multi-part touch by half-lead numbers is written as its first part, and the reader counts
// half leads from 1 again at each part end, as at a lead head. Parts of whole leads (112 and
// 128 changes of Plain Bob Major) ring back so; parts that end at a half-lead end (104, 120
// and 136 changes) cannot be written so, and none is listed.
TEST(GeneratorText, HalfLeadPartsEndingInsideALeadAreNotListed) {
    const struct {
        int totalLength;
        bool listed;
    } cases[] = {{224, true}, {256, true}, {208, false}, {240, false}, {272, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.totalLength);
        Search run("stage = major\nmethod = plain\ncalling = half-lead-number\n"
                   "bob-leads = 1 3 5\nsingle-leads = all\nparts = 2\ntotal-length = " +
                   std::to_string(c.totalLength) + "\nsolutions = 5\n");
        EXPECT_EQ(run.generator.report().heading, "Search Complete");
        EXPECT_EQ(run.generator.compositions().empty(), !c.listed);
        expectEveryTextRingsBack(run);
    }
}

TEST(GeneratorText, EveryLeadEndLayout) {
    // Each call on its own line: the call, the lead head after it, the leads since the line
    // before; a blank ends the line.
    Search run("stage = minor\nmethod = plain\nbob-positions = all\nsingle-positions = all\n"
               "output = all-part-ends\nmin-length = 96\nmax-length = 96\nrotations = no\n");
    ASSERT_FALSE(run.generator.compositions().empty());
    EXPECT_EQ(run.generator.compositions()[0].calls, "P-P-P-SIP-BIP-SH");
    EXPECT_EQ(run.generator.compositionText(1, kDate),
              "Plain Minor\r\n"
              "  123456\r\n"
              "s 146235 4 \r\n"
              "- 163524 2 \r\n"
              "s 123456 2 \r\n"
              "\r\n"
              "; 96 Changes 22cru \r\n"
              "; Back Rounds\r\n"
              "; Composition Generated by Tollmarch Version 4.2.1 on 01/02/2024\r\n");
}

TEST(GeneratorText, AnOpeningsOwnCallIsWrittenWithItsLetter) {
    // Erin defines no call y: the opening's first lead end rings one all the same (rounds
    // to 7654321), and the text must make the same call, not a bob, in every layout.
    struct Case {
        const char* settings;
        const char* firstLine; ///< the calling's first line
    };
    const Case cases[] = {
        {"output = all-part-ends\nbob-positions = all\nsingle-positions = W\n",
         "\r\ny 7654321 1 \r\n"},
        {"calling = lead-number\nbob-leads = 1 3 5\nsingle-leads = 3\n", "\r\n  y  -   "},
        {"bob-positions = all\nsingle-positions = W\n", "\r\n    y "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Search run(std::string("source = inherit\nstage = 7\ncomposition = Triples\n"
                               "composition = y erin\nchanges-to-inherit = 2\n"
                               "min-length = 100\nmax-length = 800\nsolutions = 1\n") +
                   c.settings);
        ASSERT_FALSE(run.generator.compositions().empty());
        const std::string text = run.generator.compositionText(1, kDate);
        EXPECT_NE(text.find(c.firstLine), std::string::npos) << text;
    }
}

TEST(GeneratorText, EveryLeadEndLayoutBreaksRunsLongerThanACourse) {
    // The reader counts leads from the row of the line before only up to a course, so a
    // longer run of plain leads before a call is broken by "p" lines; the course is the
    // touch's own (three leads here), and the text says so.
    Search run("stage = minor\nmethod = plain\noutput = all-part-ends\nleads-per-course = 3\n"
               "bob-positions = W H\nsingle-positions = W\nsolutions = 2\nrotations = no\n");
    ASSERT_EQ(run.generator.compositions().size(), 2u);
    EXPECT_EQ(run.generator.compositionText(2, kDate),
              "Plain Minor\r\n"
              "  123456\r\n"
              "p 164523 3 \r\n"
              "- 142356 2 \r\n"
              "p 163542 3 \r\n"
              "- 134256 2 \r\n"
              "p 162534 3 \r\n"
              "- 123456 2 \r\n"
              "\r\n"
              "lpc=3\r\n"
              "; 180 Changes 40cru \r\n"
              "; Back Rounds\r\n"
              "; Composition Generated by Tollmarch Version 4.2.1 on 01/02/2024\r\n");
}

TEST(GeneratorText, ColumnHeadingsCountRepeatedBobs) {
    // Two bobs at In in a row stand in one column as a 2; the part end closes the line.
    Search run("stage = major\nmethod = cambridge\nbob-positions = all\nparts = 3\n"
               "total-length = 1344\nfixed-bells = 1 7 8\nsolutions = 1\n");
    ASSERT_EQ(run.generator.compositions().size(), 1u);
    EXPECT_EQ(run.generator.compositionText(1, kDate),
              "Cambridge Major\r\n"
              "F I H \r\n"
              "  2 \r\n"
              "-   - 12635478\r\n"
              "\r\n"
              "; 1344 Changes 3 Parts 15cru \r\n"
              "; 21 Leads with Split Tenors\r\n"
              "; Composition Generated by Tollmarch Version 4.2.1 on 01/02/2024\r\n");
}

TEST(GeneratorText, ATouchWithoutCallsAndItsListing) {
    Search run("stage = minor\nmethod = plain\nbob-positions = H\nsolutions = 1\n");
    ASSERT_EQ(run.generator.compositions().size(), 1u);
    const GeneratedComposition& c = run.generator.compositions()[0];
    EXPECT_EQ(c.listingLine, "1) 60ch 0cls 16cruB");
    EXPECT_EQ(c.analysisText, "; 60 Changes 16cru \r\n; Back Rounds\r\n");
    EXPECT_EQ(run.generator.compositionText(1, kDate),
              "Plain Minor\r\n"
              "\r\n"
              "; 60 Changes 16cru \r\n"
              "; Back Rounds\r\n"
              "; Composition Generated by Tollmarch Version 4.2.1 on 01/02/2024\r\n");
}

// An inherited composition of which nothing is rung is kept for its stage, methods and
// definitions; the generated calling stands in for its own.
TEST(GeneratorText, AnInheritedCompositionKeptWholeLeavesItsCallingOut) {
    Search plain("source = inherit\ncomposition = Cambridge Major\ncomposition = bob=14\n"
                 "composition = W B H\ncomposition = -   -\ncomposition = - 2\n"
                 "bob-positions = H\nmin-length = 224\nmax-length = 224\nsolutions = 1\n");
    ASSERT_EQ(plain.generator.compositions().size(), 1u);
    EXPECT_EQ(plain.generator.compositionText(1, kDate),
              "Cambridge Major\r\n"
              "bob=14\r\n"
              "; 224 Changes 7cru \r\n"
              "; Composition Generated by Tollmarch Version 4.2.1 on 01/02/2024\r\n");

    // A generator parse reads "Spliced" as a word of no effect, and the method names after
    // it as one method chosen after the other: the search rings the last alone. The editor
    // would read them as splices, so the word does not come along, and the text rings the
    // one method the search rang.
    Search spliced("source = inherit\ncomposition = Major\ncomposition = Spliced\n"
                   "composition = kryptic=x38x14x1258x36x14x58x16x78\n"
                   "composition = cambridge kryptic cambridge kryptic\nsplicing = yes\n"
                   "bob-positions = all\nmin-length = 300\nmax-length = 700\nsolutions = 3\n");
    ASSERT_FALSE(spliced.generator.compositions().empty());
    const std::string text = spliced.generator.compositionText(1, kDate);
    EXPECT_EQ(text.find("Spliced"), std::string::npos) << text;
    RecordingErrorSink sink;
    RingSession session(tables(), sink, spliced.clock, spliced.pump);
    Settings options;
    ASSERT_TRUE(session.go(text, options).rung);
    EXPECT_FALSE(session.model().spliced);
    EXPECT_EQ(session.model().methodTitle, "Kryptic");
    EXPECT_TRUE(session.touch().touchTrue);
    EXPECT_EQ(session.touch().rowCount, spliced.generator.compositions()[0].length);
}

TEST(GeneratorText, AnalysisAndListingOfAMeasuredTouch) {
    Search run("stage = major\nmethod = superlative\nbob-positions = all\nsingle-positions = all\n"
               "rows-ending = 5678 count\nrows-ending = 65 exclude\nrows-beginning = 1x3 count\n"
               "split-leads-limit = 4\ncriterion = increasing-user-rows\nopening-calls = p\n"
               "min-length = 600\nmax-length = 1400\nsolutions = 3\n");
    ASSERT_EQ(run.generator.compositions().size(), 3u);
    const GeneratedComposition& c = run.generator.compositions()[2];
    EXPECT_EQ(c.listingLine, "3) 1314ch 10cls 19cru 36usr QB 4sp");
    EXPECT_EQ(c.analysisText, "; 1314 Changes 19cru \r\n"
                              "; Queens Back Rounds\r\n"
                              ";   9x ????5678\r\n"
                              ";   0x ??????65\r\n"
                              ";  27x 1x3?????\r\n"
                              "\r\n"
                              "; 36 Total User Rows\r\n"
                              "; 4 Leads with Split Tenors\r\n"
                              "; in generated section.\r\n");
}

TEST(GeneratorText, SplicedListingCountsBalanceAndChangesOfMethod) {
    Search run("stage = major\nmethod = cambridge\nbob-positions = all\nsplicing = yes\n"
               "spliced-methods = cambridge, yorkshire\nlock-splices = yes\nmin-length = 400\n"
               "max-length = 1400\nsolutions = 1\n");
    ASSERT_EQ(run.generator.compositions().size(), 1u);
    const GeneratedComposition& c = run.generator.compositions()[0];
    int changes = 0;
    for (std::size_t i = 1; i < c.splices.size(); ++i) changes += c.splices[i] != c.splices[i - 1];
    EXPECT_EQ(c.methodChanges, changes);
    const auto count = [&c](char m) {
        return 32 * static_cast<int>(std::count(c.splices.begin(), c.splices.end(), m));
    };
    EXPECT_EQ(c.balance, std::abs(count('C') - count('Y')));
    EXPECT_NE(
        c.listingLine.find(std::to_string(c.balance) + "bal " + std::to_string(changes) + "com"),
        std::string::npos)
        << c.listingLine;
    EXPECT_NE(c.analysisText.find("; " + std::to_string(changes) + " Changes of Method\r\n"),
              std::string::npos);
    EXPECT_EQ(run.generator.compositionText(1, kDate).rfind("Spliced Surprise Major\r\n", 0), 0u);
}

TEST(GeneratorText, SaveAllWritesEveryCompositionBetweenBars) {
    Search run("stage = minor\nmethod = plain\nbob-positions = B I F W H\nsolutions = 3\n");
    ASSERT_EQ(run.generator.compositions().size(), 3u);
    std::string expected =
        "Compositions Generated by Tollmarch Version 4.2.1 on 01/02/2024\r\n\r\n";
    for (int n = 1; n <= 3; ++n)
        expected += "====================Composition " + std::to_string(n) +
                    "====================\r\n" + run.generator.compositionText(n, kDate) + "\r\n";
    expected += "====================End of Compositions====================\r\n\r\n";
    EXPECT_EQ(run.generator.saveAllText(kDate), expected);

    const auto path = std::filesystem::temp_directory_path() / "tollmarch-generator-save-all.txt";
    std::string error;
    ASSERT_TRUE(run.generator.saveAll(path, kDate, error)) << error;
    const auto bytes = readWholeFile(path, error);
    std::filesystem::remove(path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, utf8ToWindows1252(expected));
    // A folder that does not exist is reported, not thrown.
    EXPECT_FALSE(run.generator.saveAll("/nonexistent-folder/x/all.txt", kDate, error));
    EXPECT_NE(error.find("nonexistent-folder"), std::string::npos);
}

TEST(GeneratorText, SettingsLinesTheTouchNeeds) {
    {
        Search run("stage = minor\nmethod = plain\nbob-positions = all\nleads-per-course = 4\n"
                   "starting-change = 213456\nsolutions = 1\n");
        ASSERT_EQ(run.generator.compositions().size(), 1u);
        const std::string text = run.generator.compositionText(1, kDate);
        EXPECT_NE(text.find("\r\nlpc=4\r\n"), std::string::npos);
        EXPECT_NE(text.find("\r\nStartrow=213456\r\n"), std::string::npos);
    }
    {
        Search run("stage = triples\nmethod = stedman\nstedman-start = 4\nbob-positions = all\n"
                   "single-positions = all\nsolutions = 1\n");
        ASSERT_EQ(run.generator.compositions().size(), 1u);
        EXPECT_NE(run.generator.compositionText(1, kDate).find("\r\nStart 1st row of slow six\r\n"),
                  std::string::npos);
    }
    {
        // A two-part touch whose tenor is not fixed observes the part ends.
        Search run(
            "stage = major\nmethod = cambridge\nbob-positions = all\nsingle-positions = all\n"
            "parts = 2\ntotal-length = 1280\nfixed-bells = 1\nsolutions = 1\n");
        ASSERT_EQ(run.generator.compositions().size(), 1u);
        const std::string text = run.generator.compositionText(1, kDate);
        EXPECT_NE(text.find("\r\nobs=part\r\n"), std::string::npos);
        EXPECT_NE(text.find("; 1280 Changes 2 Parts "), std::string::npos);
    }
}

} // namespace
} // namespace tollmarch
