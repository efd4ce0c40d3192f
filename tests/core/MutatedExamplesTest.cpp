// Compositions from the examples, changed at random (characters dropped, doubled, swapped
// or replaced, lines repeated): every one parses and rings to an end, with at most one
// message and a touch within its limits. Run under the sanitizers this is the guard against
// a composition that crashes or hangs the program.
#include "TestTables.h"
#include "core/PermutationTables.h"
#include "ringing/GoCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace tollmarch {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> exampleTexts() {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(fs::path(TOLLMARCH_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        texts.push_back(s.str());
    }
    return texts;
}

std::string mutate(std::string text, std::mt19937& random) {
    static const std::string kAlphabet = " \r\n-sbp12345678904ETxX.,()[]{}<>|*=%#;abcdefgHWMBI";
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = random() % text.size();
        switch (random() % 5) {
        case 0:
            text.erase(at, 1);
            break;
        case 1:
            text.insert(at, 1, text[at]);
            break;
        case 2:
            text[at] = kAlphabet[random() % kAlphabet.size()];
            break;
        case 3:
            if (at + 1 < text.size()) std::swap(text[at], text[at + 1]);
            break;
        default: {
            // Repeat the line the position falls in.
            const std::size_t start =
                text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
            const std::size_t end = text.find('\n', at);
            const std::string line =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
            text.insert(start, line);
        }
        }
    }
    return text;
}

TEST(MutatedExamples, ParseAndRingToAnEnd) {
    const auto texts = exampleTexts();
    ASSERT_GE(texts.size(), 20u);
    std::mt19937 random(20261212);
    SystemClock clock;
    NullEventPump pump;
    int rung = 0, refused = 0;
    for (const std::string& original : texts) {
        for (int k = 0; k < 60; ++k) {
            const std::string text = mutate(original, random);
            SCOPED_TRACE(text);
            RecordingErrorSink sink;
            Settings settings;
            RingSession session(tables(), sink, clock, pump);
            const auto result = session.go(text, settings);
            EXPECT_LE(sink.shown.size(), 1u);
            if (result.rung) {
                ++rung;
                EXPECT_TRUE(sink.shown.empty());
                EXPECT_LE(session.touch().rowCount, 6000);
                EXPECT_EQ(static_cast<int>(session.touch().rowData.size()),
                          (session.touch().rowCount + 1) * session.touch().stage);
            } else {
                ++refused;
                EXPECT_EQ(sink.shown.size(), 1u);
            }
        }
    }
    // The mutations leave most compositions readable, and break some.
    EXPECT_GT(rung, 100);
    EXPECT_GT(refused, 50);
}

} // namespace
} // namespace tollmarch
