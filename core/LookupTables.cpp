/*
 * Answers questions about fixed tables, turning text into a number or an entry and a number back
 * into text. Nothing is kept between calls, so the functions can be called in any order. Indexes
 * that callers pass in are range-checked before a table is read. A miss is reported in the return
 * value, as an empty view, nullopt, 0 or -1 depending on the function, so callers must test for
 * the right one.
 */
#include "core/LookupTables.h"

#include <cstddef>

namespace tollmarch {

namespace {

// Folds A to Z only and ignores the locale; every other byte, accented letters included, passes
// through unchanged.
constexpr char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The language compares its key words after lower-casing the word; the table texts are already
// lower case, so only the word is folded.
constexpr bool equalsFolded(std::string_view word, std::string_view lowerKey) {
    // Equal lengths are what keep lowerKey[i] in range in the loop below.
    if (word.size() != lowerKey.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lowerAscii(word[i]) != lowerKey[i]) return false;
    return true;
}

// An empty key would match every text, so a table searched with this must not hold one.
constexpr bool startsWithFolded(std::string_view text, std::string_view lowerKey) {
    return text.size() >= lowerKey.size() &&
           equalsFolded(text.substr(0, lowerKey.size()), lowerKey);
}

// Single-character slice of a letters table, empty when the index falls outside it.
constexpr std::string_view letterAt(std::string_view letters, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= letters.size()) return {};
    return letters.substr(static_cast<std::size_t>(index), 1);
}

constexpr bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Lead-head codes exist on 5 to 8 bells (none on 5).
constexpr std::string_view codeLettersFor(int stage) {
    // Stage 5 is entry 0 and stage 8 entry 3. Other stages give an empty view, which makes the
    // count 0 and every letter search fail without further checks in the callers.
    if (!inRange(stage, 5, 8)) return {};
    return kLeadHeadCodeLetters[static_cast<std::size_t>(stage - 5)];
}

} // namespace

std::string_view methodClassName(int methodClass) {
    // Classes count from 1, which leaves 0 free as the "no such name" result of
    // methodClassFromName.
    if (!inRange(methodClass, 1, kMethodClassCount)) return {};
    return kMethodClassNames[static_cast<std::size_t>(methodClass)];
}

int methodClassFromName(std::string_view name) {
    for (int k = 1; k <= kMethodClassCount; ++k)
        if (equalsFolded(name, kMethodClassNames[static_cast<std::size_t>(k)])) return k;
    return 0;
}

// The comparison is exact, case included, unlike the one for position words.
std::optional<PositionEntry> findColumnHeading(std::string_view text) {
    for (const auto& entry : kColumnHeadingLetters)
        if (entry.text == text) return entry;
    return std::nullopt;
}

std::optional<int> columnHeadingPlace(std::string_view text, int stage) {
    const auto heading = findColumnHeading(text);
    if (!heading) return std::nullopt;
    return columnHeadingPlace(heading->value, stage);
}

std::optional<PositionEntry> findPositionWord(std::string_view word) {
    for (const auto& entry : kPositionWords)
        if (equalsFolded(word, entry.text)) return entry;
    return std::nullopt;
}

// Only the beginning has to match, and what follows it is not looked at. The first match in table
// order wins, so where one word begins another the longer must stand first.
std::optional<PositionEntry> positionWordAtStart(std::string_view text) {
    for (const auto& entry : kPositionWords)
        if (startsWithFolded(text, entry.text)) return entry;
    return std::nullopt;
}

std::optional<CallKey> findCallKey(std::string_view key) {
    for (const auto& entry : kCallKeys)
        if (equalsFolded(key, entry.text)) return entry;
    return std::nullopt;
}

// The table index is cast straight to the enum, so the table and EquateKeyword must keep the same
// order. Slot 0 is skipped and never matches.
std::optional<EquateKeyword> findEquateKeyword(std::string_view key) {
    for (std::size_t k = 1; k < kEquateKeywords.size(); ++k)
        if (equalsFolded(key, kEquateKeywords[k])) return static_cast<EquateKeyword>(k);
    return std::nullopt;
}

std::string_view equateKeywordText(EquateKeyword keyword) {
    const int k = static_cast<int>(keyword);
    if (!inRange(k, 1, static_cast<int>(kEquateKeywords.size()) - 1)) return {};
    return kEquateKeywords[static_cast<std::size_t>(k)];
}

// Case matters here, and the first entry that begins the text wins.
int swappedCallKeyNumber(std::string_view text) {
    for (std::size_t k = 1; k < kSwappedCallKeys.size(); ++k)
        if (text.starts_with(kSwappedCallKeys[k])) return static_cast<int>(k);
    return 0;
}

int bracketKindFromName(std::string_view word) {
    for (int k = 1; k <= kBracketKindCount; ++k)
        if (equalsFolded(word, kBracketKinds[static_cast<std::size_t>(k)].name)) return k;
    return 0;
}

int bracketKindOpenedBy(char ch) {
    for (int k = 1; k <= kBracketKindCount; ++k)
        if (kBracketKinds[static_cast<std::size_t>(k)].open == ch) return k;
    return 0;
}

int bracketKindClosedBy(char ch) {
    for (int k = 1; k <= kBracketKindCount; ++k)
        if (kBracketKinds[static_cast<std::size_t>(k)].close == ch) return k;
    return 0;
}

