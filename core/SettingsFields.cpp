/*
 * Turns the text of one assignment into a change to the options record. The text is split into a
 * name, an optional index and a value, and the name is looked up in a table built on first use,
 * whose entries pair a setter with the indices it accepts. The index is checked before the setter
 * runs, because the setters subscript the arrays without checking. Each setter parses its own
 * value and returns false for a misfit, which is then reported as an error text.
 */
#include "core/SettingsFields.h"

#include "core/Stage.h"

#include <charconv>
#include <functional>
#include <map>

namespace tollmarch {

namespace {

// Accepts a decimal integer only when it fills the whole text: "12" and "-3" pass, while "12x", "
// 12", "+12" and a number too large for an int fail. With "12x" the value has already become 12
// when false is returned, so use it only after true.
bool parseInt(std::string_view text, int& value) {
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseBool(std::string_view text, bool& value) {
    const std::string t = toLower(text);
    // The comma expression stores the value and then yields true as the result. A word on neither
    // list falls through and leaves the option as it was.
    if (t == "true" || t == "yes" || t == "1" || t == "on") return value = true, true;
    if (t == "false" || t == "no" || t == "0" || t == "off") return value = false, true;
    return false;
}

bool parseColour(std::string_view text, Rgb& value) {
    if (text.size() == 7 && text[0] == '#') {
        unsigned v = 0;
        // All six characters after the # must be hex digits. "#ff8000" reads as 0xff8000, which
        // the shifts and masks split into 255, 128 and 0.
        const auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + 7, v, 16);
        if (ec != std::errc() || ptr != text.data() + 7) return false;
        value = Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>((v >> 8) & 0xff),
                    static_cast<std::uint8_t>(v & 0xff)};
        return true;
    }
    int parts[3];
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        // The third part runs to the end of the text rather than to a comma, so "1,2,3,4" fails:
        // its last part is "3,4", which is not an integer.
        const std::size_t comma = k < 2 ? text.find(',', start) : text.size();
        if (comma == std::string_view::npos) return false;
        if (!parseInt(text.substr(start, comma - start), parts[k]) || parts[k] < 0 ||
            parts[k] > 255)
            return false;
        start = comma + 1;
    }
    // Nothing is stored until all three parts have passed, so a bad colour leaves the old one in
    // place.
    value = Rgb{static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
                static_cast<std::uint8_t>(parts[2])};
    return true;
}

using Setter = std::function<bool(Settings&, int index, std::string_view value)>;

// A table entry. An option that is not a list keeps both bounds at -1, and its setter ignores the
// index it is handed.
struct Field {
    Setter set;
    int firstIndex = -1; ///< -1: not a list
    int lastIndex = -1;
};

// The setter captures which member to write, not a record, so one shared table serves whatever
// Settings object is passed in at the call.
template <typename Member> Setter boolField(Member m) {
    return [m](Settings& s, int, std::string_view v) { return parseBool(v, s.*m); };
}
Setter intField(int Settings::*m, IntRange range) {
    return [m, range](Settings& s, int, std::string_view v) {
        int n;
        if (!parseInt(v, n)) return false;
        // A number out of range is not an error: ColumnCount=99 stores 15 and succeeds. Only text
        // that is not an integer is refused.
        s.*m = range.clamp(n);
        return true;
    };
}
Setter colourField(Rgb Settings::*m) {
    return [m](Settings& s, int, std::string_view v) { return parseColour(v, s.*m); };
}

