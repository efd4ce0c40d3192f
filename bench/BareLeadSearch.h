// A bare lead-by-lead search, written apart from the generator for comparison: the kind of
// search that proves a touch lead by lead from tables of which lead heads' leads are false
// against which, with a bit for each lead head in the touch, and nothing counted row by row
// (no rows tried, failures, progress, marks, music or listing). It finds the touches of a
// single method with plain, bob and single lead ends from rounds back to rounds, in the
// order the generator tries them (plain, then bob, then single), so that on the same search
// it must find the same touches in the same order, and its leads tried a second are a
// yardstick for the generator's own: the generator does all this and keeps every count.
//
// Rows are arrays of bells; the tables are made from the method's place notation by this
// file alone, without the program's permutation tables or method records.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tollmarch::benchsearch {

struct BareSearchSpec {
    int stage; ///< up to eight
    /// The first half lead as written with a leading "&" (mirrored to make the lead, without
    /// its lead-end change), or the whole body without one.
    const char* body;
    const char* plain;  ///< lead-end changes
    const char* bob;    ///< empty: no bobs
    const char* single; ///< empty: no singles
    int minLength, maxLength;
    bool tenorsTogether; ///< eight bells: every lead head has the 7th and 8th coursing
    int stopAfter;       ///< touches; 0: the whole search
};

class BareLeadSearch {
public:
    using Row = std::array<std::uint8_t, 8>;

