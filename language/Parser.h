// The reader of the composition language.
//
// A composition is plain text in lines of space-separated words. The parser reads it twice,
// word by word. The first pass offers every word to the definition recognisers (stage, class,
// call and method definitions, equates, control words, macros, fixed definitions, bracket
// part lists, swapped calls); the second offers each word the first pass left to the calling
// recognisers (method names, column headings, calls, part ends, splices, blocks, brackets).
// A recogniser either claims the word, and perhaps some that follow it on the line, and
// records its meaning in the composition model, or leaves it to the next one. A word that
// nothing claims in the second pass stops the parse with a message.
//
// The calling becomes a list of six-character instruction codes that the ringing engine
// reads: a trigger ("S" at the next call point, "O" when the observation bell stands in a
// place, "L" at a lead number), a call point ("L" lead end, "H" half lead; for Stedman "S"
// slow or "Q" quick six), a call letter and a three-digit number ("OLB007"); control codes
// begin with "C" ("CWA000": ring plain leads until the next part end comes round).
#pragma once

#include "core/Capacity.h"
#include "core/Method.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "language/CompositionModel.h"
#include "ringing/Errors.h"

#include <string>
#include <string_view>
#include <vector>

namespace tollmarch {

class PermutationTables;

/// Any line ends (CR LF, LF, CR) become CR LF; every caller normalises through this one
/// function.
std::string normaliseLineEnds(std::string_view text);

/// Reset of the model at the start of every parse (also usable on its own): every setting to
/// its starting value (the repeat, maximum-length and round-block options taken from the
/// settings; the maximum length is kept in a generator parse), the lists and calling devices
/// emptied, the method table restored to the built-in methods and the call shifts to those of
/// a 14 bob and a 1234 single. The stage's alphabet and index, `callsPending`,
/// `trebleHunts` and `generating` are kept.
void resetModel(CompositionModel& model, const Settings& settings);

/// What a parse made for the composition generator tells the generator. The generator
/// overrides what it needs; every hook does nothing by default.
class GeneratorParseHooks {
public:
    virtual ~GeneratorParseHooks() = default;
    /// A method was selected, defined or spliced: the generator takes its own copy of the
    /// record (and names it in the record's `generatorCopy`).
    virtual void takeMethodCopy(int /*record*/) {}
    /// The stage word was read: the generator takes its stage settings from it.
    virtual void stageChosen(int /*stage*/) {}
    /// A part-end row was read; the generator may take it as its starting point.
    virtual void offerStartingRow(std::string_view /*row*/) {}
    /// "snap start": the generator starts two changes into the first lead.
    virtual void snapStart() {}
    /// Stedman was selected: the generator rings in sixes.
    virtual void stedmanSelected() {}
};

/// Where a word stands in the composition text: its line (counted from 1 over the CR LF
/// lines), the column of its first character (from 1, in bytes of the UTF-8 text) and its
/// length in bytes. Line 0 is nowhere.
struct WordPosition {
    int line = 0;
    int column = 0;
    int length = 0;
    bool valid() const { return line > 0; }
    friend bool operator==(const WordPosition&, const WordPosition&) = default;
};

/// One word claimed by a recogniser, in the order of claiming (both passes).
struct ClaimedWord {
    int pass = 0;       ///< 1 or 2
    int wordNumber = 0; ///< non-empty words counted from 1 in each pass
    std::string word;
    std::string kind; ///< the kind text of the recogniser that claimed it
    /// Where it stands: its line and column, and a length that runs to the end of the last
    /// word the recogniser used with it (a two-word method name, a call and its count).
    WordPosition at;
    /// Part of the calling: claimed in the second pass by anything but the name of the
    /// method rung, a generated method's name or a Stedman start (column headings, calls,
    /// part ends, blocks, brackets, splices).
    bool calling = false;
};

/// A composition text with the words at `words` (positions of the text's last parse) left
/// out: a line they were in keeps its other words, without blanks at either end, and a line
/// that nothing else is left in goes. Line ends become CR LF. (Meant for leaving the calling
/// out: the words that stay are not read by their columns.)
std::string textWithoutWords(std::string_view text, const std::vector<WordPosition>& words);

class Parser {
public:
    Parser(CompositionModel& model, const PermutationTables& tables, const Settings& settings,
           ErrorReporter& errors, GeneratorParseHooks* hooks = nullptr);
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    /// Reads a composition into the model. Returns normally in every case: a composition
    /// that cannot be read has been reported through the error routine and leaves
    /// `errors.abortParse` set; the model is then left as it was at the stop and is not to be
    /// rung. After a successful parse `model.busy` stays set for the engine to clear.
    void parseComposition(std::string_view text);

    /// The kind text of the last word claimed ("Gbellsin", "Gcalls", ...).
    const std::string& lastWordKind() const { return lastWordKind_; }
    /// Every word claimed by the last parse, in order.
    const std::vector<ClaimedWord>& claimedWords() const { return claimed_; }
    /// The word in hand when a message stopped the parse: an unrecognised word, a definition
    /// in error, the word at which a limit was reached. Nowhere when the parse ran through or
    /// stopped before it read a word.
    const WordPosition& stoppedAt() const { return stoppedAt_; }

    /// The clock that times the parse (the system clock unless replaced).
    void setClock(const Clock& clock) { clock_ = &clock; }

private:
    using Recogniser = bool (Parser::*)();

