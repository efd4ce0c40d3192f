// Devices that let one piece of calling serve several parts: bar blocks (a run of calling lines
// marked with a bar and a label, repeated wherever the label is written), omit and include
// brackets with their part lists, and swapped calls.
#include "core/LookupTables.h"
#include "language/Parser.h"
#include "language/ParserText.h"

#include <array>

namespace tollmarch {

namespace {

std::vector<std::string_view> splitCommas(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        items.push_back(
            text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}

} // namespace

// --- swapped calls and bracket part lists (first pass) -------------------------------------------

// "b*=s in parts 2,4": a call written with an asterisk becomes a single in parts 2 and 4
// ("in insertions 1,3": in the first and third insertion of the block that holds it).
bool Parser::readSwappedCalls() {
    const int key = swappedCallKeyNumber(word_);
    if (key == 0) return false;
    const std::string_view newCall = word_.substr(3);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kLetters = {{
        {"p", "P"},
        {"-", "B"},
        {"b", "B"},
        {"s", "S"},
        {"w", "W"},
        {"x", "X"},
        {"y", "Y"},
        {"z", "Z"},
    }};
    std::string_view letter;
    for (const auto& [written, code] : kLetters)
        if (newCall == written) letter = code;
    if (letter.empty()) return false;
    model_.swapCallLetter = std::string(letter);

    if (!hasWordAhead(3) || toLower(wordAhead(1)) != "in") return false;
    // The changed part ends still have to be found: a swapped single moves two bells out of
    // place, a swapped bob three. These stay set even if the rest does not fit.
    model_.fuzzyTolerance = (key == 3 || letter == "S") ? 2 : 3;
    model_.fuzzyPartEnds = true;
    const std::string where = toLower(wordAhead(2));
    if (where == "part" || where == "parts")
        model_.swapInInsertions = false;
    else if (where == "insertion" || where == "insertions")
        model_.swapInInsertions = true;
    else
        return false;
    model_.swapNumbers.clear();
    for (const std::string_view item : splitCommas(wordAhead(3))) {
        const int n = toField(leadingNumberValue(item.substr(0, 3)));
        if (n != 0) model_.swapNumbers += threeDigits(n);
    }
    return claim("Gswapcalls", 4);
}

// "omit() in parts 1,3": the parts in which the calls inside "(" and ")" are left out (omit
// brackets) or the only parts in which they are made (include brackets).
bool Parser::readBracketParts() {
    if (word_.size() < 5 || !hasWordAhead(3)) return false;
    const int kind = bracketKindFromName(word_);
    if (kind == 0) return false;
    if (toLower(wordAhead(1)) != "in") return false;
    const std::string parts = toLower(wordAhead(2));
    if (parts != "part" && parts != "parts") return false;
    std::string& list = model_.bracketParts.at(kind);
    for (const std::string_view item : splitCommas(wordAhead(3))) {
        const int n = toField(leadingNumberValue(item));
        if (n == 0) continue;
        const std::string digits = threeDigits(n);
        list += digits.substr(digits.size() - 3); // part 1002 is written as 002
    }
    return claim("Gomitdata", 4);
}

// --- bar blocks (second pass) ------------------------------------------------------------------

// "|": bars in the same column on consecutive lines make one block, which covers the calls
// from the start of its first line up to its last bar.
bool Parser::readBar() {
    if (word_ != "|") return false;
    if (partEndPending_) {
        writeCall("CWA000");
        partEndPending_ = false;
    }
    for (int b = 1; b <= kMaxBarBlocks; ++b) {
        BarBlock& block = model_.barBlocks.at(b);
        if ((block.state == 1 || block.state == 2) && block.barColumn == wordColumn_) {
            block.lastCall = model_.callList.count - 1;
            block.lastPartEnd = model_.partEnds.count - 1;
            block.lastSplice = model_.spliceList.count - 1;
            block.seen = true;
            return claim("Gbar");
        }
    }
    if (model_.blockCount > kMaxBarBlocks) return false;
    BarBlock& block = model_.barBlocks.at(model_.blockCount);
    block = BarBlock{};
    block.state = 1;
    block.seen = true;
    block.barColumn = wordColumn_;
    block.firstCall = lineStartCall_;
    block.firstPartEnd = lineStartPartEnd_;
    block.firstSplice = lineStartSplice_;
    block.lastCall = model_.callList.count - 1;
    block.lastPartEnd = model_.partEnds.count - 1;
    block.lastSplice = model_.spliceList.count - 1;
    model_.blockCount += 1;
    return claim("Gbar");
}

// The word after a new block's bar names it.
bool Parser::readBarLabel() {
    for (int b = 1; b <= kMaxBarBlocks; ++b) {
        BarBlock& block = model_.barBlocks.at(b);
        if (block.state == 1 && block.barColumn + 1 < wordColumn_) {
            block.label = std::string(word_);
            block.state = 2;
            return claim("Gbarlbl");
        }
    }
    return false;
}

// "A" or "2A": the block's calls again (twice), and its part ends transposed to where the
// repetition starts: each bell of the part end before the block is mapped to the bell in the
// same place of the latest part end, and the block's part ends are written through that map.
bool Parser::readBlockUse() {
    int repeats = 1;
    std::string_view label = word_;
    if (word_.front() >= '1' && word_.front() <= '9') {
        repeats = word_.front() - '0';
        label = word_.substr(1);
    }
    int b = 0;
    for (int i = 1; i <= kMaxBarBlocks && b == 0; ++i) {
        const BarBlock& block = model_.barBlocks.at(i);
        if ((block.state == 2 || block.state == 3) && block.label == label) b = i;
    }
    if (b == 0) return false;
    BarBlock& block = model_.barBlocks.at(b);
    if (block.state == 2) block.state = 3; // a block that has been used cannot grow

    bool tookAside = false;
    std::string aside;
    for (int repeat = 1; repeat <= repeats; ++repeat) {
        writeCall("CBA" + threeDigits(b)); // marks and counts the insertion
        for (int i = block.firstCall; i <= block.lastCall; ++i)
            writeCall(std::string(model_.callList.at(i)));
        if (model_.partEnds.count == 1) continue; // no part end yet: nothing to transpose
        if (repeat == 1 && partEndPending_) {
            // A part end earlier in this line follows the block's, so it is put back last.
            aside = model_.partEnds.at(model_.partEnds.count - 1);
            model_.partEnds.count -= 1;
            tookAside = true;
        }
        std::array<char, 256> map{};
        for (std::size_t c = 0; c < map.size(); ++c) map[c] = static_cast<char>(c);
        const std::string before = model_.partEnds.at(block.firstPartEnd - 1);
        const std::string latest = model_.partEnds.at(model_.partEnds.count - 1);
        for (std::size_t place = 0; place < before.size() && place < latest.size(); ++place)
            map[static_cast<unsigned char>(before[place])] = latest[place];
        for (int i = block.firstPartEnd; i <= block.lastPartEnd; ++i) {
            std::string row = model_.partEnds.at(i);
            for (char& bell : row) bell = map[static_cast<unsigned char>(bell)];
            appendPartEnd(std::move(row));
        }
        blockPartEndsCopied_ = true;
        blockEndCallIndex_ = model_.callList.count - 1;
    }
    if (tookAside) model_.partEnds.at(model_.partEnds.count - 1) = aside;
    lineClaimed_ = true;
    return claim("Gdobar");
}

// --- brackets (second pass) ----------------------------------------------------------------------

// A bracket character standing alone opens or closes an omit or include bracket in the calling.
bool Parser::readBracketChar() {
    if (word_.size() != 1) return false;
    const char c = word_.front();
    if (const int kind = bracketKindOpenedBy(c); kind != 0) {
        model_.callBracketOpen.at(kind) = true;
        writeCall((isOmitBracket(kind) ? "COS" : "CIS") + threeDigits(kind));
        return claim("Gomits");
    }
    if (const int kind = bracketKindClosedBy(c); kind != 0) {
        model_.callBracketOpen.at(kind) = false;
        writeCall((isOmitBracket(kind) ? "COE" : "CIE") + threeDigits(kind));
        return claim("Gomits");
    }
    return false;
}

} // namespace tollmarch
