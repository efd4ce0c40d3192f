#include "output/Find.h"

#include "core/Stage.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tollmarch {

namespace {

// A number as the user typed it: blanks around it are allowed, nothing else.
bool readNumber(std::string_view text, float& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// A single-precision number as the messages write it: 12, 12.5, 1e+10.
std::string numberText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

// Halves go to the even neighbour, as everywhere numbers are read from text.
int roundToInt(float value) {
    return static_cast<int>(std::nearbyint(static_cast<double>(value)));
}

FindResult findChangeNumber(const TouchRecord& touch, std::string_view text, int from) {
    FindResult result;
    result.nextSearchRow = from;
    float value = 0;
    if (readNumber(text, value) && value >= 0 && value <= static_cast<float>(touch.touchLength)) {
        result.found = true;
        result.row = std::min(roundToInt(value), touch.touchLength);
        return result;
    }
    result.label = "Change Number " + numberText(readNumber(text, value) ? value : 0.0f);
    return result;
}

// Lead 1 starts at the start row; lead N starts at the lead head that ended lead N - 1. A lead
// exists when it has at least one change: the lead head that closes the touch starts none.
FindResult findLeadNumber(const TouchRecord& touch, std::string_view text, int from) {
    FindResult result;
    result.nextSearchRow = from;
    float value = 1;
    if (!readNumber(text, value))
        value = 1;
    else if (value >= 1 && value < 2147483647.0f) {
        const int lead = roundToInt(value);
        if (lead == 1) {
            result.found = true;
            result.row = 0;
            return result;
        }
        const auto index = static_cast<std::size_t>(lead - 2);
        if (lead >= 2 && index < touch.leadEndRows.size() &&
            touch.leadEndRows[index] < touch.touchLength) {
            result.found = true;
            result.row = touch.leadEndRows[index];
            return result;
        }
    }
    result.label = "Lead Number " + numberText(value);
    return result;
}

// The note nearest the top of the touch, from row `from` on, whose text contains `text`, both
// compared in lower case. On one row the kinds are taken as call, method, part end,
// insertion.
FindResult findInformation(const TouchRecord& touch, const Settings& settings,
                           std::string_view text, int from) {
    FindResult result;
    result.nextSearchRow = from;
    const std::string wanted = toLower(text);
    const std::array<std::pair<const NoteList*, bool>, 4> kinds{{
        {&touch.callNotes, settings.ShowCallInfo},
        {&touch.spliceNotes, settings.ShowSplices},
        {&touch.partEndNotes, settings.ShowPartEnds},
        {&touch.insertionNotes, settings.ShowInsertions},
    }};
    int best = -1;
    for (const auto& [list, shown] : kinds) {
        if (!shown) continue;
        for (const Note& note : list->all()) {
            if (note.row < from || (best >= 0 && note.row >= best)) continue;
            if (toLower(note.text).find(wanted) != std::string::npos) best = note.row;
        }
    }
    if (best < 0) {
        result.label = std::string(text);
        return result;
    }
    result.found = true;
    result.row = best;
    result.nextSearchRow = best + 1;
    return result;
}

FindResult findBells(const TouchRecord& touch, std::string_view bells, bool atEnd, int from) {
    FindResult result;
    result.nextSearchRow = from;
    const int stage = touch.stage;
    const int k = static_cast<int>(bells.size());
    if (k <= stage) {
        for (int i = std::max(from, 0); i <= touch.touchLength; ++i) {
            const std::string_view row = touch.row(i);
            if (row.substr(atEnd ? static_cast<std::size_t>(stage - k) : 0,
                           static_cast<std::size_t>(k)) == bells) {
                result.found = true;
                result.row = i;
                result.nextSearchRow = i + 1;
                return result;
            }
        }
    }
    // The bells not given are written as x: "Change 12xxxxxx", "Change xxxxxx78".
    const std::string unknown(static_cast<std::size_t>(std::max(stage - k, 0)), 'x');
    result.label =
        "Change " + (atEnd ? unknown + std::string(bells) : std::string(bells) + unknown);
    return result;
}

} // namespace

FindResult findRow(const TouchRecord& touch, const Settings& settings, FindMode mode,
                   std::string_view text, int from) {
    switch (mode) {
    case FindMode::ChangeNumber:
        return findChangeNumber(touch, text, from);
    case FindMode::LeadNumber:
        return findLeadNumber(touch, text, from);
    case FindMode::Information:
        return findInformation(touch, settings, text, from);
    case FindMode::Beginning:
        return findBells(touch, text, false, from);
    case FindMode::Ending:
        return findBells(touch, text, true, from);
    }
    return {};
}

} // namespace tollmarch
