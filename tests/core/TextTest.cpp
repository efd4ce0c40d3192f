// Reading text files: UTF-8 is kept, anything else is read as Windows-1252 (the program's
// files and those of older ringing programs), and a UTF-8 byte-order mark is not text.
#include "core/Text.h"
#include "core/MethodLibrary.h"

#include <gtest/gtest.h>

namespace tollmarch {
namespace {

TEST(TextFiles, DecodeAsUtf8OrWindows1252WithoutAByteOrderMark) {
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"plain ASCII", "Cambridge Major\r\n", "Cambridge Major\r\n"},
        {"UTF-8 kept", "St Mary\xE2\x80\x99s", "St Mary\xE2\x80\x99s"},
        {"Windows-1252 read",
         "St Mary\x92s \xA3"
         "5",
         "St Mary\xE2\x80\x99s \xC2\xA3"
         "5"},
        {"byte-order mark dropped", "\xEF\xBB\xBFPlain Minor\r\n", "Plain Minor\r\n"},
        {"only a byte-order mark", "\xEF\xBB\xBF", ""},
        {"a mark inside the text stays", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeTextFile(c.bytes), c.text) << c.name;
}

TEST(TextFiles, ALibraryFileSavedWithAByteOrderMarkReadsAsALibrary) {
    const LibraryLoad load = readLibraryText(
        "\xEF\xBB\xBF*** Surprise Major\r\nCambridge b x38x14x1258x36x14x58x16x78\r\n", "S8");
    EXPECT_TRUE(load.isLibrary);
    EXPECT_TRUE(load.messages.empty());
    ASSERT_EQ(load.entries.size(), 1u);
}

} // namespace
} // namespace tollmarch
