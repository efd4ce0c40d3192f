// The bodies of the fuzz targets. Each libFuzzer program in this folder hands its bytes to
// one of these functions, and the regression test (tests/core/FuzzRegressionTest.cpp)
// replays every input that once broke the program through the same function, so the two
// always run the same code.
//
// A body does with the bytes what the program does with such a file or paste, then checks
// what must hold whatever the bytes were. A check that fails throws FuzzCheckFailed: libFuzzer
// reports the escaping exception as a crash, the regression test as a failure. Crashes,
// sanitizer reports and hangs need no check of their own.
#pragma once

#include "analysis/Analysis.h"
#include "core/HelpMarkup.h"
#include "core/PermutationTables.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "generator/Generator.h"
#include "generator/GeneratorSettings.h"
#include "language/CompositionModel.h"
#include "output/BlueLineLayout.h"
#include "output/OutputText.h"
#include "ringing/Errors.h"
#include "ringing/GoCommand.h"
#include "ringing/TouchRecord.h"
#include "tests/FixedClock.h"

#if __has_include("core/MethodLibrary.h")
#include "core/MethodLibrary.h"
#define TOLLMARCH_FUZZ_HAS_LIBRARY 1
#endif

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tollmarch::fuzz {

class FuzzCheckFailed : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

inline void check(bool holds, const char* what) {
    if (!holds) throw FuzzCheckFailed(what);
}

/// The permutation tables, computed once per process and shared read-only.
inline const PermutationTables& sharedTables() {
    static const PermutationTables tables = PermutationTables::computed();
    return tables;
}

// --- A composition: parse, ring, analyse, lay out, write the output file ---------------------

/// Everything a touch must be, however strange the composition that made it.
inline void checkTouch(const TouchRecord& t) {
    check(t.stage >= kMinStage && t.stage <= kMaxStage, "stage within 5 to 30");
    check(t.rowCount >= 0 && t.rowCount <= kMaxRows, "at most 40320 rows");
    check(t.rowData.size() ==
              static_cast<std::size_t>(t.rowCount + 1) * static_cast<std::size_t>(t.stage),
          "one row of bells for every row rung and the start row");
    check(t.falseMark.size() >= static_cast<std::size_t>(t.rowCount + 1), "a false mark per row");
    check(t.touchTrue == (t.falseRowCount == 0), "a touch is true exactly when no row is false");
    check(t.callNotes.count() <= kMaxNotes && t.partEndNotes.count() <= kMaxNotes &&
              t.spliceNotes.count() <= kMaxNotes && t.insertionNotes.count() <= kMaxNotes,
          "at most 5041 notes of each kind");
    check(t.leadEndRows.size() <= static_cast<std::size_t>(kMaxRows), "at most 40320 lead ends");
    // Every row is a permutation of the start row's bells.
    std::string start(t.row(0));
    std::sort(start.begin(), start.end());
    check(std::adjacent_find(start.begin(), start.end()) == start.end(),
          "no bell twice in the start row");
    std::string row;
    for (int i = 1; i <= t.rowCount; ++i) {
        row.assign(t.row(i));
        std::sort(row.begin(), row.end());
        check(row == start, "every row holds the bells of the start row");
    }
}

inline void ringComposition(std::string_view bytes) {
    // A composition file is read as the editor reads it; a paste arrives as UTF-8. The
    // language reader is given the raw bytes, the worst it can be handed.
    (void)decodeTextFile(bytes);

    RecordingErrorSink sink;
    FixedClock clock;
    NullEventPump pump;
    Settings settings;
    RingSession session(sharedTables(), sink, clock, pump);
    const RingSession::Result result = session.go(bytes, settings);
    check(sink.shown.size() <= 1, "at most one message");
    check(result.rung == sink.shown.empty(), "rung exactly when no message was shown");
    if (!result.rung) return;

    const TouchRecord& touch = session.touch();
    checkTouch(touch);

    // What the windows do with a rung touch: the output file and the blue line.
    const std::string file = outputText(touch, session.model(), settings, bytes,
                                        session.analysis().text, clock.shortDate());
    check(!file.empty(), "an output file for every rung touch");
    const NominalTextMeasure measure;
    for (const bool notesOnly : {false, true}) {
        Settings view = settings;
        if (notesOnly) view.ShowBellNumbers = false;
        const BlueLineSurface surface{DrawTarget::Screen, 9000, 6000, {}, touch.rowCount / 2};
        (void)layoutBlueLine(touch, session.model(), view, surface, measure);
    }

    // The same text rings the same touch again: nothing of one ring carries into the next.
    const std::string rows = touch.rowData;
    const int falseRows = touch.falseRowCount;
    const int notes = touch.noteTotal();
    const RingSession::Result again = session.go(bytes, settings);
    check(again.rung, "a composition that rang once rings again");
    check(session.touch().rowData == rows && session.touch().falseRowCount == falseRows &&
              session.touch().noteTotal() == notes,
          "the same composition rings the same touch twice");
}

// --- A help file: find, lay out and follow the pages ------------------------------------------

/// Widths in proportion to the characters, and every picture the same size, so that the
/// layout runs through wrapping and pictures whatever the page names.
class FuzzMeasurer final : public TextMeasurer {
public:
    int textWidth(std::string_view text, const HelpFontState& font) const override {
        return clamped(static_cast<long long>(text.size()) * std::max(font.size, 1) * 9);
    }
    int textHeight(const HelpFontState& font) const override {
        return clamped(static_cast<long long>(font.size) * 24);
    }
    std::optional<Size> pictureSize(std::string_view fileName) const override {
        if (fileName.empty()) return std::nullopt;
        return Size{1260, 2250};
    }

private:
    // A real surface measures no text wider or taller than this many twips.
    static int clamped(long long twips) { return static_cast<int>(std::min(twips, 1LL << 24)); }
};

inline void checkHelpLayout(const HelpLayout& layout) {
    for (const HelpLink& link : layout.links)
        check(link.rect.left <= link.rect.right && link.rect.top <= link.rect.bottom,
              "a link's box is a box");
    for (const HelpExample& example : layout.examples)
        check(example.rect.left <= example.rect.right && example.rect.top <= example.rect.bottom,
              "an example's box is a box");
}

inline void renderHelpFile(std::string_view bytes) {
    // Start-up reads a help file line by line and joins the lines without separators.
    std::string joined;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        joined += line;
        start = end + 1;
    }

    // The same text stands for all four files, so that every page number finds a file.
    auto texts = std::make_shared<HelpTexts>();
    for (std::string& t : *texts) t = joined;
    const FuzzMeasurer measurer;

    // The whole text laid out as one page, wide and very narrow.
    for (const int width : {12000, 600}) checkHelpLayout(layoutHelpPage(joined, width, measurer));
    (void)exampleCompositions(joined);
    (void)linkTargets(joined);

    // The viewer opens at the contents and follows links, at most 24 pages, then goes back
    // and forward through its history.
    HelpViewer viewer(texts);
    std::deque<int> toVisit{viewer.page()};
    std::set<int> seen;
    while (!toVisit.empty() && seen.size() < 24) {
        const int page = toVisit.front();
        toVisit.pop_front();
        if (!seen.insert(page).second) continue;
        viewer.showPage(page);
        const HelpLayout layout = viewer.layout(9000, measurer);
        checkHelpLayout(layout);
        (void)viewer.example();
        for (const HelpLink& link : layout.links) toVisit.push_back(link.targetPage);
    }
    for (int k = 0; k < 40 && viewer.back(); ++k) checkHelpLayout(viewer.layout(9000, measurer));
    for (int k = 0; k < 40 && viewer.forward(); ++k) checkHelpLayout(viewer.layout(4000, measurer));
}

