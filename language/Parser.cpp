// The parse driver: splits the text into lines and words, runs the two passes of recognisers
// over them, keeps the line state and writes the codes that the end of a line implies.
#include "language/Parser.h"

#include "core/LookupTables.h"
#include "core/PermutationTables.h"
#include "language/ParserText.h"

#include <array>
#include <stdexcept>

namespace tollmarch {

namespace {

// Plain descriptions of what overflowed, shown under the limit text of a failed parse.
constexpr std::string_view kCallsFull =
    "The calling list is full: a composition can hold at most 1000 calling instructions.";
constexpr std::string_view kSplicesFull =
    "The splice list is full: a composition can hold at most 300 splices.";
constexpr std::string_view kPartEndsFull =
    "The part-end list is full: a composition can give at most 500 part ends.";
constexpr std::string_view kMethodsFull =
    "The method records are used up: the last a composition can use is record 200.";
constexpr std::string_view kWordsFull = "A composition can have at most 1000 words.";

std::vector<std::string_view> splitAt(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

} // namespace

std::string normaliseLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

void resetModel(CompositionModel& m, const Settings& settings) {
    m.stage = 0;
    m.observationBell = 0;
    m.observationBellChar.clear();
    m.leadsPerCourse = 0;
    m.courseLeadLimit = 0;
    m.methodClass = 0;
    m.methodClassTitle.clear();
    m.methodCount = kFirstCompositionRecord;
    m.currentMethod = 0;
    m.equateTarget = 0;
    m.methodTitle.clear();
    m.spliced = false;
    m.halfLeadSpliced = false;
    m.halfLeadCalls = false;
    m.repeatCalling = settings.RepeatComposition;
    m.fuzzyPartEnds = false;
    m.fuzzyTolerance = 0;
    m.swapCallLetter.clear();
    m.swapNumbers.clear();
    m.swapInInsertions = false;
    m.startOffset = 0;
    m.startIsCall = false;
    m.stedmanSix = 0;
    m.stedman = false;
    // The generator sets its own length before it parses; a generator parse keeps it.
    if (!m.generating) m.maxChanges = settings.MaxLength;
    m.roundBlocks = settings.ExtraRoundBlocks;
    m.obsPart = false;
    m.obsPartEnds = false;
    m.hasStartRow = false;
    m.startRow.clear();
    m.hasFinishRow = false;
    m.finishRow.clear();
    m.hasBeginBlock = false;
    m.lpcPending = false;
    m.hasPartEnds = false;
    resetCallShifts(m.callShift);

    m.methods.loadBuiltInMethods();

    m.callList.clear();
    m.spliceList.clear();
    m.partEnds.clear();
    m.barBlocks.fill(BarBlock{});
    m.blockCount = 1;
    m.fixedDefinitions.fill(NamedCalling{});
    m.fixedDefinitionCount = 0;
    m.macros.fill(NamedCalling{});
    m.macroCount = 0;
    m.headingColumns.fill(HeadingColumn{});
    m.headingCount = 1;
    m.bracketParts.fill(std::string{});
    m.callBracketOpen.fill(false);
    m.spliceBracketOpen.fill(false);
}

Parser::Parser(CompositionModel& model, const PermutationTables& tables, const Settings& settings,
               ErrorReporter& errors, GeneratorParseHooks* hooks)
    : model_(model), tables_(tables), settings_(settings), errors_(errors), hooks_(hooks) {}

void Parser::parseComposition(std::string_view text) {
    stoppedAt_ = {};
    wordInHand_ = {};
    if (text.empty()) {
        errors_.showError("No Composition to Ring", ErrorKind::Generation);
        return;
    }
    model_.ringStartTime = clock_->secondsSinceMidnight();
    model_.busy = true;
    errors_.abortParse = false;
    resetModel(model_, settings_);
    resetParseState();

    const std::string normalised = normaliseLineEnds(text);
    const std::vector<std::string_view> lines = splitAt(normalised, "\r\n");
    try {
        runPasses(lines);
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
    if (errors_.abortParse) stoppedAt_ = wordInHand_;
    // Nothing may point into the text once the parse is over.
    lineWords_.clear();
    word_ = {};
}

std::string textWithoutWords(std::string_view text, const std::vector<WordPosition>& words) {
    const std::string normalised = normaliseLineEnds(text);
    const std::vector<std::string_view> lines = splitAt(normalised, "\r\n");
    std::vector<std::string> kept(lines.begin(), lines.end());
    std::vector<bool> blanked(lines.size(), false);
    for (const WordPosition& w : words) {
        if (w.line < 1 || w.line > static_cast<int>(kept.size()) || w.column < 1) continue;
        std::string& line = kept[static_cast<std::size_t>(w.line - 1)];
        const auto from = static_cast<std::size_t>(w.column - 1);
        if (from >= line.size()) continue;
        const std::size_t count =
            std::min(static_cast<std::size_t>(std::max(w.length, 0)), line.size() - from);
        line.replace(from, count, count, ' ');
        blanked[static_cast<std::size_t>(w.line - 1)] = true;
    }
    std::string out;
    bool first = true;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        std::string& line = kept[i];
        if (blanked[i]) {
            const std::size_t last = line.find_last_not_of(' ');
            if (last == std::string::npos) continue;
            line.erase(last + 1);
            line.erase(0, line.find_first_not_of(' '));
        }
        if (!first) out += "\r\n";
        out += line;
        first = false;
    }
    return out;
}

void Parser::resetParseState() {
    wordDone_.fill(false);
    lastWordKind_.clear();
    claimed_.clear();
    lineWords_.clear();
    word_ = {};
    wordColumn_ = 1;
    wordIndex_ = 0;
    wordsConsumed_ = 1;
    wordNumber_ = 1;
    pass_ = 1;
    recognised_ = false;

    restIsRemark_ = false;
    lineClaimed_ = false;
    partEndPending_ = false;
    leadEndCallPending_ = false;
    pendingCallCode_.clear();
    lineHasSplices_ = false;
    lineSpliceCount_ = 0;

    headingLine_ = false;
    headingsClosed_ = false;
    letterHeadings_ = false;
    partEndSeen_ = false;
    partEndsRounded_ = false;
    blockPartEndsCopied_ = false;
    blockEndCallIndex_ = 0;
    spliceLeadCounter_ = 0;
    // A splice repetition repeats the last splice word of this composition; one from an
    // earlier parse would point into lists that no longer exist.
    lastSpliceGroupStart_ = 0;
    stedmanFromMethod_ = startFromMethod_ = false;
    lineStartCall_ = 1;
    lineStartPartEnd_ = 1;
    lineStartSplice_ = 1;
}

void Parser::runPasses(const std::vector<std::string_view>& lines) {
    for (pass_ = 1; pass_ <= 2; ++pass_) {
        wordNumber_ = 1;
        int lineNumber = 0;
        for (const std::string_view line : lines) {
            ++lineNumber;
            if (!line.empty()) {
                lineWords_ = splitAt(line, " ");
                wordIndex_ = 0;
                wordColumn_ = 1;
                startLine();
                for (wordIndex_ = 0; wordIndex_ < static_cast<int>(lineWords_.size());
                     ++wordIndex_) {
                    wordsConsumed_ = 1;
                    word_ = lineWords_[static_cast<std::size_t>(wordIndex_)];
                    if (word_.empty()) {
                        // Two spaces in a row: the column moves on, the word count does not.
                        ++wordColumn_;
                        continue;
                    }
                    wordInHand_ = {lineNumber, wordColumn_, static_cast<int>(word_.size())};
                    if (restIsRemark_) wordDoneMark(wordNumber_) = true;
                    if (!wordDoneMark(wordNumber_)) {
                        recognised_ = false;
                        const bool claimed = offerWord();
                        if (errors_.abortParse) {
                            model_.busy = false;
                            return;
                        }
                        if (claimed) {
                            recognised_ = false;
                            // The words a recogniser used are the entries of this line it
                            // read; an empty entry (two spaces in a row, or one at the end
                            // of the line) is no word, so the words on the next line stay
                            // the next line's.
                            int done = 0;
                            for (int k = 0; k < wordsConsumed_; ++k) {
                                const auto i = static_cast<std::size_t>(wordIndex_ + k);
                                if (k > 0 && (i >= lineWords_.size() || lineWords_[i].empty()))
                                    continue;
                                wordDoneMark(wordNumber_ + done++) = true;
                            }
                        } else if (pass_ == 2) {
                            errors_.showError(std::string(word_) + " has not been recognised",
                                              ErrorKind::Generation);
                            model_.busy = false;
                            return;
                        }
                    }
                    ++wordNumber_;
                    wordColumn_ += static_cast<int>(word_.size()) + 1;
                }
            }
            endLine();
        }
    }
}

bool Parser::offerWord() {
    // The recognisers in the order of each pass; the first that claims the word wins.
    static constexpr std::array<Recogniser, 11> kPass1 = {
        &Parser::readRemark,          &Parser::readCallDefinition,   &Parser::readStage,
        &Parser::readMethodClass,     &Parser::readSwappedCalls,     &Parser::readControlWord,
        &Parser::readEquate,          &Parser::readMethodDefinition, &Parser::readMacroDefinition,
        &Parser::readFixedDefinition, &Parser::readBracketParts,
    };
    static constexpr std::array<Recogniser, 18> kPass2 = {
        &Parser::readMethodName,
        &Parser::readColumnHeading,
        &Parser::readMacroUse,
        &Parser::readFixedUse,
        &Parser::readBar,
        &Parser::readBarLabel,
        &Parser::readBlockUse,
        &Parser::readCallSymbol,
        &Parser::readCallLeadNumber,
        &Parser::readPositionCall,
        &Parser::readLeadNumberCalls,
        &Parser::readSpliceRepeat,
        &Parser::readBracketChar,
        &Parser::readSpliceName,
        &Parser::readSpliceAbbreviations,
        &Parser::readPartEnd,
        &Parser::readGeneratedMethod,
        &Parser::readStedmanStart,
    };
    const auto offer = [this](const auto& recognisers) {
        for (const Recogniser r : recognisers) {
            // A recogniser that has shown a message has stopped the parse: nothing else may
            // look at the word (and perhaps show a second message).
            if (errors_.abortParse) return false;
            offeringToCalling_ = pass_ == 2 && r != &Parser::readMethodName &&
                                 r != &Parser::readGeneratedMethod &&
                                 r != &Parser::readStedmanStart;
            if ((this->*r)()) return true;
        }
        return false;
    };
    return pass_ == 1 ? offer(kPass1) : offer(kPass2);
}

void Parser::reportFailure(const std::exception& failure) {
    // The limit text names the last of the tables that is full at this moment; the second
    // line says what the store that failed was.
    std::string limit;
    if (model_.callList.count > kMaxCalls) limit = "Too many calls in the composition";
    if (model_.methodCount > kLastMethodRecord) limit = "Too many methods in the composition";
    if (model_.partEnds.count > kMaxPartEnds) limit = "Too many part ends in the composition";
    if (model_.spliceList.count > kMaxSplices) limit = "Too many splices in the composition";
    if (wordNumber_ > kMaxWords) limit = "Too many words in composition";
    if (model_.blockCount > kMaxBarBlocks) limit = "Too many bar blocks in the composition";
    errors_.showError(limit + "\r\n" + failure.what(), ErrorKind::Ringing);
    model_.busy = false;
}

// Before every non-empty line: a labelled block whose bar did not stand in the line before
// cannot grow any more; and the lists' counters are noted, because a bar block that opens in
// this line starts at them.
void Parser::startLine() {
    for (int b = 1; b <= kMaxBarBlocks; ++b) {
        BarBlock& block = model_.barBlocks.at(b);
        if (block.state == 2 && !block.seen) block.state = 3;
        block.seen = false;
    }
    lineStartCall_ = model_.callList.count;
    lineStartPartEnd_ = model_.partEnds.count;
    lineStartSplice_ = model_.spliceList.count;
}

// After every line, empty or not: the codes a line implies without writing them.
void Parser::endLine() {
    wordColumn_ = 0;
    // A line that holds nothing but a part-end row, once the calling has begun, rings a
    // plain lead before the engine waits for the part end.
    if (!lineClaimed_ && partEndPending_ && headingsClosed_) writeCall("SLP000");
    blockPartEndsCopied_ = false;
    if (headingLine_ || partEndSeen_) headingsClosed_ = true;
    if (letterHeadings_) {
        // In a heading line with letters, a plain number is a place: only a number with "%"
        // (a half-lead lead number) or "#" (a lead number) stays a lead number.
        for (int c = 1; c <= kMaxHeadingColumns + 1; ++c)
            for (ColumnHeading& heading : model_.headingColumns.at(c).headings)
                if (heading.kind != 0 && heading.callPoint != 'H' && !heading.leadCount)
                    heading.kind = 1;
    }
    if (leadEndCallPending_) {
        // A call symbol alone in a line calls the next lead end.
        writeCall(std::string("SL") + pendingCallCode_.substr(2, 1) + "001");
        if (lineHasSplices_) {
            if (partEndPending_) {
                partEndPending_ = false;
                writeCall("CWA000");
            }
            // The other leads the line spliced are plain.
            double leads = lineSpliceCount_;
            if (model_.halfLeadSpliced) leads = roundHalfEven(leads / 2);
            for (int k = 1; k < static_cast<int>(leads); ++k) writeCall("SLP000");
        }
        leadEndCallPending_ = false;
    }
    if (partEndPending_) {
        partEndPending_ = false;
        writeCall("CWA000");
    }
    restIsRemark_ = false;
    lineClaimed_ = false;
    lineHasSplices_ = false;
    lineSpliceCount_ = 0;
}

bool Parser::claim(std::string kind, int words) {
    recognised_ = true;
    wordsConsumed_ = words;
    // The words used with this one are those among the line's next `words` - 1 entries, as
    // the driver marks them done: an empty entry (a second space in a row) is a column and
    // no word, but it is one of the entries the recogniser read.
    WordPosition at = wordInHand_;
    int column = wordColumn_ + static_cast<int>(word_.size()) + 1;
    for (int i = wordIndex_ + 1, left = words - 1;
         left > 0 && i < static_cast<int>(lineWords_.size()); ++i, --left) {
        const std::string_view ahead = lineWords_[static_cast<std::size_t>(i)];
        if (ahead.empty()) {
            ++column;
            continue;
        }
        at.length = column + static_cast<int>(ahead.size()) - at.column;
        column += static_cast<int>(ahead.size()) + 1;
    }
    claimed_.push_back(
        ClaimedWord{pass_, wordNumber_, std::string(word_), kind, at, offeringToCalling_});
    lastWordKind_ = std::move(kind);
    return true;
}

bool Parser::hasWordAhead(int ahead) const {
    return wordIndex_ + ahead < static_cast<int>(lineWords_.size());
}

std::string_view Parser::wordAhead(int ahead) const {
    return hasWordAhead(ahead) ? lineWords_[static_cast<std::size_t>(wordIndex_ + ahead)]
                               : std::string_view{};
}

bool& Parser::wordDoneMark(int wordNumber) {
    if (!decltype(wordDone_)::contains(wordNumber)) throw CapacityExceeded(std::string(kWordsFull));
    return wordDone_[wordNumber];
}

void Parser::writeCall(std::string code) {
    if (model_.callList.count > kMaxCalls) throw CapacityExceeded(std::string(kCallsFull));
    model_.callList.append(std::move(code));
}

void Parser::writeSplice(std::string code) {
    if (model_.spliceList.count > kMaxSplices) throw CapacityExceeded(std::string(kSplicesFull));
    model_.spliceList.append(std::move(code));
}

void Parser::appendPartEnd(std::string row) {
    if (model_.partEnds.count > kMaxPartEnds) throw CapacityExceeded(std::string(kPartEndsFull));
    model_.partEnds.append(std::move(row));
}

MethodRecord& Parser::method(int record) {
    if (record > kLastMethodRecord) throw CapacityExceeded(std::string(kMethodsFull));
    return model_.methods[record];
}

// Compiled apart and kept only when the whole notation compiles: one that fails part way
// ("s=5+", which is then read as a fixed definition) leaves the changes and the slot as they
// were, so a word that is not a call definition changes no call group.
bool Parser::compile(std::string_view text, ChangeArray& changes, int& slot) {
    ChangeArray compiled = changes;
    int next = slot;
    try {
        if (!compileNotation(text, compiled, next, model_.stage)) return false;
    } catch (const CapacityExceeded&) {
        throw CapacityExceeded(std::string(kChangeArrayFull));
    }
    changes = compiled;
    slot = next;
    return true;
}

int Parser::shiftedPlace(int place, bool single) const {
    if (place < 1 || place > kMaxStage) return place;
    const auto& shifts = model_.callShift.of(single ? CallKind::Single : CallKind::Bob);
    return place + shifts[static_cast<std::size_t>(place)];
}

int Parser::placeOfPosition(int value) const {
    return value > 0 ? value : model_.stage + value;
}

int Parser::columnStart(int column) const {
    return decltype(model_.headingColumns)::contains(column)
               ? model_.headingColumns[column].characterColumn
               : 0;
}

int Parser::columnOfWord() const {
    // Column c spans from its heading's character column up to the next column's; the
    // column after the last heading carries the column 100 that closes it.
    for (int c = 1; columnStart(c) != 0; ++c)
        if (columnStart(c) <= wordColumn_ && wordColumn_ < columnStart(c + 1)) return c;
    return 0;
}

bool Parser::classFits(const MethodRecord& record) const {
    return model_.methodClass == 0 || model_.methodClass == record.methodClass;
}

} // namespace tollmarch
