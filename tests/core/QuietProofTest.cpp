// The proof made while the user types: the status text for a true, a false and a faulty
// composition, the word a parse stopped at (the Go reports the same), and the option that
// switches it.
#include "ringing/QuietProof.h"
#include "TestTables.h"
#include "core/SettingsFields.h"
#include "ringing/GoCommand.h"

#include <gtest/gtest.h>

namespace tollmarch {
namespace {

std::string manyRemarkWords() {
    std::string text = "Minor\nPlain Bob\n;";
    for (int k = 0; k < 1001; ++k) text += " w";
    return text;
}

TEST(QuietProof, StatusOfATrueAndAFalseTouch) {
    const Settings settings;
    const auto check = [&](const char* text, bool touchTrue, int length, const char* status) {
        SCOPED_TRACE(text);
        SteppingClock clock;
        const QuietProof proof = proveQuietly(text, tables(), settings, clock);
        EXPECT_TRUE(proof.rung);
        EXPECT_EQ(proof.touchTrue, touchTrue);
        EXPECT_EQ(proof.touchLength, length);
        EXPECT_EQ(proof.statusText, status);
        EXPECT_FALSE(proof.stoppedAt.valid());
    };
    check("Major\nCambridge\n", true, 224, "True Touch 224 Changes. Checked in 2.3125 Secs");
    check("Minor\nPlain Bob\nmaxchanges=130 finishrow=213465\n", false, 130,
          "False Touch 130 Changes. Checked in 2.3125 Secs");
}

TEST(QuietProof, FaultyTextGivesItsFirstMessageAndWhereItStopped) {
    struct Case {
        const char* name;
        std::string text;
        std::string message; ///< ending in a space: the message begins so
        WordPosition stoppedAt;
    };
    const Case cases[] = {
        {"unknown word",
         "Minor\nPlain Bob\n- wibble -\n",
         "wibble has not been recognised",
         {3, 3, 6}},
        // Runs of spaces count as columns.
        {"after spaces", "Major\n  Cambridge  zork", "zork has not been recognised", {2, 14, 4}},
        // Columns and lengths are bytes of UTF-8: "½" is two.
        {"wide character",
         "Minor\nPlain Bob\n\xC2\xBD wibble",
         "\xC2\xBD has not been recognised",
         {3, 1, 2}},
        {"row definition",
         "Major\nfinishrow=12345x78\nCambridge\n",
         "Illegal Bell Number in Finishing Row Definition",
         {2, 1, 18}},
        {"method before the stage",
         "test=x.38.x.14\nMajor\n",
         "Number of Bells Ringing Must be Defined before Method Definition",
         {1, 1, 14}},
        // A limit: its two lines read as one, and the word that broke it is known.
        {"too many words", manyRemarkWords(), "Too many words in composition ", {3, 1995, 1}},
        // The ring refuses: there is no word to show.
        {"no method", "Minor\n", "No Method Defined", {}},
        {"empty", "", "No Composition to Ring", {}},
    };
    const Settings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppingClock clock;
        const QuietProof proof = proveQuietly(c.text, tables(), settings, clock);
        EXPECT_FALSE(proof.rung);
        EXPECT_EQ(proof.touchLength, 0);
        if (c.message.back() == ' ')
            EXPECT_EQ(proof.statusText.substr(0, c.message.size()), c.message) << proof.statusText;
        else
            EXPECT_EQ(proof.statusText, c.message);
        EXPECT_EQ(proof.statusText.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(proof.stoppedAt, c.stoppedAt);
    }
}

TEST(QuietProof, LeavesTheGoSessionAlone) {
    RecordingErrorSink sink;
    SteppingClock clock;
    NullEventPump pump;
    Settings settings;
    RingSession session(tables(), sink, clock, pump);
    ASSERT_TRUE(session.go("Major\nCambridge\n", settings).rung);
    const std::string analysis = session.analysis().text;
    const Settings before = settings;

    EXPECT_TRUE(proveQuietly("Minor\nPlain Bob\n", tables(), settings, clock).rung);
    EXPECT_FALSE(proveQuietly("Minor\nwibble\n", tables(), settings, clock).rung);

    EXPECT_EQ(session.touch().touchLength, 224);
    EXPECT_EQ(session.model().stage, 8);
    EXPECT_EQ(session.analysis().text, analysis);
    EXPECT_EQ(settings, before);
    EXPECT_TRUE(sink.shown.empty());
}

TEST(QuietProof, FollowsTheRingingOptions) {
    SteppingClock clock;
    Settings settings;
    settings.MaxLength = 100;
    const QuietProof proof = proveQuietly("Major\nCambridge\n", tables(), settings, clock);
    EXPECT_TRUE(proof.rung);
    EXPECT_EQ(proof.touchLength, 100);
}

TEST(GoCommandStop, ReportsTheWordTheParseStoppedAt) {
    RecordingErrorSink sink;
    SteppingClock clock;
    NullEventPump pump;
    Settings settings;
    RingSession session(tables(), sink, clock, pump);
    EXPECT_EQ(session.go("Minor\nPlain Bob\n- wibble\n", settings).stoppedAt,
              (WordPosition{3, 3, 6}));
    EXPECT_EQ(session.go("Major\nfinishrow=123\nCambridge\n", settings).stoppedAt,
              (WordPosition{2, 1, 13}));
    // A refused ring and a rung touch have none.
    EXPECT_FALSE(session.go("Minor\n", settings).stoppedAt.valid());
    EXPECT_FALSE(session.go("Minor\nPlain Bob\n", settings).stoppedAt.valid());
}

TEST(ProveAsYouTypeOption, OnByDefaultAndSetByName) {
    Settings settings;
    EXPECT_TRUE(settings.ProveAsYouType);
    std::string error;
    ASSERT_TRUE(setSettingsField(settings, "ProveAsYouType=false", error)) << error;
    EXPECT_FALSE(settings.ProveAsYouType);
    ASSERT_TRUE(setSettingsField(settings, "ProveAsYouType=yes", error)) << error;
    EXPECT_TRUE(settings.ProveAsYouType);
}

} // namespace
} // namespace tollmarch