// --- A generator settings file: read, write back, and run a search briefly -------------------

/// Lets the search breathe a few times, then asks it to stop, as a user pressing Stop would.
class StoppingPump final : public EventPump {
public:
    void pumpEvents() override {
        if (generator != nullptr && ++pumps >= kPumpsBeforeStop) generator->requestStop();
    }
    static constexpr int kPumpsBeforeStop = 20;
    Generator* generator = nullptr;
    int pumps = 0;
};

/// Stops the search at its first listed composition as well.
class StopAtFirst final : public GeneratorListener {
public:
    void compositionListed(int, const GeneratedComposition&, std::string_view) override {
        if (generator != nullptr) generator->requestStop();
    }
    Generator* generator = nullptr;
};

inline void readGeneratorSettingsFile(std::string_view bytes) {
    GeneratorSettings settings;
    const std::string error = readGeneratorSettings(decodeTextFile(bytes), settings);
    if (!error.empty()) {
        check(settings == GeneratorSettings{}, "a refused file leaves the settings unchanged");
        return;
    }
    check(checkGeneratorSettings(settings).empty(), "an accepted file is within every range");
    GeneratorSettings back;
    check(readGeneratorSettings(writeGeneratorSettings(settings), back).empty() && back == settings,
          "the settings written back read as the same settings");

    // The command line runs a search straight from the file: once proving every lead row by
    // row and once from the lead tables, which must be the same search.
    struct Run {
        RecordingErrorSink sink;
        ErrorReporter errors{sink};
        StoppingPump pump;
        FixedClock clock;
        Generator generator;
        StopAtFirst listener;
        Run(LeadProofs proofs, const GeneratorSettings& settings)
            : generator(sharedTables(), errors, pump, clock) {
            listener.generator = &generator;
            pump.generator = &generator;
            generator.setListener(&listener);
            generator.setLeadProofs(proofs);
            generator.generate(settings);
        }
    };
    const Run rowByRow(LeadProofs::RowByRow, settings);
    const Run tables(LeadProofs::FromTheStart, settings);
    for (const Run* run : {&rowByRow, &tables}) {
        const Generator& generator = run->generator;
        check(!generator.running(), "the run has ended when generate returns");
        check(run->sink.shown.size() <= 1, "at most one message");
        check(generator.report().searched == run->sink.shown.empty(),
              "a run either reports or shows its error");
        const int listed = static_cast<int>(generator.compositions().size());
        check(listed <= kMaxSolutions, "at most 1000 compositions listed");
        if (listed > 0) (void)generator.saveAllText(run->clock.shortDate());
    }
    const Generator& a = rowByRow.generator;
    const Generator& b = tables.generator;
    check(a.failures() == b.failures() && a.rowsTried() == b.rowsTried() &&
              a.leadsTried() == b.leadsTried() && a.leadEndsTried() == b.leadEndsTried() &&
              a.report().heading == b.report().heading,
          "the lead tables search as the row test does");
    check(a.compositions().size() == b.compositions().size(),
          "the lead tables list what the row test lists");
    for (std::size_t i = 0; i < a.compositions().size() && i < b.compositions().size(); ++i)
        check(a.compositions()[i].listingLine == b.compositions()[i].listingLine &&
                  a.compositions()[i].calls == b.compositions()[i].calls,
              "the lead tables list what the row test lists");

    // What Copy to Editor puts in the editor rings the touch that was listed (the first one
    // and any rotations listed with it): true, back at the finishing change, at the length
    // and with the roll-ups its listing gives.
    const std::size_t ringBack = std::min<std::size_t>(b.compositions().size(), 8);
    for (std::size_t i = 0; i < ringBack; ++i) {
        const GeneratedComposition& found = b.compositions()[i];
        const std::string text =
            b.compositionText(static_cast<int>(i) + 1, tables.clock.shortDate());
        RecordingErrorSink sink;
        NullEventPump pump;
        Settings options;
        RingSession session(sharedTables(), sink, tables.clock, pump);
        const RingSession::Result result = session.go(text, options);
        check(result.rung, "a listed composition's text rings");
        const TouchRecord& touch = session.touch();
        checkTouch(touch);
        check(touch.touchTrue && touch.cameRound, "a listed composition rings true");
        check(touch.rowCount == found.length && touch.cruCount == found.crus,
              "a listed composition rings at its length, with its roll-ups");
    }
}