// Kind 0, the "no bracket" result of the searches above, is accepted and gives false, so their
// results can be passed in directly.
bool isOmitBracket(int kind) {
    return inRange(kind, 1, kBracketKindCount) &&
           kBracketKinds[static_cast<std::size_t>(kind)].omits;
}

int stedmanStartNumber(std::string_view phrase) {
    for (int k = 1; k <= kStedmanStartCount; ++k)
        if (equalsFolded(phrase, kStedmanStarts[static_cast<std::size_t>(k)].phrase)) return k;
    return 0;
}

std::optional<StedmanHeading> findStedmanHeading(std::string_view word) {
    for (const auto& heading : kStedmanHeadings)
        if (heading.letter == word) return heading;
    return std::nullopt;
}

// Place and six letter must both agree; the first heading in table order that has such a pair is
// returned.
std::string_view stedmanPositionLetter(int place, char sixLetter) {
    for (const auto& heading : kStedmanHeadings)
        for (const auto& at : heading.places)
            if (at.place == place && at.sixLetter == sixLetter) return heading.letter;
    return {};
}

// The index counts from 0 here, not from 1 as for method classes and bracket kinds.
std::string_view callingPositionName(bool single, int index) {
    const auto& names = single ? kSinglePositionNames : kBobPositionNames;
    if (!inRange(index, 0, static_cast<int>(names.size()) - 1)) return {};
    return names[static_cast<std::size_t>(index)];
}

std::string_view callingPositionLetter(int index) {
    return letterAt(kCallingPositionLetters, index);
}

int leadHeadCodeCount(int stage) {
    return static_cast<int>(codeLettersFor(stage).size());
}

// The result counts from 1 so that 0 can mean "not a code": a letter at offset 2 gives 3, and
// leadHeadCodeLetter turns 3 back into offset 2. Only the argument is folded, so the table letters
// must be lower case.
int leadHeadCodeIndex(int stage, char letter) {
    const auto letters = codeLettersFor(stage);
    const auto pos = letters.find(lowerAscii(letter));
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

// The size test comes first because front() must not be called on an empty view.
int leadHeadCodeIndex(int stage, std::string_view value) {
    return value.size() == 1 ? leadHeadCodeIndex(stage, value.front()) : 0;
}

std::string_view leadHeadCodeLetter(int stage, int index) {
    if (index < 1) return {};
    return letterAt(codeLettersFor(stage), index - 1);
}

// The limit is the stage's number of code letters, so each coursing order table needs an entry for
// every letter, plus the unread slot 0.
std::string_view coursingOrder(int stage, int index) {
    if (!inRange(index, 1, leadHeadCodeCount(stage))) return {};
    const auto k = static_cast<std::size_t>(index);
    switch (stage) {
    case 6:
        return kCoursingOrders6[k];
    case 7:
        return kCoursingOrders7[k];
    case 8:
        return kCoursingOrders8[k];
    default:
        return {};
    }
}

// A miss is -1 here, but 0 in rowStorePartition.
int roundsIndex(int stage) {
    if (!inRange(stage, 5, 10)) return -1;
    return kRoundsIndex[static_cast<std::size_t>(stage - 5)];
}

int rowStorePartition(int stage) {
    if (!inRange(stage, 9, 30)) return 0;
    return kRowStorePartition[static_cast<std::size_t>(stage - 9)];
}

int musicalRowIndex(MusicalRow row, int stage) {
    if (!inRange(stage, 6, 8)) return -1;
    const auto& indexes = kMusicalRowIndexes[static_cast<std::size_t>(stage - 6)];
    switch (row) {
    case MusicalRow::Queens:
        return indexes.queens;
    case MusicalRow::Tittums:
        return indexes.tittums;
    case MusicalRow::Whittingtons:
        return indexes.whittingtons;
    }
    // Reached only when row holds a value that the switch does not name.
    return -1;
}

std::string_view backBellPair(int kind) {
    if (!inRange(kind, 1, static_cast<int>(kBackBellPairs.size()) - 1)) return {};
    return kBackBellPairs[static_cast<std::size_t>(kind)];
}

// Letters begin at place 2: on stage 7, place 5 reads offset 3 of table entry 1. A place beyond
// the last letter gives an empty view.
std::string_view generatorPositionLetter(bool single, int stage, int place) {
    if (!inRange(stage, 6, 8) || place < 2) return {};
    const auto& table = single ? kSinglePlaceLetters : kBobPlaceLetters;
    return letterAt(table[static_cast<std::size_t>(stage - 6)], place - 2);
}

std::string_view leadNumberLetter(int leadNumber) {
    if (leadNumber < 1) return {};
    return letterAt(kLeadNumberLetters, leadNumber - 1);
}

// The set counts from 0 but the entry from 1, so each set needs kOrdersPerSet + 1 slots. A miss
// returns a default OrderOfThree, which callers must tell apart by its contents.
OrderOfThree orderOfThree(int set, int entry) {
    if (!inRange(set, 0, 1) || !inRange(entry, 1, kOrdersPerSet)) return {};
    return kOrdersOfThree[static_cast<std::size_t>(set)][static_cast<std::size_t>(entry)];
}

} // namespace tollmarch