    // --- the driver --------------------------------------------------------------------------
    void runPasses(const std::vector<std::string_view>& lines);
    bool offerWord();
    void reportFailure(const std::exception& failure);
    void resetParseState();
    void startLine();
    void endLine();

    // --- claiming and looking ahead ---------------------------------------------------------
    bool claim(std::string kind, int words = 1);
    /// The entry `ahead` places after the current word on this line, if there is one (it may
    /// be empty where the line has a run of spaces).
    bool hasWordAhead(int ahead) const;
    std::string_view wordAhead(int ahead) const;
    /// The done mark of a word number; a word beyond the 1000th is a failure of the parse.
    bool& wordDoneMark(int wordNumber);
    // Stores into the model's lists; a store beyond a list's capacity stops the parse.
    void writeCall(std::string code);
    void writeSplice(std::string code);
    void appendPartEnd(std::string row);
    /// A method record; one beyond record 200 stops the parse.
    MethodRecord& method(int record);
    /// compileNotation on the composition's stage; a change beyond element 440 stops the
    /// parse.
    bool compile(std::string_view text, ChangeArray& changes, int& slot);
    /// A place converted through the call shift of a bob or a single: where the bell that is
    /// there before the call stands after it.
    int shiftedPlace(int place, bool single) const;
    int placeOfPosition(int value) const;
    /// The calling column whose span holds `wordColumn`; 0 when none.
    int columnOfWord() const;
    int columnStart(int column) const;
    bool classFits(const MethodRecord& record) const;

    // --- pass 1: settings and method definitions (ReadDefinitions.cpp) ----------------------
    bool readRemark();
    bool readCallDefinition();
    bool readStage();
    bool readMethodClass();
    bool readControlWord();
    bool readEquate();
    bool readRow(std::string_view value, bool finish);
    bool readMethodDefinition();

    // --- pass 2: methods and splices (ReadMethods.cpp) ---------------------------------------
    bool readMethodName();
    void selectMethod(int record);
    void replaceEarlierMethod();
    void takeMethodStart(int startOffset);
    bool readSpliceRepeat();
    bool readSpliceName();
    bool readSpliceAbbreviations();
    bool readGeneratedMethod();
    bool readStedmanStart();

    // --- calls, headings, macros, fixed definitions, part ends (ReadCalls.cpp) ---------------
    bool readMacroDefinition();
    bool readFixedDefinition();
    bool readColumnHeading();
    bool readMacroUse();
    bool readFixedUse();
    bool readCallSymbol();
    bool readCallLeadNumber();
    bool readPositionCall();
    bool readLeadNumberCalls();
    bool readPartEnd();

    // --- blocks, brackets and swapped calls (ReadBlocks.cpp) ---------------------------------
    bool readSwappedCalls();
    bool readBracketParts();
    bool readBar();
    bool readBarLabel();
    bool readBlockUse();
    bool readBracketChar();

    CompositionModel& model_;
    const PermutationTables& tables_;
    const Settings& settings_;
    ErrorReporter& errors_;
    GeneratorParseHooks* hooks_;
    SystemClock systemClock_;
    const Clock* clock_ = &systemClock_;

    // --- state of the word being offered ----------------------------------------------------
    std::vector<std::string_view> lineWords_;
    std::string_view word_;
    int wordColumn_ = 1;    ///< 1-based column of the word's first character in its line
    int wordIndex_ = 0;     ///< index of the word in lineWords_
    int wordsConsumed_ = 1; ///< words the claiming recogniser used
    int wordNumber_ = 1;    ///< non-empty words counted from 1 in each pass
    int pass_ = 1;
    bool recognised_ = false;
    bool offeringToCalling_ = false; ///< the recogniser offered the word reads the calling
    BoundedArray<bool, 1, kMaxWords> wordDone_{};
    std::string lastWordKind_;
    std::vector<ClaimedWord> claimed_;
    WordPosition wordInHand_; ///< the word being offered (or the last one offered)
    WordPosition stoppedAt_;

    // --- line state, reset at the end of every line -----------------------------------------
    bool restIsRemark_ = false;
    bool lineClaimed_ = false;        ///< the line holds a call, a definition or a setting
    bool partEndPending_ = false;     ///< a part end was read; its "CWA000" is still due
    bool leadEndCallPending_ = false; ///< a call symbol stood alone, outside every column
    std::string pendingCallCode_;     ///< "LL" and that call's letter
    bool lineHasSplices_ = false;
    int lineSpliceCount_ = 0;

    // --- parse-wide state --------------------------------------------------------------------
    bool headingLine_ = false;    ///< a line held column headings
    bool headingsClosed_ = false; ///< the heading line has ended: no more headings
    bool letterHeadings_ = false; ///< a heading line held a letter heading
    bool partEndSeen_ = false;
    bool partEndsRounded_ = false; ///< part end 0 has been set to rounds
    bool blockPartEndsCopied_ = false;
    int blockEndCallIndex_ = 0;
    int spliceLeadCounter_ = 0;    ///< leads written so far by abbreviation words
    int lastSpliceGroupStart_ = 0; ///< first splice entry of the last splice word
    /// What the last method word brought of its own, which a later method word takes away:
    /// Stedman's sixes, and a start (the composition gave neither).
    bool stedmanFromMethod_ = false;
    bool startFromMethod_ = false;
    // The list counters at the start of the current line (a bar block starts there).
    int lineStartCall_ = 1;
    int lineStartPartEnd_ = 1;
    int lineStartSplice_ = 1;
};

} // namespace tollmarch
