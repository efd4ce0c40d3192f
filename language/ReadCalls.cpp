// Recognisers of the calling: column headings and the calls written under them, calls at named
// positions and by lead number, macros and fixed definitions, and part-end rows.
//
// A calling position names where the observation bell lies after the call; the code records
// its place before the call, at the call point, because that is what the engine sees when it
// decides. Places above 3rds are converted through the call shift of the call made there.
#include "core/LookupTables.h"
#include "language/Parser.h"
#include "language/ParserText.h"

#include <array>
#include <cctype>

namespace tollmarch {

namespace {

constexpr std::string_view kHeadingsFull = "At most 19 calling columns can be headed.";

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The call symbols that may stand under a heading or alone in a line.
struct CallSymbol {
    std::string_view text;
    char letter;
    int repetitions;
    bool onceUnderTwoHeadings; ///< "ss", "ee": one call at each heading of a two-heading column
    bool swappable;            ///< written with "*": the swapped-call settings may change it
};

constexpr std::array<CallSymbol, 25> kCallSymbols = {{
    {"b", 'B', 1, false, false}, {"-", 'B', 1, false, false}, {"1", 'B', 1, false, false},
    {"x", 'B', 1, false, false}, {"p", 'P', 1, false, false}, {"s", 'S', 1, false, false},
    {"e", 'E', 1, false, false}, {"w", 'W', 1, false, false}, {"y", 'Y', 1, false, false},
    {"z", 'Z', 1, false, false}, {"2", 'B', 2, false, false}, {"bb", 'B', 2, false, false},
    {"3", 'B', 3, false, false}, {"4", 'B', 4, false, false}, {"5", 'B', 5, false, false},
    {"ee", 'E', 2, true, false}, {"ss", 'S', 2, true, false}, {"s*", 'S', 1, false, true},
    {"-*", 'B', 1, false, true}, {"b*", 'B', 1, false, true}, {"p*", 'P', 1, false, true},
    {"w*", 'W', 1, false, true}, {"x*", 'X', 1, false, true}, {"y*", 'Y', 1, false, true},
    {"z*", 'Z', 1, false, true},
}};

const CallSymbol* findCallSymbol(std::string_view word) {
    for (const CallSymbol& symbol : kCallSymbols)
        if (symbol.text == word) return &symbol;
    return nullptr;
}

// A run of digits read as a number; long runs are held at a value above every limit that
// the calling checks, so no run can overflow.
int digitRunValue(std::string_view digits) {
    long long value = 0;
    for (const char d : digits) {
        value = value * 10 + (d - '0');
        if (value > 1000000) return 1000000;
    }
    return static_cast<int>(value);
}

std::size_t digitRunLength(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - from;
}

} // namespace

// --- macros and fixed definitions (first pass) -----------------------------------------------

// "A=-s-": a named sequence of calls, used later under a heading ("A" under H calls a bob, a
// single and a bob at Home in turn).
bool Parser::readMacroDefinition() {
    const std::size_t equals = word_.find('=');
    if (equals == std::string_view::npos || equals < 1) return false;
    model_.macroCount += 1;
    if (model_.macroCount > kMaxMacros) {
        // Design decision: the user is told that the macros ran out rather than the parse
        // stopping without a word.
        errors_.showError("Too many Macros defined", ErrorKind::Ringing);
        return false;
    }
    NamedCalling macro;
    macro.name = std::string(word_.substr(0, equals));
    for (const char c : word_.substr(equals + 1)) {
        if (c == '-') {
            macro.body.push_back("OLB000");
        } else if (contains("psbewxyz", c)) {
            macro.body.push_back(std::string("OL") + upper(c) + "000");
        } else {
            // Not a macro after all: withdrawn, the word is left for the next recogniser.
            model_.macros.at(model_.macroCount) = NamedCalling{};
            model_.macroCount -= 1;
            return false;
        }
    }
    model_.macros.at(model_.macroCount) = std::move(macro);
    return claim("Gmacdef");
}

// "F=home,s5,8%x": a named sequence of calls at positions and at lead numbers, inserted as a
// whole wherever its name is written. Position words are tried first, so an item beginning
// with "b" is Before and one beginning with "w" is Wrong; a bob or call w at a lead number is
// written with its letter after the number ("5b").
bool Parser::readFixedDefinition() {
    const std::size_t equals = word_.find('=');
    if (equals == std::string_view::npos || equals < 1) return false;
    model_.fixedDefinitionCount += 1;
    if (model_.fixedDefinitionCount > kMaxFixedDefinitions) {
        // Design decision: as for macros, the user is told.
        errors_.showError("Too many Macros defined", ErrorKind::Ringing);
        return false;
    }
    const auto withdraw = [this] {
        model_.fixedDefinitionCount -= 1;
        return false;
    };
    NamedCalling definition;
    definition.name = std::string(word_.substr(0, equals));
    const std::string_view body = word_.substr(equals + 1);
    std::size_t p = 0;
    while (true) {
        std::string code;
        if (const auto position = positionWordAtStart(body.substr(p))) {
            int place = placeOfPosition(position->value);
            if (place > 3) place = shiftedPlace(place, false);
            code = "OLB" + threeDigits(place);
        } else {
            char letter = 'B';
            if (p < body.size() && contains("psewxyz", body[p])) {
                letter = upper(body[p]);
                ++p;
                if (p >= body.size()) return withdraw();
            }
            if (const auto at = positionWordAtStart(body.substr(p))) {
                int place = placeOfPosition(at->value);
                if (place > 3) place = shiftedPlace(place, letter == 'S');
                code = std::string("OL") + letter + threeDigits(place);
            } else {
                const std::size_t digits = digitRunLength(body, p);
                if (digits == 0) return withdraw();
                const int n = digitRunValue(body.substr(p, digits));
                if (n > 999) return withdraw();
                p += digits;
                char point = 'L';
                if (p < body.size() && body[p] == '%') {
                    point = 'H';
                    ++p;
                }
                if (p < body.size() && contains("bpsewxyz", body[p])) {
                    letter = upper(body[p]);
                    ++p;
                }
                code = std::string("L") + point + letter + threeDigits(n);
            }
        }
        // The lead count runs on across course ends while the definition is rung.
        if (definition.body.empty()) definition.body.push_back("CCI000");
        definition.body.push_back(std::move(code));
        const std::size_t comma = p < body.size() ? body.find(',', p) : std::string_view::npos;
        if (comma == std::string_view::npos) break;
        p = comma + 1;
    }
    definition.body.push_back("CCR000");
    model_.fixedDefinitions.at(model_.fixedDefinitionCount) = std::move(definition);
    return claim("Gfixeddef");
}

// --- column headings ----------------------------------------------------------------------------

// A heading word names a calling column: a position letter ("W", "H", "4ths"), a lead number
// ("3", "5%" at the half lead, "7#" a lead number even among letters), or two of them
// joined by "/" for a column whose calls are made at both. Its character column is where the
// calls written under it must stand.
bool Parser::readColumnHeading() {
    if (headingsClosed_ || contains(word_, ',')) return false;
    if (word_.size() > 5 && !contains(word_, '/')) return false;

    HeadingColumn column;
    column.characterColumn = wordColumn_;
    std::string kind = "Gcolumnheads";
    bool letters = false;
    const std::size_t slash = word_.find('/');
    const int parts = slash == std::string_view::npos ? 1 : 2;
    for (int h = 0; h < parts; ++h) {
        const std::string_view part = h == 0 ? word_.substr(0, slash) : word_.substr(slash + 1);
        ColumnHeading& heading = column.headings[static_cast<std::size_t>(h)];
        if (model_.stedman) {
            // A Stedman letter stands for the same point of the work at a slow and a quick six.
            if (const auto stedman = findStedmanHeading(word_)) {
                for (std::size_t k = 0; k < 2; ++k)
                    column.headings[k] = ColumnHeading{1, stedman->places[k].place,
                                                       stedman->places[k].sixLetter, false};
                kind += " Stedman";
                letters = true;
                break;
            }
        } else if (const auto letter = findColumnHeading(part)) {
            heading = ColumnHeading{1, letter->value, 'L', false};
            kind += " Alpha";
            letters = true;
            continue;
        }
        const bool halfLead = contains(part, '%');
        const bool leadCount = contains(part, '#');
        if (!numberValue(part) && !halfLead && !leadCount) return false;
        const double n = roundHalfEven(leadingNumberValue(part));
        if ((!halfLead && n == 0) || n >= 100) return false;
        heading =
            ColumnHeading{2, toField(n), halfLead && model_.halfLeadCalls ? 'H' : 'L', leadCount};
        kind += " Numeric";
    }
    headingLine_ = true;
    if (letters) letterHeadings_ = true;

    const int c = model_.headingCount;
    if (!decltype(model_.headingColumns)::contains(c + 1))
        throw CapacityExceeded(std::string(kHeadingsFull));
    model_.headingColumns.at(c) = column;
    model_.headingCount += 1;
    // The next column starts far to the right until its own heading is read.
    model_.headingColumns.at(c + 1).characterColumn = 100;
    return claim(kind);
}

// --- macro and fixed-definition use ------------------------------------------------------------

bool Parser::readMacroUse() {
    int found = 0;
    for (int i = 1; i <= kMaxMacros; ++i) {
        const NamedCalling& macro = model_.macros.at(i);
        if (macro.name.empty()) break;
        if (macro.name == word_) {
            found = i;
            break;
        }
    }
    if (found == 0) return false;
    const std::vector<std::string> body = model_.macros.at(found).body;

    if (columnStart(1) != 0) {
        const int c = columnOfWord();
        if (c == 0) return false;
        const HeadingColumn& column = model_.headingColumns.at(c);
        const bool twoHeadings = column.headings[1].kind != 0;
        std::size_t h = 0;
        bool courseRunsOn = false;
        for (const std::string& code : body) {
            // Under a two-heading column the calls alternate between the headings.
            const ColumnHeading& heading = column.headings[h];
            const bool single = code[2] == 'S';
            char trigger = 'O';
            int number = 0;
            if (heading.kind == 1) {
                if (heading.value <= 0)
                    number = shiftedPlace(placeOfPosition(heading.value), single);
                else if (!single && heading.value <= 3)
                    number = heading.value;
                else
                    number = shiftedPlace(heading.value, single);
            } else if (heading.kind == 2) {
                number = heading.value;
                trigger = 'L';
                if (method(model_.currentMethod).leadsPerCourse < heading.value) {
                    writeCall("CCI000");
                    courseRunsOn = true;
                }
            }
            writeCall(trigger + code.substr(1, 2) + threeDigits(number));
            h = (h == 1 || !twoHeadings) ? 0 : 1;
        }
        if (courseRunsOn) writeCall("CCR000");
    } else {
        // Without headings each call of the macro comes at the next lead end.
        for (const std::string& code : body) writeCall("S" + code.substr(1));
    }
    lineClaimed_ = true;
    return claim("Gdomac");
}

bool Parser::readFixedUse() {
    for (int i = 1; i <= model_.fixedDefinitionCount && i <= kMaxFixedDefinitions; ++i) {
        const NamedCalling& definition = model_.fixedDefinitions.at(i);
        if (definition.name.empty() || definition.name != word_) continue;
        const std::vector<std::string> body = definition.body;
        writeCall("CMA" + threeDigits(i)); // marks the insertion for the output
        for (const std::string& code : body) writeCall(code);
        lineClaimed_ = true;
        return claim("Gdofixed");
    }
    return false;
}

// --- calls --------------------------------------------------------------------------------------

// A call symbol under a heading calls at that column's position or lead number; alone in a
// line, outside every column, it calls the next lead end (the end of the line writes it).
bool Parser::readCallSymbol() {
    if (word_.size() > 2) return false;
    const CallSymbol* symbol = findCallSymbol(word_);
    if (symbol == nullptr) return false;
    if (symbol->swappable) writeCall("CSC000");

    const int c = columnOfWord();
    int repetitions = symbol->repetitions;
    if (symbol->onceUnderTwoHeadings && c != 0 && model_.headingColumns.at(c).headings[1].kind != 0)
        repetitions = 1;
    if (c == 0 && (repetitions == 2 || leadEndCallPending_)) return false;
    if (c == 0 && partEndPending_) return false;

    if (c == 0) {
        pendingCallCode_ = std::string("LL") + symbol->letter;
        leadEndCallPending_ = true;
        lineClaimed_ = true;
        return claim("Gcalls hrc");
    }

    const HeadingColumn& column = model_.headingColumns.at(c);
    const bool single = symbol->letter == 'S';
    bool courseRunsOn = false;
    struct Code {
        char trigger = 'O';
        int number = 0;
    };
    const auto codeFor = [&](const ColumnHeading& heading, bool second) {
        Code code;
        if (heading.kind == 1) {
            if (heading.value <= 0) {
                code.number = shiftedPlace(placeOfPosition(heading.value), single);
            } else if (!single && heading.value <= 3) {
                code.number = heading.value;
            } else {
                // The first heading converts only places above 3rds; a second heading's
                // place is always converted.
                code.number = (second || heading.value > 3) ? shiftedPlace(heading.value, single)
                                                            : heading.value;
            }
        } else if (heading.kind == 2) {
            code.number = heading.value;
            code.trigger = 'L';
            if (method(model_.currentMethod).leadsPerCourse < heading.value) {
                // A lead number past the course: the lead count runs on across course ends.
                writeCall("CCI000");
                courseRunsOn = true;
            }
        }
        return code;
    };
    const Code first = codeFor(column.headings[0], false);
    const Code second = codeFor(column.headings[1], true);
    for (int k = 0; k < repetitions; ++k) {
        writeCall(first.trigger + std::string(1, column.headings[0].callPoint) + symbol->letter +
                  threeDigits(first.number));
        if (second.number != 0)
            writeCall(second.trigger + std::string(1, column.headings[1].callPoint) +
                      symbol->letter + threeDigits(second.number));
    }
    if (courseRunsOn) writeCall("CCR000");
    lineClaimed_ = true;
    return claim("Gcalls");
}

// "s 13527486 5": a lead number after a lone call symbol and a part end places that call at
// the given lead of the part.
bool Parser::readCallLeadNumber() {
    if (!partEndPending_ || !leadEndCallPending_ || word_.size() > 3) return false;
    const auto value = numberValue(word_);
    if (!value) return false;
    const int n = toField(*value);
    if (n == 0) return false;
    writeCall(pendingCallCode_ + threeDigits(n));
    leadEndCallPending_ = false;
    return claim("Ghrc Number");
}

// "home", "wrong", "before", "sh" (a single at Home): a call when the observation bell comes
// to the named position.
bool Parser::readPositionCall() {
    const std::string lower = toLower(word_);
    if (const auto position = findPositionWord(lower)) {
        int place = placeOfPosition(position->value);
        if (place > 3) place = shiftedPlace(place, false);
        writeCall("OLB" + threeDigits(place));
        return claim("Ginsertedcalls");
    }
    if (word_.size() > 1 && contains("sewxyz", word_.front())) {
        if (const auto position = findPositionWord(std::string_view(lower).substr(1))) {
            const bool single = word_.front() == 's';
            int place = placeOfPosition(position->value);
            if (place > 3) place = shiftedPlace(place, single);
            writeCall(std::string("OL") + upper(word_.front()) + threeDigits(place));
            lineClaimed_ = true;
            return claim("Ginsertedcalls");
        }
    }
    return false;
}

// "s5,8,12": calls at lead numbers of the course. Each item is an optional call letter (a bob
// when none), the lead number, "%" for the half lead, and optionally a call letter after it.
bool Parser::readLeadNumberCalls() {
    if (const auto value = numberValue(word_); value && *value > 32767) return false;
    const std::string_view w = word_;
    std::size_t p = 0;
    int firstCode = 0;
    bool courseRunsOn = false;
    while (true) {
        char letter = 'B';
        if (p < w.size() && contains("bpsewxyz", w[p])) {
            letter = upper(w[p]);
            ++p;
            if (p >= w.size()) return false;
        }
        // An exponent would make the word a number ("5e3"), not a lead.
        if (contains(toLower(w.substr(p)), 'e')) return false;
        const std::size_t digits = digitRunLength(w, p);
        if (digits == 0) return false;
        const int n = digitRunValue(w.substr(p, digits));
        if (n > 99) return false;
        p += digits;
        char point = 'L';
        if (p < w.size() && w[p] == '%') {
            point = 'H';
            ++p;
        }
        if (p < w.size() && contains("BPSEWXYZ", upper(w[p]))) {
            letter = upper(w[p]);
            ++p;
        }
        if (firstCode == 0) {
            firstCode = model_.callList.count;
            writeCall("CNP000");
        }
        if (method(model_.currentMethod).leadsPerCourse < n) {
            // A lead past the course: the lead count runs on across the course end.
            model_.callList.at(firstCode) = "CCI000";
            courseRunsOn = true;
        }
        writeCall(std::string("L") + point + letter + threeDigits(n));
        if (p >= w.size()) break;
        if (w[p] == ',') {
            ++p;
            if (p >= w.size()) break;
        }
    }
    if (courseRunsOn) writeCall("CCR000");
    lineClaimed_ = true;
    return claim("Gcount");
}

// --- part ends ----------------------------------------------------------------------------------

// A row in the calling is a part end (or course end): the engine rings plain leads until it
// comes round. It may leave out the treble and stop short: the missing places are those of
// the part end before it.
bool Parser::readPartEnd() {
    if (word_.size() < 3) return false;
    const int stage = model_.stage;
    std::string row(word_);
    if (stage < 13)
        for (char& ch : row) ch = upper(ch); // "e" and "t" are the 11th and 12th
    for (const char ch : row) {
        const int bell = bellNumber(ch, model_.bellAlphabet);
        if (bell < 1 || bell > stage) return false;
    }
    if (blockPartEndsCopied_) {
        // A row after a block use in the same line replaces the block's last part end, and
        // the wait that the block's copy would have made is made by this row's line instead.
        model_.partEnds.count -= 1;
        model_.callList.at(blockEndCallIndex_) = "CNP000";
        blockPartEndsCopied_ = false;
    }
    if (!contains(row, '1')) row.insert(0, 1, '1');
    const std::string roundsRow = rounds(stage);
    if (!partEndsRounded_) {
        model_.partEnds.at(0) = roundsRow;
        partEndsRounded_ = true;
    }
    if (static_cast<int>(row.size()) < stage) {
        const std::string& previous = model_.partEnds.at(model_.partEnds.count - 1);
        for (std::size_t place = row.size(); place < static_cast<std::size_t>(stage); ++place)
            row += place < previous.size() ? previous[place] : roundsRow[place];
    }
    if (model_.partEnds.count == 1 && row == roundsRow) {
        // A first part end that is rounds says nothing.
        lineClaimed_ = true;
    } else {
        appendPartEnd(row);
        partEndPending_ = true;
    }
    if (model_.generating && hooks_) hooks_->offerStartingRow(row);
    partEndSeen_ = true;
    model_.hasPartEnds = true;
    return claim("Gpeddat");
}

} // namespace tollmarch
