/*
 * Checks the titles of three error kinds, and that reporting an error hands the sink one titled
 * message and raises the reporter's abort flag.
 */
#include "ringing/Errors.h"

#include <gtest/gtest.h>

namespace tollmarch {
namespace {

TEST(Errors, EachKindHasItsTitle) {
    EXPECT_EQ(errorTitle(ErrorKind::Generation), "Composition Generation Error");
    EXPECT_EQ(errorTitle(ErrorKind::Ringing), "Ringing Error");
    EXPECT_EQ(errorTitle(ErrorKind::Checking), "Checking Error");
}

TEST(Errors, ShowErrorShowsOneMessageAndSetsTheAbortFlag) {
    for (ErrorKind kind : {ErrorKind::Generation, ErrorKind::Ringing, ErrorKind::Checking}) {
        // Made anew for each kind, since the flag and the recorded messages would carry over.
        RecordingErrorSink sink;
        ErrorReporter reporter(sink);
        EXPECT_FALSE(reporter.abortParse);
        reporter.showError("No Composition to Ring", kind);
        // Stops the test here on an empty list, before shown[0] is read.
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].message, "No Composition to Ring");
        EXPECT_EQ(sink.shown[0].title, errorTitle(kind));
        EXPECT_EQ(sink.shown[0].kind, kind);
        EXPECT_TRUE(reporter.abortParse);
    }
}

} // namespace
} // namespace tollmarch
