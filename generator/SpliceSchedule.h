// The splice schedule: which methods the search tries, in which order, at every lead.
//
// The user picks up to ten methods and may arrange them in up to six blocks. Within a block
// the preferred method moves on every `changeMethodEvery` leads (the block's methods are
// offered in the block's order, rotated to start at the preferred one); after a block has
// been gone through `changeBlockEvery` times the next block takes over.
#pragma once

#include <array>
#include <vector>

namespace tollmarch {

/// The methods offered at leads 1..`leads` (element 0 is empty), each list without repeats
/// and at most 12 long. `blocks` hold method numbers; block 1 stands for the selected list
/// when the user made no blocks. The blocks in play are those before the first empty one.
std::vector<std::vector<int>> spliceSchedule(const std::array<std::vector<int>, 6>& blocks,
                                             int changeMethodEvery, int changeBlockEvery,
                                             int leads);

} // namespace tollmarch
