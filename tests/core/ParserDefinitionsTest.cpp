// First-pass words: stage, class, call definitions, control words, equates, method definitions.
#include "ParserTestFixture.h"

#include "core/LookupTables.h"
#include "ringing/Engine.h"

#include <functional>

namespace tollmarch {
namespace {

using ParserDefinitions = ParserFixture;

// Parses one word per case in the same fixture. Each parse must replace the stage, the alphabet
// and everything derived from them, or values from the case before would show. Stage words are
// matched whatever their capitals.
TEST_F(ParserDefinitions, StageWordSetsTheStageAndItsBells) {
    struct Case {
        const char* word;
        int stage;
        const char* alphabet;
    };
    const Case cases[] = {
        {"Major", 8, "1234567890ETABCD"},
        {"CATERS", 9, "1234567890ETABCD"},
        {"eighteen", 18, "1234567890abcdefghjklmnpqrstuv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        parser.parseComposition(c.word);
        expectClean();
        EXPECT_EQ(model.stage, c.stage);
        EXPECT_EQ(model.bellAlphabet, c.alphabet);
        EXPECT_EQ(model.observationBell, c.stage);
        // The alphabet is longer than the stage and counts from 0, so the last bell of a stage is
        // character stage - 1: "8" for major, "9" for caters, "h" for eighteen.
        EXPECT_EQ(model.observationBellChar, std::string(1, c.alphabet[c.stage - 1]));
        // A course starts out one lead shorter than the stage, 7 leads for major, with the limit
        // set to the same figure. A later lpc= overrides both.
        EXPECT_EQ(model.leadsPerCourse, c.stage - 1);
        EXPECT_EQ(model.courseLeadLimit, c.stage - 1);
    }
    // The whole word must match: a stage name with a letter added is refused, not read as the
    // stage it begins with.
    parser.parseComposition("majors");
    EXPECT_EQ(message(), "majors has not been recognised");
}

// A shift tells how many places a call moves the bell in that place, and the arrays are indexed by
// place, not from 0. In triples 7ths stays and 6ths moves down. The same index in major must
// become +1, so a new stage word has to rebuild the shifts.
TEST_F(ParserDefinitions, OddStagesLeaveTheTenorStillAtCalls) {
    parser.parseComposition("triples");
    EXPECT_EQ(model.stageIndex, 2);
    EXPECT_EQ(model.callShift.bob[7], 0);
    EXPECT_EQ(model.callShift.single[7], 0);
    EXPECT_EQ(model.callShift.bob[6], -1);
    parser.parseComposition("major");
    EXPECT_EQ(model.callShift.bob[7], +1);
}

TEST_F(ParserDefinitions, GeneratorParsesOnlyTakeSixToEightBells) {
    // Set once for the whole test. The flag must outlast each parse, refused ones included, since
    // the later stages in the loop and the final "minor" depend on it.
    model.generating = true;
    for (const char* stage : {"doubles", "caters", "maximus"}) {
        SCOPED_TRACE(stage);
        // The sink keeps its messages from one parse to the next, so it is emptied before each
        // case; otherwise the count of exactly one below would fail from the second stage on.
        sink.shown.clear();
        parser.parseComposition(stage);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(message(), "Compositions can only be generated for 6, 7 or 8 bell methods");
        EXPECT_EQ(sink.shown[0].kind, ErrorKind::Generation);
        // A refused parse must still clear the busy mark.
        EXPECT_FALSE(model.busy);
    }
    // The stage is checked before the generator hears of it: three refusals leave the hook
    // uncalled, and only the 6 of "minor" reaches it.
    EXPECT_TRUE(hooks.stages.empty());
    sink.shown.clear();
    parser.parseComposition("minor");
    expectClean();
    EXPECT_EQ(hooks.stages, std::vector<int>{6});
}

TEST_F(ParserDefinitions, MethodClassNames) {
    struct Case {
        const char* text;
        int methodClass;
        const char* title;
    };
    // There is no expectClean in this loop because the "alliance" case does report a message. Its
    // class must be set all the same, which shows that an unrecognised later word does not undo
    // the class already read.
    const Case cases[] = {
        {"major Surprise", ClassSurprise, "Surprise"},
        {"major delight alliance", ClassDelight, "Delight"}, // only the first class counts
        {"major treble bob", ClassTrebleBob, "Treble Bob"},
        {"minor slow course", ClassSlowCourse, "Slow Course"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sink.shown.clear();
        parser.parseComposition(c.text);
        EXPECT_EQ(model.methodClass, c.methodClass);
        EXPECT_EQ(model.methodClassTitle, c.title);
    }
    // "alliance" after a class is no class, and nothing else claims it.
    parser.parseComposition("major delight alliance");
    EXPECT_EQ(message(), "alliance has not been recognised");
}

// The second word of the class is the last on its line, so the recogniser must accept "bob" there
// without needing a word after it, and must leave "kent" on the next line to the method lookup.
TEST_F(ParserDefinitions, ATwoWordClassNameMayEndItsLine) {
    parseLines({"major treble bob", "kent"});
    expectClean();
    EXPECT_EQ(model.methodClass, ClassTrebleBob);
    EXPECT_EQ(model.currentMethod, 38); // Kent Treble Bob Major, not a class-less lookup
}

// "major cambridge" is accepted elsewhere in these tests. Here the class word comes first and
// limits the lookup to bob methods, so the same name finds nothing.
TEST_F(ParserDefinitions, TheClassRestrictsMethodNames) {
    parser.parseComposition("major bob cambridge");
    EXPECT_EQ(message(), "cambridge has not been recognised");
}

// With no method selected yet, the definition is stored in record 0, the defaults record, and
// copied from there into the record of the method selected afterwards. Both records are checked,
// since either half could fail alone.
TEST_F(ParserDefinitions, CallDefinitionBeforeAnyMethodGoesToEveryMethodSelected) {
    parser.parseComposition("major bob=1458 cambridge");
    expectClean();
    const MethodRecord& cambridge = model.methods[1];
    // 1458 is entry 19 of the eight-bell change table.
    EXPECT_EQ(cambridge.changes.at(slot::kLeadEnd + slot::kBob), 19);
    EXPECT_EQ(model.methods[0].changes.at(slot::kLeadEnd + slot::kBob), 19);
    EXPECT_EQ(cambridge.callChangeCount, 1);
    EXPECT_EQ(cambridge.leadLength, 32);
    // Still set after cambridge has taken the bob, so that methods selected later can receive it
    // too.
    EXPECT_TRUE(model.callsPending);
    // The shifts of a 1458 bob: 2nds and 3rds cross, 6ths and 7ths cross, 5ths and 8ths stay.
    const std::array<int, 9> expected = {0, 0, +1, -1, 0, 0, +1, -1, 0};
    for (int place = 1; place <= 8; ++place) {
        SCOPED_TRACE(place);
        EXPECT_EQ(model.callShift.bob[place], expected[place]);
    }
}

TEST_F(ParserDefinitions, ATwoChangeCallLengthensTheLeadOnce) {
    // A seven-bell method defined with a one-change lead end; bob=3.1 makes the lead end two
    // changes, so the lead grows by one. Defining it again changes nothing more.
    parser.parseComposition("triples foo=3.1.7.1.7.1.7 bob=3.1 bob=3.1");
    expectClean();
    // Records 0 to 62 are in use before a composition defines anything, so its first defined
    // method becomes record 63. Other tests here rely on this number.
    const MethodRecord& foo = model.methods[63];
    EXPECT_EQ(foo.callChangeCount, 2);
    // The seven changes written are mirrored without the last, which gives 7 + 6 = 13; a
    // one-change lead end makes 14, and the second change of the bob makes 15. Adding one for each
    // definition instead of for each increase would give 16.
    EXPECT_EQ(foo.leadLength, 15);
    EXPECT_EQ(foo.changes.at(340), 2); // "3" is entry 2 on seven bells
    EXPECT_EQ(foo.changes.at(341), 1); // "1" is entry 1
}

TEST_F(ParserDefinitions, CallDefinitionsNeedAStageAndNotation) {
    // Without a stage, or with a value that is no notation, "bob=..." is no call definition;
    // the word goes on to the later recognisers, which read it as a fixed definition.
    for (const char* text : {"bob=14", "major bob=9"}) {
        // The first text has good notation but no stage to read it against; the second has a
        // stage, but eight bells have no 9ths place.
        SCOPED_TRACE(text);
        parser.parseComposition(text);
        expectClean();
        EXPECT_FALSE(model.callsPending);
        EXPECT_EQ(model.methods[0].callChangeCount, 0);
        // One definition after each text, not two after the second: a parse starts with an empty
        // list.
        EXPECT_EQ(model.fixedDefinitionCount, 1);
        EXPECT_EQ(model.fixedDefinitions.at(1).name, "bob");
    }
}

TEST_F(ParserDefinitions, ControlWords) {
    // "no repeat" and "snap start" are pairs of words that must be claimed together. If "no" were
    // passed over, "repeat" alone would ask for the opposite. The digit that ends "fuzzyped2" is
    // the tolerance.
    parser.parseComposition("major spliced no repeat fuzzyped2 snap start");
    expectClean();
    EXPECT_TRUE(model.spliced);
    EXPECT_FALSE(model.halfLeadSpliced);
    EXPECT_FALSE(model.repeatCalling);
    EXPECT_TRUE(model.fuzzyPartEnds);
    EXPECT_EQ(model.fuzzyTolerance, 2);
    EXPECT_EQ(model.startOffset, 2);

    // "spliced" is not written here: "half lead" turns it on itself, along with the half-lead
    // calls. The reverse does not hold, as the first parse shows.
    parser.parseComposition("major half lead repeat fuzzyped3");
    expectClean();
    EXPECT_TRUE(model.spliced);
    EXPECT_TRUE(model.halfLeadSpliced);
    EXPECT_TRUE(model.halfLeadCalls);
    EXPECT_TRUE(model.repeatCalling);
    EXPECT_EQ(model.fuzzyTolerance, 3);
}

// The words must still be claimed, or they would be reported as unrecognised, but the model keeps
// its starting values. "no repeat" therefore leaves repeatCalling on, and "snap start" goes to the
// hook instead of setting the offset to 2.
TEST_F(ParserDefinitions, AGeneratorParseClaimsControlWordsButKeepsItsSettings) {
    model.generating = true;
    parser.parseComposition("minor spliced halflead no repeat fuzzyped2 snap start");
    expectClean();
    EXPECT_FALSE(model.spliced);
    EXPECT_FALSE(model.halfLeadCalls);
    EXPECT_TRUE(model.repeatCalling);
    EXPECT_FALSE(model.fuzzyPartEnds);
    EXPECT_EQ(model.startOffset, 0);
    EXPECT_EQ(hooks.snapStarts, 1);
}

// The one-word form is complete in itself. If it took a second word, as "half lead" does, it would
// swallow "major" and no stage would be set.
TEST_F(ParserDefinitions, HalfLeadClaimsOnlyItself) {
    parseLines({"halflead", "major"});
    expectClean();
    EXPECT_EQ(model.stage, 8);
}

TEST_F(ParserDefinitions, Equates) {
    struct Case {
        const char* text;
        std::function<void(const CompositionModel&)> check;
    };
    // Each row has its own check because the equates write to different fields. Both cpl= and
    // begin= write to record 0, cpl= even when a method has already been selected.
    const Case cases[] = {
        {"major obs=7", [](auto& m) { EXPECT_EQ(m.observationBell, 7); }},
        {"major obs=2.5", [](auto& m) { EXPECT_EQ(m.observationBell, 2); }}, // half to even
        {"royal obs=0", // 0 is no bell number; found in the alphabet it is the 10th
         [](auto& m) {
             EXPECT_EQ(m.observationBell, 10);
             EXPECT_EQ(m.observationBellChar, "0");
         }},
        {"maximus obs=T", [](auto& m) { EXPECT_EQ(m.observationBell, 12); }},
        {"major obs=part", [](auto& m) { EXPECT_TRUE(m.obsPart && !m.obsPartEnds); }},
        {"major obs=Part ends", [](auto& m) { EXPECT_TRUE(m.obsPartEnds && !m.obsPart); }},
        {"major start=call", [](auto& m) { EXPECT_TRUE(m.startIsCall); }},
        {"major start=5", [](auto& m) { EXPECT_EQ(m.startOffset, 5); }},
        {"major maxchanges=5040", [](auto& m) { EXPECT_EQ(m.maxChanges, 5040); }},
        {"major blocks=335", [](auto& m) { EXPECT_EQ(m.roundBlocks, 335); }},
        {"major begin=x1x", // a block rung before the first lead, in the defaults record
         [](auto& m) {
             EXPECT_TRUE(m.hasBeginBlock);
             // The three changes x, 1, x are taken as written, with no mirroring and no lead end
             // added. They are stored from slot 0, so the "1", completed to "18" on eight bells,
             // is at slot 1.
             EXPECT_EQ(m.methods[0].leadLength, 3);
             EXPECT_EQ(m.methods[0].changes.at(1), 5); // "18"
         }},
        {"major cambridge cpl=40", [](auto& m) { EXPECT_EQ(m.methods[0].leadLength, 40); }},
        {"minor startrow=132465",
         [](auto& m) {
             EXPECT_TRUE(m.hasStartRow);
             EXPECT_EQ(m.startRow, "132465");
         }},
        {"maximus finishrow=1234567890TE",
         [](auto& m) {
             EXPECT_TRUE(m.hasFinishRow);
             EXPECT_EQ(m.finishRow, "1234567890TE");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sink.shown.clear();
        parser.parseComposition(c.text);
        expectClean();
        c.check(model);
    }
}

// A notation that compiles part way ("5" of "5+") is no call definition either, and must
// leave the group as it was: here the defaults record that a later call definition hands to
// the method selected, whose single would otherwise have become 58.
TEST_F(ParserDefinitions, ACallDefinitionThatFailsPartWayLeavesItsGroupAlone) {
    // This parse supplies the expected values. The second differs only by the failing "s=5+", so
    // any difference in the bob or single comes from that word.
    parser.parseComposition("major b=4 bristol");
    expectClean();
    const int single = model.methods[1].changes.at(slot::kLeadEnd + slot::kSingle);
    const int bob = model.methods[1].changes.at(slot::kLeadEnd + slot::kBob);
    parser.parseComposition("major s=5+ b=4 bristol");
    expectClean();
    EXPECT_EQ(kindOf("s=5+"), "Gfixeddef");
    EXPECT_EQ(model.methods[1].changes.at(slot::kLeadEnd + slot::kSingle), single);
    EXPECT_EQ(model.methods[1].changes.at(slot::kLeadEnd + slot::kBob), bob);
}

TEST_F(ParserDefinitions, EquateValuesOutOfRangeLeaveTheWordToLaterRecognisers) {
    struct Case {
        const char* word;
        std::function<bool(const CompositionModel&)> unchanged;
    };
    // The unchanged column tests for the value the model has after "major" alone, for example 7
    // leads per course. The blocks limit is exact: 335 is accepted in the test above and 336 is
    // not.
    const Case cases[] = {
        {"obs=31", [](auto& m) { return m.observationBell == 8; }},
        {"start=100", [](auto& m) { return m.startOffset == 0; }},
        {"start=0.4", [](auto& m) { return m.startOffset == 0; }}, // rounds to 0
        {"lpc=0", [](auto& m) { return m.leadsPerCourse == 7 && !m.lpcPending; }},
        {"maxchanges=40321", [](auto& m) { return m.maxChanges == 6000; }},
        {"blocks=336", [](auto& m) { return m.roundBlocks == 0; }},
        {"cpl=32767", [](auto& m) { return m.methods[0].leadLength == 0; }},
        {"finishrow=1234567812345678123456781234567", [](auto& m) { return !m.hasFinishRow; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        sink.shown.clear();
        parser.parseComposition(std::string("major ") + c.word);
        EXPECT_TRUE(c.unchanged(model));
        // rfind with position 0 tests only the start of the string, so npos means that the word's
        // kind does not begin with "Gequcontrol": no equate claimed it, whatever later recogniser
        // did.
        EXPECT_EQ(kindOf(c.word).rfind("Gequcontrol", 0), std::string::npos) << kindOf(c.word);
    }
}

TEST_F(ParserDefinitions, LeadsPerCourseBeforeAnyMethodReachesEveryMethodSelected) {
    parser.parseComposition("major lpc=5 cambridge");
    expectClean();
    EXPECT_EQ(model.leadsPerCourse, 5);
    EXPECT_EQ(model.courseLeadLimit, 5);
    EXPECT_TRUE(model.lpcPending);
    EXPECT_EQ(model.methods[1].leadsPerCourse, 5);
    // The method's own figure is kept beside the override, so 7 is still known after lpc=5 has
    // replaced it.
    EXPECT_EQ(model.methods[1].savedLeadsPerCourse, 7);

    // After a definition the equate changes that method at once.
    parser.parseComposition("major foo=x1x1x lpc=3");
    EXPECT_FALSE(model.lpcPending);
    EXPECT_EQ(model.methods[63].leadsPerCourse, 3);
    EXPECT_EQ(model.methods[63].savedLeadsPerCourse, 7);
}

TEST_F(ParserDefinitions, RowErrorsStopTheParse) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Only a row that is too short counts as incomplete. One that is too long, repeats a bell or
    // names a bell beyond the stage has an illegal bell, and so has any row read before a stage is
    // known. Bell letters are matched by case here: "ET" are bells, "et" are not.
    const Case cases[] = {
        {"minor finishrow=1234", "Finishing Row Definition is Incomplete"},
        {"minor finishrow=123345", "Illegal Bell Number in Finishing Row Definition"},
        {"minor startrow=12345", "Starting Row Definition is Incomplete"},
        {"minor startrow=123457", "Illegal Bell Number in Starting Row Definition"},
        {"minor startrow=1234567", "Illegal Bell Number in Starting Row Definition"},
        {"maximus startrow=1234567890et", "Illegal Bell Number in Starting Row Definition"},
        {"startrow=123456 minor", "Illegal Bell Number in Starting Row Definition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sink.shown.clear();
        parser.parseComposition(c.text);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(sink.shown[0].kind, ErrorKind::Generation);
    }
}

// A row read before a later stage word: the stage rung is the last one, so the row is
// checked again against it before ringing, with the same messages.
TEST_F(ParserDefinitions, RowsReadBeforeTheStageChangedAreRefusedWhenRung) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The new stage decides the message: eight bells rung as triples have an 8 too many, which is
    // illegal, while seven bells rung as major are one short, which is incomplete.
    const Case cases[] = {
        {"major startrow=13527486 triples plain bob",
         "Illegal Bell Number in Starting Row Definition"},
        {"triples startrow=1352746 major plain bob", "Starting Row Definition is Incomplete"},
        {"major finishrow=13527486 triples plain bob",
         "Illegal Bell Number in Finishing Row Definition"},
        {"triples finishrow=1352746 major plain bob", "Finishing Row Definition is Incomplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sink.shown.clear();
        // All cases share one error object, so its abort flag is put back by hand before the next
        // parse.
        errors.abortParse = false;
        parser.parseComposition(c.text);
        // The parse must pass without a message, as the row did fit the stage in force when it was
        // read. Only then does the message counted below surely come from ringTouch.
        ASSERT_TRUE(sink.shown.empty()) << sink.shown.front().message;
        TouchRecord touch;
        NullEventPump pump;
        Engine(model, parserTestTables(), errors, pump).ringTouch(touch);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(touch.rowCount, 0);
    }
}

TEST_F(ParserDefinitions, LeadHeadCodes) {
    struct Case {
        const char* text;
        int code;
    };
    const Case cases[] = {
        {"major foo=x1x1x type=F", 6}, // a b c d e f: f is the sixth
        {"major foo=x1x1x type=x", 1}, // no such letter: 1
        {"doubles foo=5.1.5.1.5 type=a", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        parser.parseComposition(c.text);
        expectClean();
        EXPECT_EQ(model.methods[63].leadHeadCode, c.code);
    }
    // Nothing comes before the word here, neither a stage nor a method whose code it could set, so
    // it is refused instead of being kept for later.
    parser.parseComposition("type=a major");
    EXPECT_EQ(message(), "type=a has not been recognised");
}

TEST_F(ParserDefinitions, MethodDefinitionMirrorsAHalfLead) {
    parser.parseComposition("major cambridge(C)=x38x14x1258x36x14x58x16x78");
    expectClean();
    const MethodRecord& defined = model.methods[63];
    const MethodRecord& builtIn = builtInMethods()[1];
    EXPECT_EQ(defined.name, "cambridge");
    EXPECT_EQ(defined.abbreviation, "C");
    EXPECT_EQ(model.methodTitle, "Cambridge");
    // The 16 changes written are mirrored about the last, 78, which adds 15, and the lead end
    // makes 32. Slot 17, for example, repeats the 16 of slot 13.
    EXPECT_EQ(defined.leadLength, 32);
    EXPECT_EQ(defined.stage, 8);
    EXPECT_EQ(defined.leadsPerCourse, 7);
    EXPECT_EQ(defined.callChangeCount, 1);
    // The mirrored body, the half-lead change and the lead-end groups are the built-in ones.
    for (int e = 0; e <= 30; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(defined.changes.at(e), builtIn.changes.at(e));
    }
    // The last slot of the body stays empty because the lead-end change depends on the call; it is
    // held in the groups at 280, 340 and 400.
    EXPECT_EQ(defined.changes.at(31), 0);
    EXPECT_EQ(defined.changes.at(120), 11); // 78
    for (int e : {280, 340, 400}) EXPECT_EQ(defined.changes.at(e), builtIn.changes.at(e));
    // A definition also selects its method and makes it the target of the equates that follow, so
    // no separate mention of the name is needed.
    EXPECT_EQ(model.currentMethod, 63);
    EXPECT_EQ(model.equateTarget, 63);
    EXPECT_EQ(model.methodCount, 64);
    EXPECT_TRUE(model.trebleHunts);

    parser.parseComposition("major cambridge=+x38x14x1258x36x14x58x16x78");
    expectClean();
    // A leading "+" turns mirroring off: 16 changes as written and one for the lead end.
    EXPECT_EQ(model.methods[63].leadLength, 17);
    EXPECT_EQ(model.methods[63].changes.at(16), 0); // nothing mirrored
}

// Slots 280, 340 and 400 begin the plain, bob and single groups. The numbers are entries in the
// change table of the stage, so the same number can mean different changes in two rows: 3 is 14 on
// six bells and "1" is entry 1 on seven.
TEST_F(ParserDefinitions, LeadEndGroupsByStage) {
    struct Case {
        const char* text;
        int plain, bob, single;
    };
    const Case cases[] = {
        {"doubles mm=&5.1.5.1.5", 5, 6, 4}, // 125 145 123
        {"minor mm=x16x16x", 2, 3, 8},      // 12 14 1234
        {"triples mm=7.1.7.1.7.1.7", 7, 9, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        parser.parseComposition(c.text);
        expectClean();
        const MethodRecord& m = model.methods[63];
        EXPECT_EQ(m.changes.at(280), c.plain);
        EXPECT_EQ(m.changes.at(340), c.bob);
        EXPECT_EQ(m.changes.at(400), c.single);
    }
    // Above eight bells the composition gives its own lead ends.
    parser.parseComposition("royal mm=x1x1x");
    expectClean();
    EXPECT_EQ(model.methods[63].changes.at(280), 0);
}

TEST_F(ParserDefinitions, WhatIsAMethodDefinition) {
    // Four characters or fewer without a separator: a macro or fixed definition instead.
    parser.parseComposition("major foo=x1x1");
    expectClean();
    EXPECT_EQ(kindOf("foo=x1x1"), "Gfixeddef");
    // No record was added: the count is the same as before any definition.
    EXPECT_EQ(model.methodCount, 63);
    parser.parseComposition("major foo=x1.x");
    expectClean();
    EXPECT_EQ(kindOf("foo=x1.x"), "Gmethoddef");
    // With five characters it is a definition, and its notation must compile.
    parser.parseComposition("major foo=qx1x1");
    EXPECT_EQ(message(), "foo=qx1x1 has not been recognised");
    sink.shown.clear();
    // A missing stage has a message of its own here, unlike "bob=14" without a stage, which passes
    // quietly to a later recogniser.
    parser.parseComposition("foo=x1x1x major");
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(message(), "Number of Bells Ringing Must be Defined before Method Definition");
}

TEST_F(ParserDefinitions, AGeneratorParseHandsDefinedMethodsToTheGenerator) {
    model.generating = true;
    parser.parseComposition("major foo=x1x1x bar=x1x1x");
    expectClean();
    // The hook receives record numbers, in the order of definition; the second method takes the
    // next record and does not overwrite the first.
    EXPECT_EQ(hooks.methodCopies, (std::vector<int>{63, 64}));
}

} // namespace
} // namespace tollmarch