const std::map<std::string, Field, std::less<>>& fields() {
    // The table is built once, on the first call, and is constant afterwards, so references to its
    // entries stay valid.
    static const std::map<std::string, Field, std::less<>> table = [] {
        std::map<std::string, Field, std::less<>> t;
        t["LineForBell"] = {[](Settings& s, int i, std::string_view v) {
                                return parseBool(v, s.LineForBell[static_cast<std::size_t>(i)]);
                            },
                            1, kSettingsBellCount};
        t["BellColour"] = {[](Settings& s, int i, std::string_view v) {
                               return parseColour(v, s.BellColour[static_cast<std::size_t>(i)]);
                           },
                           1, kSettingsBellCount};
        t["AutoColumns"] = {boolField(&Settings::AutoColumns)};
        t["ColumnCount"] = {intField(&Settings::ColumnCount, kColumnCountRange)};
        t["AutoRows"] = {boolField(&Settings::AutoRows)};
        t["ColumnRows"] = {intField(&Settings::ColumnRows, kColumnRowsRange)};
        t["AutoLength"] = {boolField(&Settings::AutoLength)};
        t["DisplayRows"] = {intField(&Settings::DisplayRows, kDisplayRowsRange)};
        t["BlueLineWidth"] = {intField(&Settings::BlueLineWidth, kBlueLineWidthRange)};
        t["BlueLineHeight"] = {intField(&Settings::BlueLineHeight, kBlueLineHeightRange)};
        t["BlueLineThickness"] = {intField(&Settings::BlueLineThickness, kBlueLineThicknessRange)};
        t["ShowRowNumbers"] = {boolField(&Settings::ShowRowNumbers)};
        t["ShowFalseRows"] = {boolField(&Settings::ShowFalseRows)};
        t["FalseRowColour"] = {colourField(&Settings::FalseRowColour)};
        t["ShowBellNumbers"] = {boolField(&Settings::ShowBellNumbers)};
        t["ShowPartEnds"] = {boolField(&Settings::ShowPartEnds)};
        t["ShowCallInfo"] = {boolField(&Settings::ShowCallInfo)};
        t["ShowSplices"] = {boolField(&Settings::ShowSplices)};
        t["ShowInsertions"] = {boolField(&Settings::ShowInsertions)};
        t["ShowCRUs"] = {boolField(&Settings::ShowCRUs)};
        t["CRUColour"] = {colourField(&Settings::CRUColour)};
        t["ShowMethodName"] = {boolField(&Settings::ShowMethodName)};
        t["ShowPlaceBellStarts"] = {boolField(&Settings::ShowPlaceBellStarts)};
        t["AnalyseSplicing"] = {boolField(&Settings::AnalyseSplicing)};
        t["AnalyseMusic"] = {boolField(&Settings::AnalyseMusic)};
        t["AnalyseUserRows"] = {boolField(&Settings::AnalyseUserRows)};
        t["AnalyseSplitTenors"] = {boolField(&Settings::AnalyseSplitTenors)};
        t["AnalyseAllTheWork"] = {boolField(&Settings::AnalyseAllTheWork)};
        t["AnalyseCRUs"] = {boolField(&Settings::AnalyseCRUs)};
        t["AnalyseFalseRows"] = {boolField(&Settings::AnalyseFalseRows)};
        t["UserRowStart"] = {[](Settings& s, int i, std::string_view v) {
                                 // Any text is taken as it stands, even an empty one, without
                                 // checking that its characters are bells.
                                 s.UserRowStart[static_cast<std::size_t>(i)] = std::string(v);
                                 return true;
                             },
                             0, kUserRowCount - 1};
        t["UserRowEnd"] = {[](Settings& s, int i, std::string_view v) {
                               s.UserRowEnd[static_cast<std::size_t>(i)] = std::string(v);
                               return true;
                           },
                           0, kUserRowCount - 1};
        t["UserRowWrap"] = {[](Settings& s, int i, std::string_view v) {
                                return parseBool(v, s.UserRowWrap[static_cast<std::size_t>(i)]);
                            },
                            0, kUserRowCount - 1};
        t["ExtraRoundBlocks"] = {intField(&Settings::ExtraRoundBlocks, kExtraRoundBlocksRange)};
        t["RepeatComposition"] = {boolField(&Settings::RepeatComposition)};
        t["ProveAsYouType"] = {boolField(&Settings::ProveAsYouType)};
        t["MaxLength"] = {[](Settings& s, int, std::string_view v) {
            int n;
            if (!parseInt(v, n)) return false;
            // The limit depends on the range in force at this moment, so order matters in a
            // script: MaxLength=10000 is cut to 6000 unless LongLengthRange=true was set before
            // it.
            s.MaxLength = s.clampMaxLength(n);
            return true;
        }};
        t["LongLengthRange"] = {[](Settings& s, int, std::string_view v) {
            if (!parseBool(v, s.LongLengthRange)) return false;
            // Going back to the short range must pull the length down with it, or a length of
            // 40320 would stay above the limit of 6000. Switching to the long range changes
            // nothing, as it contains the short one.
            s.MaxLength = s.clampMaxLength(s.MaxLength);
            return true;
        }};
        t["Portrait"] = {[](Settings& s, int, std::string_view v) {
            if (!parseBool(v, s.Portrait)) return false;
            // The print preview is shaped from this copy, so it has to follow each change of
            // orientation.
            s.PortraitLayout = s.Portrait;
            return true;
        }};
        t["TopMargin"] = {intField(&Settings::TopMargin, kMarginRange)};
        t["LeftMargin"] = {intField(&Settings::LeftMargin, kMarginRange)};
        t["ColourPrinting"] = {boolField(&Settings::ColourPrinting)};
        t["PrintWhat"] = {[](Settings& s, int, std::string_view v) {
            // These words are compared exactly, with case, unlike the boolean words.
            if (v == "PrintOutput")
                s.PrintWhat = PrintWhat::PrintOutput;
            else if (v == "PrintComposition")
                s.PrintWhat = PrintWhat::PrintComposition;
            else if (v == "PrintAnalysis")
                s.PrintWhat = PrintWhat::PrintAnalysis;
            else
                return false;
            return true;
        }};
        t["PrinterFont"] = {[](Settings& s, int, std::string_view v) {
            s.PrinterFont = std::string(v);
            return !v.empty();
        }};
        return t;
    }();
    return table;
}

} // namespace

bool setSettingsField(Settings& settings, std::string_view assignment, std::string& error) {
    // The split is at the first equals sign, so a value may itself contain one. Spaces are not
    // trimmed on either side.
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        error = "Expected Field=Value: " + std::string(assignment);
        return false;
    }
    std::string_view name = assignment.substr(0, equals);
    const std::string_view value = assignment.substr(equals + 1);
    int index = -1;
    if (!name.empty() && name.back() == ']') {
        const auto open = name.find('[');
        if (open == std::string_view::npos ||
            !parseInt(name.substr(open + 1, name.size() - open - 2), index)) {
            error = "Bad index in " + std::string(name);
            return false;
        }
        name = name.substr(0, open);
    }
    const auto it = fields().find(name);
    if (it == fields().end()) {
        error = "No option is called " + std::string(name);
        return false;
    }
    const Field& field = it->second;
    // The first test catches a list named without an index and a plain option given one; the
    // second keeps a list index within the bounds its setter relies on.
    if ((field.firstIndex < 0) != (index < 0) ||
        (field.firstIndex >= 0 && (index < field.firstIndex || index > field.lastIndex))) {
        error = field.firstIndex < 0 ? std::string(name) + " takes no index"
                                     : std::string(name) + " takes an index from " +
                                           std::to_string(field.firstIndex) + " to " +
                                           std::to_string(field.lastIndex);
        return false;
    }
    if (!field.set(settings, index, value)) {
        error = "The value " + std::string(value) + " does not fit " + std::string(name);
        return false;
    }
    return true;
}

} // namespace tollmarch
