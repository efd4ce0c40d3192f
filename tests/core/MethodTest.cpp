/*
 * Rings and compares method records: the built-in table, a lead mirrored from half-lead notation,
 * and records generated by formula for higher stages. Plain courses are proved by feeding the row
 * each lead ends on into the next lead until rounds returns. Other tests read single elements of a
 * record's changes, where the body starts at 0 and separate groups further up hold the plain, bob
 * and single changes. The call shift tests check how far a call moves the bell in each place.
 */
#include "core/Method.h"
#include "TestTables.h"
#include "core/LookupTables.h"
#include "core/PermutationTables.h"

#include <gtest/gtest.h>

namespace tollmarch {
namespace {

// Rings a plain course from rounds; fails when rounds comes early or not at all.
void expectPlainCourse(const MethodRecord& method, std::string_view firstLeadHead = {}) {
    const std::string roundsRow = rounds(method.stage);
    std::string row = roundsRow;
    const int leads = plainCourseLeads(method);
    // With no leads the loop would not run and the row would still equal rounds, so the last check
    // would pass without ringing anything.
    ASSERT_GT(leads, 0);
    for (int lead = 1; lead <= leads; ++lead) {
        row = ringPlainLead(method, row, tables());
        if (lead == 1 && !firstLeadHead.empty()) {
            EXPECT_EQ(row, firstLeadHead);
        }
        // The last lead is left out because rounds is required there. A failed ASSERT leaves only
        // this helper, so a caller's loop goes on to its next method.
        if (lead < leads) {
            ASSERT_NE(row, roundsRow) << "rounds after only " << lead << " leads";
        }
    }
    EXPECT_EQ(row, roundsRow) << "not round after " << leads << " leads";
}

std::string describe(const MethodRecord& m) {
    return m.name + " on " + std::to_string(m.stage);
}

TEST(BuiltInMethods, EveryPlainCourseComesRoundAfterItsLeadsPerCourse) {
    const auto& methods = builtInMethods();
    // Record 0 is the empty record and not a method, so the methods are counted from 1.
    for (int k = 1; k <= kBuiltInMethodCount; ++k) {
        const MethodRecord& m = methods[static_cast<std::size_t>(k)];
        SCOPED_TRACE(std::to_string(k) + " " + describe(m));
        expectPlainCourse(m);
    }
}

TEST(BuiltInMethods, KnownLeadHeads) {
    struct Case {
        int record;
        const char* leadHead;
    };
    // Each case rings one lead from rounds. On twelve the bells after 9 are written 0, E and T, so
    // every bell stays one character and the rows can be compared as strings.
    const Case cases[] = {
        {1, "15738264"},      // Cambridge Surprise Major
        {2, "135264"},        // Plain Bob Minor
        {12, "156342"},       // Cambridge Surprise Minor
        {41, "13527486"},     // Plain Bob Major
        {10, "1253746"},      // Grandsire Triples
        {42, "1352749608"},   // Plain Bob Royal
        {49, "1573920486"},   // Cambridge Surprise Royal
        {54, "157392E4T608"}, // Cambridge Surprise Maximus
    };
    for (const auto& c : cases) {
        const MethodRecord& m = builtInMethods()[static_cast<std::size_t>(c.record)];
        SCOPED_TRACE(describe(m));
        EXPECT_EQ(ringPlainLead(m, rounds(m.stage), tables()), c.leadHead);
    }
}

// The lead has 32 changes, but only 31 of them, elements 0 to 30, are in the body. The last one
// depends on whether a call is made, so it is taken from the group at 280 (plain), 340 (bob) or
// 400 (single).
TEST(BuiltInMethods, RecordLayoutOfCambridgeMajorAndGrandsireTriples) {
    const MethodRecord& cambridge = builtInMethods()[1];
    EXPECT_EQ(cambridge.name, "cambridge");
    EXPECT_EQ(cambridge.stage, 8);
    EXPECT_EQ(cambridge.leadLength, 32);
    EXPECT_EQ(cambridge.callChangeCount, 1);
    EXPECT_EQ(cambridge.methodClass, ClassSurprise);
    EXPECT_EQ(cambridge.leadHeadCode, leadHeadCodeIndex(8, 'b'));
    EXPECT_EQ(cambridge.changes.at(0), 1);    // x
    EXPECT_EQ(cambridge.changes.at(1), 8);    // 38
    EXPECT_EQ(cambridge.changes.at(30), 1);   // x before the lead end
    EXPECT_EQ(cambridge.changes.at(31), 0);   // nothing past the body
    EXPECT_EQ(cambridge.changes.at(280), 2);  // 12
    EXPECT_EQ(cambridge.changes.at(340), 3);  // 14
    EXPECT_EQ(cambridge.changes.at(400), 12); // 1234
    EXPECT_EQ(cambridge.changes.at(120), 11); // 78
    EXPECT_EQ(cambridge.changes.at(240), 25); // 3678

    const MethodRecord& grandsire = builtInMethods()[10];
    EXPECT_EQ(grandsire.leadLength, 14);
    EXPECT_EQ(grandsire.callChangeCount, 2);
    // Two call changes fill two neighbouring elements in each group. Bob and single share the
    // first change, code 2, and differ in the second, 1 against 5. Codes belong to a stage: code 2
    // is the change 3 here but 12 on eight bells.
    const std::pair<int, int> groups[] = {{280, 4}, {281, 1}, {340, 2},
                                          {341, 1}, {400, 2}, {401, 5}};
    for (const auto& [element, code] : groups)
        EXPECT_EQ(grandsire.changes.at(element), code) << element;

    const MethodRecord& stedman = builtInMethods()[11];
    EXPECT_TRUE(stedman.isStedman);
    EXPECT_EQ(stedman.startOffset, 3);
    // Element 5 is 0 although the body goes on at element 6, so in a Stedman record a 0 does not
    // mark the end of the body.
    EXPECT_EQ(stedman.changes.at(5), 0);
    EXPECT_EQ(stedman.changes.at(6), 2); // the second six starts with 3
}

TEST(MirrorHalfLead, MakesTheSymmetricLeadOfCambridgeMajor) {
    // The half lead of Cambridge Major, mirrored, is the built-in body.
    MethodRecord r;
    // compileNotation moves this index past each change it stores. The notation has 16 changes, so
    // it starts at 0 and ends at 16.
    int slot = 0;
    ASSERT_TRUE(compileNotation("x38x14x1258x36x14x58x16x78", r.changes, slot, 8));
    ASSERT_EQ(slot, 16);
    // The 16th change, 78 at element 15, is the pivot and is not doubled: element 14 is copied to
    // 16, 13 to 17 and so on until 0 reaches 30. That makes 31 body changes, and the lead end
    // brings the length to 32.
    mirrorHalfLead(r, 16);
    EXPECT_EQ(r.leadLength, 32);
    for (int e = 0; e < 31; ++e) EXPECT_EQ(r.changes.at(e), builtInMethods()[1].changes.at(e)) << e;
    // The local variable slot does not get in the way here, because name lookup before :: ignores
    // variables.
    EXPECT_EQ(r.changes.at(slot::kHalfLead), 11); // 78, also the plain half-lead change
    EXPECT_EQ(r.changes.at(31), 0);
}

TEST(MethodTable, RestoresTheBuiltInMethodsAndClearsTheRest) {
    MethodTable table;
    // Damages one record of each sort: a built-in method, the empty record 0, and record 63, which
    // lies past the built-in methods and must end up empty.
    table[1].changes.at(280) = 5;
    table[1].changesRung = 99;
    table[0].leadLength = 4;
    table[63].name = "bristol";
    table[63].stage = 8;
    table.loadBuiltInMethods();
    EXPECT_EQ(table[1], builtInMethods()[1]);
    EXPECT_EQ(table[1].changes.at(280), 2);
    EXPECT_EQ(table[0], MethodRecord{});
    EXPECT_TRUE(table[63].empty());
    EXPECT_TRUE(table[200].empty());
    // Records 0 to 200 exist; an index on either side of that range throws.
    EXPECT_THROW(table[201], CapacityExceeded);
    EXPECT_THROW(table[-1], CapacityExceeded);

    // A load restores only what was handed out for writing, so every later round of changes,
    // and a copy of a changed table, must be restored as well.
    table[200].stage = 6;
    table[62].leadLength = 1;
    MethodTable copy = table;
    table.loadBuiltInMethods();
    copy.loadBuiltInMethods();
    for (const MethodTable* t : {&table, &copy}) {
        EXPECT_TRUE((*t)[200].empty());
        EXPECT_EQ((*t)[62], builtInMethods()[62]);
    }
}

TEST(CallShifts, Defaults) {
    CallShifts s;
    resetCallShifts(s);
    // A shift is added to a bell's place. The bob 14 keeps 1 and 4 still and swaps 2 with 3, 5
    // with 6 and 7 with 8, so place 2 has +1 and place 3 has -1. The single 1234 keeps the first
    // four still. These arrays start at place 1, hence place - 1 below.
    const std::int8_t bob8[] = {0, 1, -1, 0, 1, -1, 1, -1};
    const std::int8_t single8[] = {0, 0, 0, 0, 1, -1, 1, -1};
    for (int place = 1; place <= 8; ++place) {
        EXPECT_EQ(s.bob[static_cast<std::size_t>(place)], bob8[place - 1]) << place;
        EXPECT_EQ(s.single[static_cast<std::size_t>(place)], single8[place - 1]) << place;
    }
    // The swapping in pairs runs on to the highest stage: 29 goes up to 30 and 30 comes down to
    // 29.
    EXPECT_EQ(s.bob[29], 1);
    EXPECT_EQ(s.bob[30], -1);
}

TEST(CallShifts, DerivedFromTheMethodsCalls) {
    struct Case {
        int record;
        CallKind kind;
        std::vector<int> shifts; // places 1..stage
    };
    // The shifts follow from the places made. The bob 16 keeps 1 and 6 still, so 2 swaps with 3, 4
    // with 5 and 7 with 8, giving 0, 1, -1, 1, -1, 0, 1, -1.
    const Case cases[] = {
        {14, CallKind::Bob, {0, 1, -1, 0, 1, -1, 0}},            // Plain Bob Triples, bob 147
        {1, CallKind::Bob, {0, 1, -1, 0, 1, -1, 1, -1}},         // 14 on eight
        {1, CallKind::Single, {0, 0, 0, 0, 1, -1, 1, -1}},       // 1234 on eight
        {36, CallKind::Bob, {0, 1, -1, 1, -1, 0, 1, -1}},        // Double Norwich, bob 16
        {42, CallKind::Bob, {0, 1, -1, 0, 1, -1, 1, -1, 1, -1}}, // 14 on ten, by place mask
        {10, CallKind::Single, {1, -1, 0, 1, -1, 1, -1}}, // Grandsire: only the first change, 3
    };
    for (const auto& c : cases) {
        const MethodRecord& m = builtInMethods()[static_cast<std::size_t>(c.record)];
        SCOPED_TRACE(describe(m));
        CallShifts s;
        resetCallShifts(s);
        deriveCallShifts(s, c.kind, m, m.stage, tables());
        for (int place = 1; place <= m.stage; ++place)
            EXPECT_EQ(s.of(c.kind)[static_cast<std::size_t>(place)],
                      c.shifts[static_cast<std::size_t>(place - 1)])
                << "place " << place;
    }
    // With a stage of 0 there are no places to derive, so the shifts must stay exactly as they
    // were.
    CallShifts untouched;
    resetCallShifts(untouched);
    CallShifts s = untouched;
    deriveCallShifts(s, CallKind::Bob, builtInMethods()[14], 0, tables());
    EXPECT_EQ(s, untouched);
}

TEST(GeneratedMethods, ExistOnlyOnTheirStages) {
    // One record is used for all the refusals, so the last check shows that none of them wrote to
    // it. Plain needs an even stage, Grandsire and Stedman an odd one; Plain on 10 is refused for
    // being too low and Erin on 31 for being too high.
    MethodRecord r;
    EXPECT_FALSE(makeGeneratedMethod(r, GeneratedMethod::Plain, 11));
    EXPECT_FALSE(makeGeneratedMethod(r, GeneratedMethod::Grandsire, 12));
    EXPECT_FALSE(makeGeneratedMethod(r, GeneratedMethod::Stedman, 10));
    EXPECT_FALSE(makeGeneratedMethod(r, GeneratedMethod::Plain, 10));
    EXPECT_FALSE(makeGeneratedMethod(r, GeneratedMethod::Erin, 31));
    EXPECT_TRUE(r.empty());
}

TEST(GeneratedMethods, PlainCoursesComeRoundOnEveryStage) {
    for (int stage = 11; stage <= 30; ++stage) {
        for (GeneratedMethod kind :
             {GeneratedMethod::Plain, GeneratedMethod::Little, GeneratedMethod::Grandsire,
              GeneratedMethod::Erin, GeneratedMethod::Stedman}) {
            MethodRecord m;
            // A refusal here only means that the method does not exist on this stage, so the pair
            // is passed over.
            if (!makeGeneratedMethod(m, kind, stage)) continue;
            SCOPED_TRACE(describe(m));
            EXPECT_EQ(m.stage, stage);
            expectPlainCourse(m);
        }
    }
}

TEST(GeneratedMethods, MatchTheBuiltInRecordsOfTheSameMethod) {
    // Plain Bob Maximus generated by formula rings like Plain Bob Royal's pattern one stage up;
    // Stedman Cinques generated rings the built-in Stedman Cinques' lead heads.
    MethodRecord stedman;
    ASSERT_TRUE(makeGeneratedMethod(stedman, GeneratedMethod::Stedman, 11));
    const MethodRecord& builtIn = builtInMethods()[44];
    EXPECT_EQ(stedman.leadsPerCourse, builtIn.leadsPerCourse);
    EXPECT_EQ(stedman.startOffset, 3);
    EXPECT_TRUE(stedman.isStedman);
    // One lead from rounds is compared, and the equal leads per course above cover the length of
    // the course.
    EXPECT_EQ(ringPlainLead(stedman, rounds(11), tables()),
              ringPlainLead(builtIn, rounds(11), tables()));

    MethodRecord grandsire;
    ASSERT_TRUE(makeGeneratedMethod(grandsire, GeneratedMethod::Grandsire, 11));
    EXPECT_EQ(ringPlainLead(grandsire, rounds(11), tables()),
              ringPlainLead(builtInMethods()[47], rounds(11), tables()));
    EXPECT_EQ(grandsire.leadsPerCourse, builtInMethods()[47].leadsPerCourse);

    MethodRecord plain;
    ASSERT_TRUE(makeGeneratedMethod(plain, GeneratedMethod::Plain, 12));
    EXPECT_EQ(ringPlainLead(plain, rounds(12), tables()), "13527496E8T0");
}

} // namespace
} // namespace tollmarch
