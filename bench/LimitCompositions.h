// Compositions of the longest touch, 40320 rows, on every stage: the memory benchmark
// measures them and the limit tests check what each rings. One is true and one false on
// every stage.
//
// The true one is plain changes, the oldest extent there is: the back bell hunts from one
// end of the row to the other, and each time it reaches an end the bells inside it make one
// change of plain changes on one bell fewer, and so on down. On m bells (m at most 8) that
// rings all m! rows and comes round. Written in the composition language it is two methods
// spliced alternately, each a block of m(m - 1) changes in which the two back bells hunt,
// ended by a call that is the next change of plain changes on the m - 2 bells inside them:
// (m - 2)! calls, given by one macro. On 9 bells and more the bells above 8 are covers; on 5
// to 7 bells the extent is rung again and again, as round blocks, until 40320 rows.
//
// The false one is plain hunting, which never reaches a finishing row out of its course and
// so repeats its 2n rows until the 40320th.
#pragma once

#include "core/Stage.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace tollmarch::limits {

inline constexpr int kLongestTouch = 40320;

inline int factorial(int n) {
    int f = 1;
    for (int k = 2; k <= n; ++k) f *= k;
    return f;
}

/// Plain changes on m bells: the place of the first bell of the pair that swaps, for every
/// change of the extent (m! changes, the last returning to rounds).
inline std::vector<int> plainChangeSwaps(int m) {
    std::vector<int> row(static_cast<std::size_t>(m));
    std::iota(row.begin(), row.end(), 1);
    std::vector<int> direction(static_cast<std::size_t>(m + 1), -1);
    std::vector<int> swaps;
    for (;;) {
        // The largest bell that can move in its direction past a smaller one moves.
        int bell = -1, at = -1;
        for (int i = 0; i < m; ++i) {
            const int b = row[static_cast<std::size_t>(i)];
            const int to = i + direction[static_cast<std::size_t>(b)];
            if (to >= 0 && to < m && row[static_cast<std::size_t>(to)] < b && b > bell) {
                bell = b;
                at = i;
            }
        }
        if (bell < 0) break;
        const int to = at + direction[static_cast<std::size_t>(bell)];
        swaps.push_back(std::min(at, to) + 1);
        std::swap(row[static_cast<std::size_t>(at)], row[static_cast<std::size_t>(to)]);
        for (int b = bell + 1; b <= m; ++b)
            direction[static_cast<std::size_t>(b)] = -direction[static_cast<std::size_t>(b)];
    }
    swaps.push_back(1); // the last row is 2134...: one more change brings it round
    return swaps;
}

/// The places of a change on `stage` bells that swaps the pair at `swap` and makes every
/// other place.
inline std::string swapChange(int stage, int swap) {
    const std::string_view alphabet = bellAlphabet(stage);
    std::string places;
    for (int p = 1; p <= stage; ++p)
        if (p != swap && p != swap + 1) places += alphabet[static_cast<std::size_t>(p - 1)];
    return places;
}

/// Round blocks that make the plain changes of a small stage 40320 rows long (0 from 8 up).
inline int plainChangesRoundBlocks(int stage) {
    return stage >= 8 ? 0 : kLongestTouch / factorial(stage);
}

/// Plain changes on `stage` bells (covers above 8), 40320 rows with the round blocks of
/// plainChangesRoundBlocks given in the options.
inline std::string plainChangesComposition(int stage) {
    const int m = std::min(stage, 8);
    const std::vector<int> swaps = plainChangeSwaps(m);
    const int lead = m * (m - 1);
    const int leads = static_cast<int>(swaps.size()) / lead;

    // The two blocks alternate; each has its own calls, one per pair that swaps at its end.
    static constexpr const char* kLetters = "bsewxyz";
    static constexpr const char* kCallKeys[] = {"bob", "single", "extreme", "wlh",
                                                "xlh", "ylh",    "zlh"};
    std::set<int> ends[2];
    for (int j = 0; j < leads; ++j)
        ends[j % 2].insert(swaps[static_cast<std::size_t>((j + 1) * lead - 1)]);

    std::string text = std::string(stageName(stage)) + "\r\nspliced repeat maxchanges=40320\r\n";
    for (int block = 0; block < 2; ++block) {
        text += block == 0 ? "plaina(P)=+" : "plainb(Q)=+";
        for (int c = 0; c < lead - 1; ++c) {
            if (c > 0) text += '.';
            text += swapChange(stage, swaps[static_cast<std::size_t>(block * lead + c)]);
        }
        int letter = 0;
        for (const int swap : ends[block])
            text += std::string(" ") + kCallKeys[letter++] + "=" + swapChange(stage, swap);
        text += "\r\n";
    }
    std::string macro = "K=";
    for (int j = 0; j < leads; ++j) {
        const std::set<int>& e = ends[j % 2];
        const int swap = swaps[static_cast<std::size_t>((j + 1) * lead - 1)];
        macro += kLetters[std::distance(e.begin(), e.find(swap))];
    }
    text += macro + "\r\nPQ\r\nK\r\n";
    return text;
}

/// Plain hunting on `stage` bells with a finishing row it never reaches: 40320 rows, every
/// row of its course rung again and again.
inline std::string plainHuntComposition(int stage) {
    const std::string_view alphabet = bellAlphabet(stage);
    const std::string back(1, alphabet[static_cast<std::size_t>(stage - 1)]);
    // Even stages cross and make the lead and the back; odd ones make the back, then the lead.
    const std::string first = stage % 2 == 0 ? "x" : back;
    const std::string second = stage % 2 == 0 ? "1" + back : "1";
    std::string finish = rounds(stage);
    std::swap(finish[0], finish[1]);
    return std::string(stageName(stage)) + "\r\nhunt=+" + first + " plh=" + second +
           "\r\nfinishrow=" + finish + " maxchanges=40320\r\n";
}

} // namespace tollmarch::limits
