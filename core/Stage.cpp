/*
 * Converts between stage numbers, stage names, bell characters and rows. Names and numbers are
 * linked by table position, and bells by their position in the stage's alphabet, so the order of
 * both is significant.
 */
#include "core/Stage.h"

#include <cctype>

namespace tollmarch {

const std::array<std::string_view, 26> kStageNames = {
    "doubles",     "minor",      "triples",    "major",     "caters",      "royal",
    "cinques",     "maximus",    "thirteen",   "fourteen",  "fifteen",     "sixteen",
    "seventeen",   "eighteen",   "nineteen",   "twenty",    "twentyone",   "twentytwo",
    "twentythree", "twentyfour", "twentyfive", "twentysix", "twentyseven", "twentyeight",
    "twentynine",  "thirty"};

std::string toLower(std::string_view text) {
    std::string out(text);
    // The cast is needed because tolower is undefined for a negative char other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int stageFromName(std::string_view word) {
    const std::string lower = toLower(word);
    for (std::size_t k = 0; k < kStageNames.size(); ++k)
        if (lower == kStageNames[k]) return static_cast<int>(k) + kMinStage;
    return 0;
}

std::string_view stageName(int stage) {
    if (stage < kMinStage || stage > kMaxStage) return {};
    return kStageNames[static_cast<std::size_t>(stage - kMinStage)];
}

std::string_view bellAlphabet(int stage) {
    return stage <= 16 ? kAlphabetUpTo16 : kAlphabetAbove16;
}

int bellNumber(char ch, std::string_view alphabet) {
    const auto pos = alphabet.find(ch);
    // In the alphabet up to 16, 'E' is at position 10 and so is bell 11; 0 is free to mean no
    // bell.
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string rounds(int stage) {
    if (stage < 1) return {};
    const auto alphabet = bellAlphabet(stage);
    return std::string(alphabet.substr(0, static_cast<std::size_t>(stage)));
}

WorkingRow rowToWorking(std::string_view row) {
    WorkingRow w{};
    // Text position 0 becomes place 1, leaving element 0 empty for exchanges; characters past
    // place 30 are dropped.
    for (std::size_t p = 0; p < row.size() && p < static_cast<std::size_t>(kMaxStage); ++p)
        w[p + 1] = row[p];
    return w;
}

std::string workingToRow(const WorkingRow& row, int stage) {
    std::string out;
    out.reserve(static_cast<std::size_t>(stage));
    for (int p = 1; p <= stage && p <= kMaxStage; ++p)
        out.push_back(row[static_cast<std::size_t>(p)]);
    return out;
}

std::string titleCase(std::string_view text) {
    std::string out(text);
    bool upperNext = true;
    for (char& c : out) {
        if (upperNext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Only a space starts a new word, and the other letters keep their case.
        upperNext = (c == ' ');
    }
    return out;
}

} // namespace tollmarch
