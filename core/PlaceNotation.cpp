/*
 * Translates place notation into stored changes and applies changes to rows. compileNotation()
 * picks one of two encodings by stage: small stages get codes, which are positions in the change
 * tables counted from 1, and larger ones get masks with bit p-1 set for place p. Stored values
 * therefore make sense only together with their stage. Both compilers append through store() at
 * the caller's slot. changeCodeMask() turns a code into a mask, so applyPlaceMask() can serve both
 * encodings.
 */
#include "core/PlaceNotation.h"

#include <utility>

namespace tollmarch {

namespace {

// An entry's position plus one is its code. The order reaches beyond these tables: it fixes the
// layout of the transition files and so their expected fingerprints. The change in which every
// bell stays put is not listed for any stage.
constexpr std::array<std::string_view, 7> kChanges5 = {"1", "3", "5", "123", "125", "145", "345"};
constexpr std::array<std::string_view, 12> kChanges6 = {
    "x", "12", "14", "16", "34", "36", "56", "1234", "1236", "1256", "1456", "3456"};
// 19 entries, not 20: the change 367 has no code on seven bells.
constexpr std::array<std::string_view, 19> kChanges7 = {
    "1",   "3",   "5",   "7",     "123",   "125",   "127",   "145",   "147",  "167",
    "345", "347", "567", "12345", "12347", "12367", "12567", "14567", "34567"};
constexpr std::array<std::string_view, 33> kChanges8 = {
    "x",      "12",     "14",     "16",     "18",     "34",    "36",   "38",   "56",
    "58",     "78",     "1234",   "1236",   "1238",   "1256",  "1258", "1278", "1456",
    "1458",   "1478",   "1678",   "3456",   "3458",   "3478",  "3678", "5678", "123456",
    "123458", "123478", "123678", "125678", "145678", "345678"};

constexpr bool isCross(char c) {
    return c == 'x' || c == '-';
}

// Value of a place digit on the small stages: '1'..'9' give 1..9, anything else 0.
constexpr int digitValue(char c) {
    return (c >= '1' && c <= '9') ? c - '0' : 0;
}

// The slot is the caller's and is not wound back on failure, so after a false result the changes
// already read remain stored.
void store(ChangeArray& changes, int& slot, StoredChange value) {
    changes.at(slot) = value;
    ++slot;
}

// Small stages: each change is matched against the change table, supplying the implied
// place 1 and the implied top place ("4" on six bells is entry "14", "3" is "36").
bool compileByTable(std::string_view text, ChangeArray& changes, int& slot, int stage) {
    const auto table = changeTable(stage);
    const char top = static_cast<char>('0' + stage);
    const std::size_t len = text.size();
    std::size_t i = 0;
    // True while the text read so far ends in a complete change or a separator. It is also the
    // result, so leaving the loop with false reports unreadable text.
    bool flag = false;
    if (len == 0) return false;
    do {
        if (text[i] == '.') {
            flag = true;
            if (++i >= len) break;
        }
        if (isCross(text[i])) {
            store(changes, slot, 1);
            flag = true;
            if (++i >= len) break;
            // A full stop after a cross only separates it from the next change.
            if (text[i] == '.' && ++i >= len) break;
            continue;
        }
        flag = false;
        std::size_t runLength = 0;
        int previous = 0;
        // A run ends where the digits stop rising: "1214" on six bells splits into "12" and "14"
        // by itself, while "12.34" needs its stop because "1234" is a change of its own.
        while (i + runLength < len) {
            const int value = digitValue(text[i + runLength]);
            if (value <= previous) break;
            previous = value;
            ++runLength;
        }
        if (runLength == 0) break;
        const std::string run(text.substr(i, runLength));
        const std::string withLead = "1" + run;
        int found = 0;
        for (int entry = static_cast<int>(table.size()); entry >= 1 && found == 0; --entry) {
            const std::string_view e = table[static_cast<std::size_t>(entry - 1)];
            // For "2" on five bells the spellings tried are "2", "12", "125" and "25"; only "125"
            // is listed, so code 5 is stored.
            if (e == run || e == withLead || e == withLead + top || e == run + top) found = entry;
        }
        if (found == 0) break;
        store(changes, slot, found);
        i += runLength;
        flag = true;
    } while (flag && i < len);
    return flag;
}

// Large stages: places accumulate into a mask; a place not higher than the one before it
// starts a new change. The top place is added when the change's parity needs it.
bool compileByMask(std::string_view text, ChangeArray& changes, int& slot, int stage) {
    const auto alphabet = bellAlphabet(stage);
    const std::uint32_t topBit = 1u << (stage - 1);
    // With an odd number of bells above the last place p, one would have no partner to swap with,
    // so the top place is made. When p is the top place the parities agree and its bit is not
    // added twice.
    const auto differInParity = [stage](int p) { return (p % 2) != (stage % 2); };
    const std::size_t len = text.size();
    std::size_t i = 0;
    int p = 0;
    std::uint32_t m = 0;
    while (i < len) {
        if (text[i] == '.') {
            if (differInParity(p)) m += topBit;
            store(changes, slot, static_cast<StoredChange>(m));
            p = 0;
            m = 0;
            if (++i >= len) return true;
        }
        if (isCross(text[i])) {
            if (differInParity(p)) m += topBit;
            if (p != 0) {
                store(changes, slot, static_cast<StoredChange>(m));
                m = 0;
            }
            store(changes, slot, 0);
            if (++i >= len) return true;
            p = 0;
            // A full stop after a cross only separates it from the next change.
            if (text[i] == '.' && ++i >= len) return true;
            continue;
        }
        const int q = bellNumber(text[i], alphabet);
        if (q == 0) return true; // the change being built is dropped
        std::uint32_t r = m;
        // An even first place leaves an odd number of bells below it, so the lead is made too: "4"
        // on twelve bells gives 1 + 8 = 9.
        if (q % 2 == 0 && p == 0) r += 1; // implied place 1
        if (q < p) {
            store(changes, slot, static_cast<StoredChange>(r));
            r = 0;
        }
        m = r + (1u << (q - 1));
        p = q;
        ++i;
    }
    if (differInParity(p)) m += topBit;
    // p is 0 here only for an empty text, which stores nothing and still returns true. "3" on
    // twelve bells ends here as 4 + 2048 = 2052.
    if (p != 0) store(changes, slot, static_cast<StoredChange>(m));
    return true;
}

} // namespace

std::span<const std::string_view> changeTable(int stage) {
    switch (stage) {
    case 5:
        return kChanges5;
    case 6:
        return kChanges6;
    case 7:
        return kChanges7;
    case 8:
        return kChanges8;
    default:
        return {};
    }
}

// Characters that are no place of the stage are skipped, and a repeated place sets the same bit
// again. "14" gives 1 + 8 = 9.
std::uint32_t placesToMask(std::string_view places, int stage) {
    const auto alphabet = bellAlphabet(stage);
    std::uint32_t mask = 0;
    for (char c : places) {
        const int place = bellNumber(c, alphabet);
        if (place >= 1 && place <= stage) mask |= 1u << (place - 1);
    }
    return mask;
}

std::uint32_t changeCodeMask(int stage, int code) {
    const auto table = changeTable(stage);
    // 0 is also the mask in which no place is made, so the result alone does not tell a bad code
    // from a cross.
    if (code < 1 || code > static_cast<int>(table.size())) return 0;
    return placesToMask(table[static_cast<std::size_t>(code - 1)], stage);
}

bool compileNotation(std::string_view text, ChangeArray& changes, int& slot, int stage) {
    if (usesTables(stage)) return compileByTable(text, changes, slot, stage);
    if (stage > kMaxTableStage && stage <= kMaxStage)
        return compileByMask(text, changes, slot, stage);
    return false;
}

// Works up from place 1, with the lowest bit of m standing for place i. Mask 9 ("14") on six bells
// keeps place 1, swaps 2 and 3, keeps 4 and then swaps 5 and 6, so 123456 becomes 132465.
void applyPlaceMask(WorkingRow& row, std::uint32_t mask, int stage) {
    if (stage > kMaxStage) stage = kMaxStage;
    const auto exchange = [&row, stage](int a) {
        if (a + 1 <= stage)
            std::swap(row[static_cast<std::size_t>(a)], row[static_cast<std::size_t>(a + 1)]);
    };
    int i = 1;
    std::uint32_t m = mask;
    do {
        if (m != 0) {
            const std::uint32_t low = m & 3u;
            if (low == 0) {
                exchange(i);
                m /= 4;
                i += 2;
            } else if (low == 3) {
                m /= 4;
                i += 2;
            } else {
                // Just one of places i and i+1 is made. Either way the bell in place i stays, as
                // its own place is made or its only possible partner is fixed.
                m /= 2;
                i += 1;
            }
        }
        // A separate test rather than an else, because the step above may have used up the last
        // bit; the bells still left then swap in pairs.
        if (m == 0) {
            for (int a = i; a + 1 <= stage; a += 2) exchange(a);
            i = stage;
        }
    } while (i < stage);
}

// The stage is the length of the row, and the caller's row is left unchanged. computeStageTables()
// calls this for each row and code.
std::string applyPlaceMaskToRow(std::string_view row, std::uint32_t mask) {
    WorkingRow w = rowToWorking(row);
    const int stage = static_cast<int>(row.size());
    applyPlaceMask(w, mask, stage);
    return workingToRow(w, stage);
}

} // namespace tollmarch