// --- A library file: list its methods and use the first few --------------------------------

#ifdef TOLLMARCH_FUZZ_HAS_LIBRARY
inline void loadLibrary(std::string_view bytes) {
    const LibraryLoad load = readLibraryText(bytes, "library/fuzz");
    check(load.entries.size() <= static_cast<std::size_t>(kLibraryCapacity),
          "at most the library's capacity listed");
    if (!load.isLibrary)
        check(load.entries.empty(), "nothing listed from a file that is no library");
    for (const LibraryEntry& entry : load.entries)
        check(!entry.name.empty(), "every entry is named");
    if (load.entries.empty()) return;

    (void)findLibraryEntry(load.entries, load.entries.back().name.substr(0, 2));
    // Use Method on the first few entries, into an empty editor and into one that holds a
    // composition, on Major and on a user file; what it writes is rung as the user would.
    const std::size_t used = std::min<std::size_t>(load.entries.size(), 3);
    for (std::size_t k = 0; k < used; ++k) {
        const std::string& line = load.entries[k].line;
        (void)splitLibraryLine(line);
        (void)useMethodText("major\r\nplain bob", kUserFileStage, line);
        const std::string text = useMethodText("", 8, line);
        if (text.empty()) continue;
        RecordingErrorSink sink;
        FixedClock clock;
        NullEventPump pump;
        Settings settings;
        RingSession session(sharedTables(), sink, clock, pump);
        const RingSession::Result result = session.go(text, settings);
        check(sink.shown.size() <= 1, "at most one message");
        if (result.rung) checkTouch(session.touch());
    }
}
#endif

} // namespace tollmarch::fuzz
