// Fixed generator searches that both the benchmark and the tests run: the benchmark times
// them, a test pins what each finds, so that a faster search is known to be the same search.
// Rotations are off so that the count is the count of touches the search itself proves.
#pragma once

#include <cstdint>

namespace tollmarch::benchsearch {

struct PinnedSearch {
    const char* name;
    const char* settings;
    // What the search ends with: compositions listed, failures, rows tried, its heading, the
    // lead bodies it began to prove, and the lead ends it tried.
    int compositions;
    std::int64_t failures;
    std::int64_t rowsTried;
    const char* heading;
    std::int64_t leadsTried;
    std::int64_t leadEndsTried;
};

inline constexpr PinnedSearch kPinnedSearches[] = {
    // Every 720 of Plain Bob Minor with bobs and singles at Wrong and Home, until the
    // listing's 1000 places are full.
    {"PlainBobMinor720sWH",
     "stage = 6\nmethod = plain\nbobPositions = W H\nsinglePositions = W H\n"
     "minLength = 720\nmaxLength = 720\nallowRotations = no\nsolutionsWanted = 1000\n",
     1000, 152431, 2667335, "Search Area Full", 208998, 368357},
    // Every 720 of Cambridge Surprise Minor with bobs and singles anywhere: the whole search.
    {"CambridgeMinor720s",
     "stage = 6\nmethod = cambridge\nbobPositions = all\nsinglePositions = all\n"
     "minLength = 720\nmaxLength = 720\nallowRotations = no\nsolutionsWanted = 1000\n",
     400, 184323, 2583744, "Search Complete", 119062, 289509},
    // Quarter peals (1250 to 1440) of Cambridge Surprise Major with bobs and singles, the
    // tenors kept together, until the listing is full.
    {"CambridgeMajorQuarters",
     "stage = 8\nmethod = cambridge\nbobPositions = all\nsinglePositions = all\n"
     "splitLeadLimit = 0\nminLength = 1250\nmaxLength = 1440\nallowRotations = no\n"
     "solutionsWanted = 1000\n",
     1000, 859636, 16401449, "Search Area Full", 685359, 1291194},
    // Peals (5000 to 5200) of Cambridge Surprise Major with bobs only, the tenors together:
    // the first ten.
    {"CambridgeMajorPeals",
     "stage = 8\nmethod = cambridge\nbobPositions = all\nsplitLeadLimit = 0\n"
     "minLength = 5000\nmaxLength = 5200\nallowRotations = no\nsolutionsWanted = 10\n",
     10, 7215346, 261100865, "Search Complete", 9379917, 14513467},
};

} // namespace tollmarch::benchsearch
