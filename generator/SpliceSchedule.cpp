/*
 * Builds each lead's list of methods by walking the leads once, carrying the current block and a
 * rotating start entry from lead to lead.
 */
#include "generator/SpliceSchedule.h"

#include <algorithm>

namespace tollmarch {

std::vector<std::vector<int>> spliceSchedule(const std::array<std::vector<int>, 6>& blocks,
                                             int changeMethodEvery, int changeBlockEvery,
                                             int leads) {
    std::vector<std::vector<int>> schedule(static_cast<std::size_t>(std::max(leads, 0)) + 1);
    int inPlay = 0;
    while (inPlay < 6 && !blocks[static_cast<std::size_t>(inPlay)].empty()) ++inPlay;
    // Past this point every block used has at least one entry, so the remainders by n below never
    // divide by zero.
    if (inPlay == 0) return schedule;
    changeMethodEvery = std::max(changeMethodEvery, 1);
    changeBlockEvery = std::max(changeBlockEvery, 1);

    int block = 0; // the current block
    int start = 1; // the block entry the preferred method is taken from (1-based)
    int leadsInBlock = 0;
    int blockRounds = 0;
    for (int lead = 1; lead <= leads; ++lead) {
        const std::vector<int>& entries = blocks[static_cast<std::size_t>(block)];
        const int n = static_cast<int>(entries.size());
        std::vector<int>& offered = schedule[static_cast<std::size_t>(lead)];
        for (int i = 0; i < n && offered.size() < 12; ++i) {
            // With entries 4, 7, 9 and start 2, the order offered is 7, 9, 4.
            const int method = entries[static_cast<std::size_t>((start - 1 + i) % n)];
            if (std::find(offered.begin(), offered.end(), method) == offered.end())
                offered.push_back(method);
        }
        // Counted over all leads, not from the block's first, so a new block's first step may come
        // early.
        if (lead % changeMethodEvery == 0) start = start % n + 1;
        ++leadsInBlock;
        // A round is n leads, whatever changeMethodEvery is.
        if (inPlay > 1 && leadsInBlock % n == 0) {
            ++blockRounds;
            if (blockRounds % changeBlockEvery == 0) {
                start = 1;
                block = block + 1 < inPlay ? block + 1 : 0;
                // Blocks may differ in size, so the count restarts.
                leadsInBlock = 0;
            }
        }
    }
    return schedule;
}

} // namespace tollmarch