    explicit BareLeadSearch(const BareSearchSpec& spec) : spec_(spec), n_(spec.stage) {
        std::vector<std::string> body = expand(spec.body);
        leadLength_ = static_cast<int>(body.size()) + 1;
        const std::array<const char*, 3> ends = {spec.plain, spec.bob, spec.single};
        for (std::size_t c = 0; c < 3; ++c) {
            allowed_[c] = ends[c] && *ends[c];
            if (allowed_[c]) endChange_[c] = ends[c];
        }
        // Every lead head the calls reach from rounds, breadth first.
        Row rounds{};
        for (int i = 0; i < n_; ++i)
            rounds[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        std::map<Row, int> index;
        std::vector<std::vector<Row>> leadRows;    // each lead's rows, from its head
        std::vector<std::array<int, 3>> nextHeads; // by plain, bob, single; -1: none
        heads_.push_back(rounds);
        index[rounds] = 0;
        for (std::size_t h = 0; h < heads_.size(); ++h) {
            std::vector<Row> rows(1, heads_[h]);
            for (const std::string& change : body) rows.push_back(apply(rows.back(), change));
            std::array<int, 3> next{-1, -1, -1};
            for (std::size_t c = 0; c < 3; ++c) {
                if (!allowed_[c]) continue;
                const Row head = apply(rows.back(), endChange_[c]);
                if (spec.tenorsTogether && !together(head)) continue;
                auto [it, added] = index.try_emplace(head, static_cast<int>(heads_.size()));
                if (added) heads_.push_back(head);
                next[c] = it->second;
            }
            nextHeads.push_back(next);
            leadRows.push_back(std::move(rows));
        }
        // Which leads share a row with which, and where a lead holds rounds.
        std::map<Row, std::vector<std::pair<int, int>>> holders; // row: (lead head, place)
        for (int h = 0; h < static_cast<int>(heads_.size()); ++h)
            for (int i = 0; i < leadLength_; ++i)
                holders[leadRows[static_cast<std::size_t>(h)][static_cast<std::size_t>(i)]]
                    .emplace_back(h, i);
        // For each lead head, the lead heads whose leads share a row with its lead, and those
        // that share one with its lead before it comes round.
        std::vector<std::vector<int>> falseWith(heads_.size()), partFalseWith(heads_.size());
        roundsAt_.assign(heads_.size(), 0);
        for (int h = 0; h < static_cast<int>(heads_.size()); ++h) {
            const auto& rows = leadRows[static_cast<std::size_t>(h)];
            for (int i = 1; i < leadLength_; ++i)
                if (rows[static_cast<std::size_t>(i)] == rounds &&
                    roundsAt_[static_cast<std::size_t>(h)] == 0)
                    roundsAt_[static_cast<std::size_t>(h)] = i;
            const int at = roundsAt_[static_cast<std::size_t>(h)];
            for (int i = 0; i < leadLength_; ++i) {
                for (const auto& [g, place] : holders[rows[static_cast<std::size_t>(i)]]) {
                    if (g == h) {
                        if (place != i) throw std::logic_error("the method is false in itself");
                        continue;
                    }
                    falseWith[static_cast<std::size_t>(h)].push_back(g);
                    if (at != 0 && i < at) partFalseWith[static_cast<std::size_t>(h)].push_back(g);
                }
            }
            for (auto* list : {&falseWith[static_cast<std::size_t>(h)],
                               &partFalseWith[static_cast<std::size_t>(h)]}) {
                std::sort(list->begin(), list->end());
                list->erase(std::unique(list->begin(), list->end()), list->end());
            }
        }
        // The lists kept end to end, each ending in a number past the last lead head whose
        // bit is always set, so that reading one needs no count.
        sentinel_ = static_cast<std::uint16_t>(heads_.size());
        for (const auto* lists : {&falseWith, &partFalseWith}) {
            auto& starts = lists == &falseWith ? falseStart_ : partFalseStart_;
            for (const std::vector<int>& list : *lists) {
                starts.push_back(static_cast<std::uint32_t>(pool_.size()));
                for (const int g : list) pool_.push_back(static_cast<std::uint16_t>(g));
                pool_.push_back(sentinel_);
            }
        }
        for (const auto& next : nextHeads)
            flatNext_.insert(flatNext_.end(), next.begin(), next.end());
        used_.assign(heads_.size() / 64 + 1, 0);
    }

    int leadHeads() const { return static_cast<int>(heads_.size()); }
    int leadLength() const { return leadLength_; }

    struct Result {
        std::vector<int> lengths; ///< of the touches found, in the order found
        std::int64_t leadEndsTried = 0;
        std::int64_t leadsProved = 0;
    };

    /// The search, depth first: at each lead end plain, then bob, then single.
    Result run() {
        Result result;
        std::fill(used_.begin(), used_.end(), 0);
        set(sentinel_);
        struct Frame {
            int head;
            int choice;
        };
        const int L = leadLength_;
        std::vector<Frame> stack(static_cast<std::size_t>(spec_.maxLength / L + 2));
        int d = 0;
        stack[0] = {0, 0};
        set(0);
        const auto record = [&](int length) {
            result.lengths.push_back(length);
            return spec_.stopAfter > 0 &&
                   static_cast<int>(result.lengths.size()) >= spec_.stopAfter;
        };
        while (d >= 0) {
            Frame& f = stack[static_cast<std::size_t>(d)];
            if (f.choice == 3) {
                clear(f.head);
                --d;
                continue;
            }
            const auto c = static_cast<std::size_t>(f.choice++);
            if (!allowed_[c]) continue;
            ++result.leadEndsTried;
            const int n = flatNext_[3 * static_cast<std::size_t>(f.head) + c];
            const int length = (d + 1) * L; // rows rung once this lead end's row is
            if (n < 0 || length > spec_.maxLength) continue;
            if (n == 0) { // back at rounds
                if (length >= spec_.minLength && record(length)) break;
                continue;
            }
            if (isSet(n)) continue;
            ++result.leadsProved;
            if (const int at = roundsAt_[static_cast<std::size_t>(n)]; at != 0) {
                // Rounds inside the lead: the touch comes round there if it is true so far.
                const int reached = length + at;
                if (reached >= spec_.minLength && reached <= spec_.maxLength &&
                    !meetsTouch(partFalseStart_[static_cast<std::size_t>(n)]) && record(reached))
                    break;
                continue;
            }
            if (length + L - 1 > spec_.maxLength) continue; // rows beyond the length limit
            if (meetsTouch(falseStart_[static_cast<std::size_t>(n)])) continue;
            set(n);
            stack[static_cast<std::size_t>(++d)] = {n, 0};
        }
        return result;
    }

private:
    bool isSet(int h) const { return (used_[static_cast<std::size_t>(h >> 6)] >> (h & 63)) & 1U; }
    void set(int h) { used_[static_cast<std::size_t>(h >> 6)] |= std::uint64_t{1} << (h & 63); }
    void clear(int h) {
        used_[static_cast<std::size_t>(h >> 6)] &= ~(std::uint64_t{1} << (h & 63));
    }
    // Whether the list from `start` names a lead in the touch before its closing sentinel.
    bool meetsTouch(std::uint32_t start) const {
        const std::uint16_t* g = pool_.data() + start;
        while (!isSet(*g)) ++g;
        return *g != sentinel_;
    }

    // Place notation up to eight bells: "x" or "-" for the cross change, places as digits,
    // "." between changes; "&" mirrors the half lead about its last change.
    std::vector<std::string> expand(std::string_view text) const {
        const bool mirrored = !text.empty() && text.front() == '&';
        if (mirrored) text.remove_prefix(1);
        std::vector<std::string> changes;
        std::string places;
        for (const char ch : text) {
            if (ch == 'x' || ch == '-') {
                if (!places.empty()) changes.push_back(places);
                places.clear();
                changes.emplace_back("x");
            } else if (ch == '.') {
                if (!places.empty()) changes.push_back(places);
                places.clear();
            } else {
                places += ch;
            }
        }
        if (!places.empty()) changes.push_back(places);
        if (mirrored) {
            const std::vector<std::string> half = changes;
            for (auto it = half.rbegin() + 1; it != half.rend(); ++it) changes.push_back(*it);
        }
        return changes;
    }

    Row apply(const Row& row, std::string_view change) const {
        std::array<bool, 8> made{};
        if (change != "x")
            for (const char ch : change) {
                if (ch < '1' || ch >= '1' + n_) throw std::logic_error("not a place on this stage");
                made[static_cast<std::size_t>(ch - '1')] = true;
            }
        Row out = row;
        for (int i = 0; i < n_; ++i) {
            if (made[static_cast<std::size_t>(i)]) continue;
            if (i + 1 >= n_ || made[static_cast<std::size_t>(i + 1)])
                throw std::logic_error("not a change on this stage");
            std::swap(out[static_cast<std::size_t>(i)], out[static_cast<std::size_t>(i + 1)]);
            ++i;
        }
        return out;
    }

    // The 7th and 8th (bells 6 and 7 counted from 0) coursing at a lead head: the 8th in the
    // place after the 7th's in the coursing order 2 3 5 7 8 6 4.
    static bool together(const Row& row) {
        static constexpr std::array<int, 7> kCoursing = {1, 2, 4, 6, 7, 5, 3};
        int p7 = 0, p8 = 0;
        for (int i = 0; i < 8; ++i) {
            if (row[static_cast<std::size_t>(i)] == 6) p7 = i;
            if (row[static_cast<std::size_t>(i)] == 7) p8 = i;
        }
        for (std::size_t k = 0; k < kCoursing.size(); ++k)
            if (kCoursing[k] == p7) return kCoursing[(k + 1) % kCoursing.size()] == p8;
        return false;
    }

    BareSearchSpec spec_;
    int n_;
    int leadLength_ = 0;
    std::array<bool, 3> allowed_{};
    std::array<std::string, 3> endChange_;
    std::vector<Row> heads_;
    std::vector<std::uint32_t> falseStart_, partFalseStart_;
    std::vector<std::uint16_t> pool_;
    std::uint16_t sentinel_ = 0;
    std::vector<int> flatNext_;
    std::vector<int> roundsAt_;
    std::vector<std::uint64_t> used_;
};

/// The pinned searches that this search can make as well: the same method, calls, lengths
/// and stopping point (rotations are off in them, so the generator lists what it proves).
struct BarePinnedSearch {
    const char* pinnedName; ///< of the generator's search in kPinnedSearches
    BareSearchSpec spec;
};
inline constexpr BarePinnedSearch kBareSearches[] = {
    {"CambridgeMinor720s", {6, "&-36-14-12-36-14-56", "12", "14", "1234", 720, 720, false, 1000}},
    {"CambridgeMajorQuarters",
     {8, "&-38-14-1258-36-14-58-16-78", "12", "14", "1234", 1250, 1440, true, 1000}},
    {"CambridgeMajorPeals",
     {8, "&-38-14-1258-36-14-58-16-78", "12", "14", "", 5000, 5200, true, 10}},
};

} // namespace tollmarch::benchsearch
