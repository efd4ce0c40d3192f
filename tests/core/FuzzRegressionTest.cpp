// Every input that once crashed, hung or upset a sanitizer in a fuzz target is kept under
// tests/fuzz/regressions/<target>/ and replayed here through the target's own body, so a
// fault the fuzzer found stays mended. The sanitizer build runs these too.
#include "tests/fuzz/FuzzEntries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace tollmarch {
namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(TOLLMARCH_SOURCE_DIR) / "tests" / "fuzz" / "regressions";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::map<std::string, std::function<void(std::string_view)>>& targets() {
    static const std::map<std::string, std::function<void(std::string_view)>> t = {
        {"fuzz_compose", fuzz::ringComposition},
        {"fuzz_help", fuzz::renderHelpFile},
        {"fuzz_generator_settings", fuzz::readGeneratorSettingsFile},
#ifdef TOLLMARCH_FUZZ_HAS_LIBRARY
        {"fuzz_library", fuzz::loadLibrary},
#endif
    };
    return t;
}

TEST(FuzzRegression, EveryKeptInputRunsCleanThroughItsTarget) {
    int replayed = 0;
    for (const auto& [name, body] : targets()) {
        const fs::path folder = kRegressions / name;
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().filename().string().starts_with("."))
                continue;
            SCOPED_TRACE(name + ": " + entry.path().filename().string());
            const std::string bytes = readBytes(entry.path());
            EXPECT_NO_THROW(body(bytes));
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0) << "no inputs under " << kRegressions;
}

// A folder of inputs for a target that does not exist would be replayed by nothing.
TEST(FuzzRegression, EveryFolderNamesATarget) {
    if (!fs::is_directory(kRegressions)) return;
    for (const auto& entry : fs::directory_iterator(kRegressions)) {
        if (entry.is_directory()) {
            EXPECT_TRUE(targets().contains(entry.path().filename().string())) << entry.path();
        }
    }
}

// The bodies' own checks: what each says of ordinary files, so that a check that could never
// pass (and would make every fuzz run fail) is caught here first.
TEST(FuzzRegression, TheProgramsOwnFilesPassEveryCheck) {
    const fs::path source(TOLLMARCH_SOURCE_DIR);
    EXPECT_NO_THROW(
        fuzz::ringComposition(readBytes(source / "examples" / "plain-bob-minor-twice-false.txt")));
    EXPECT_NO_THROW(
        fuzz::ringComposition(readBytes(source / "examples" / "stedman-triples-plain-course.txt")));
    EXPECT_NO_THROW(fuzz::renderHelpFile(readBytes(source / "help" / "help0.txt")));
    EXPECT_NO_THROW(fuzz::readGeneratorSettingsFile(
        readBytes(source / "examples" / "generator" / "plain-bob-minor-720.txt")));
#ifdef TOLLMARCH_FUZZ_HAS_LIBRARY
    EXPECT_NO_THROW(fuzz::loadLibrary(readBytes(source / "library" / "S8")));
#endif
}

} // namespace
} // namespace tollmarch
