// A fresh composition model and parser for every test, with the lists and messages it leaves.
#pragma once

#include "core/PermutationTables.h"
#include "core/Settings.h"
#include "language/CompositionModel.h"
#include "language/Parser.h"
#include "ringing/Errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tollmarch {

inline const PermutationTables& parserTestTables() {
    static const PermutationTables t = PermutationTables::computed();
    return t;
}

/// Remembers what a generator parse told the generator.
struct RecordingParseHooks : GeneratorParseHooks {
    std::vector<int> methodCopies;
    std::vector<int> stages;
    std::vector<std::string> startingRows;
    int snapStarts = 0;
    int stedmanSelections = 0;
    void takeMethodCopy(int record) override { methodCopies.push_back(record); }
    void stageChosen(int stage) override { stages.push_back(stage); }
    void offerStartingRow(std::string_view row) override { startingRows.emplace_back(row); }
    void snapStart() override { ++snapStarts; }
    void stedmanSelected() override { ++stedmanSelections; }
};

class ParserFixture : public ::testing::Test {
protected:
    // The model is large (201 method records of 441 changes); it lives on the heap.
    std::unique_ptr<CompositionModel> modelOwner = std::make_unique<CompositionModel>();
    CompositionModel& model = *modelOwner;
    Settings settings;
    RecordingErrorSink sink;
    ErrorReporter errors{sink};
    RecordingParseHooks hooks;
    Parser parser{model, parserTestTables(), settings, errors, &hooks};

    /// Parses lines joined with CR LF.
    void parseLines(std::initializer_list<std::string_view> lines) {
        std::string text;
        bool first = true;
        for (const auto line : lines) {
            if (!first) text += "\r\n";
            text += line;
            first = false;
        }
        parser.parseComposition(text);
    }

    std::vector<std::string> calls() const { return model.callList.entries(); }
    std::vector<std::string> splices() const { return model.spliceList.entries(); }
    /// Part ends 0 (rounds once a part end has been read) to the last.
    std::vector<std::string> partEnds() const { return model.partEnds.entries(); }

    /// The one message shown, or "" when none was.
    std::string message() const { return sink.shown.empty() ? "" : sink.shown.back().message; }
    /// The first line of the one message shown (a limit message's limit text).
    std::string messageFirstLine() const {
        const std::string m = message();
        return m.substr(0, m.find("\r\n"));
    }
    /// Fails unless the parse ended without a message.
    void expectClean() const {
        EXPECT_TRUE(sink.shown.empty()) << "message: " << message();
        EXPECT_FALSE(errors.abortParse);
    }
    /// The kinds of every word claimed, in order of claiming.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& w : parser.claimedWords()) out.push_back(w.kind);
        return out;
    }
    /// The kind text of the last claim of `word`, or "" when it was not claimed.
    std::string kindOf(std::string_view word) const {
        std::string kind;
        for (const auto& w : parser.claimedWords())
            if (w.word == word) kind = w.kind;
        return kind;
    }
};

/// A line with `word` placed so that it starts at character column `column` after `before`.
inline std::string atColumn(std::string before, int column, std::string_view word) {
    while (static_cast<int>(before.size()) < column - 1) before += ' ';
    return before + std::string(word);
}

} // namespace tollmarch
