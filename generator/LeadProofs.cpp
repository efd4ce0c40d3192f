// Proving whole leads from tables.
//
// Row by row, a lead of Major costs some thirty reads and writes of the row states, and as
// many again to withdraw it. But a lead body is fixed by its lead head and its method: two
// leads share a row exactly when their lead heads stand in one of a few relations that the
// method's rows alone decide (the false lead heads of ringing theory). So each lead head of
// each method gets, made once, the list of everything its body can meet, in the order of its
// rows: the other leads (lead head and method) whose bodies share a row with it, and the
// rows of its own that are lead heads or carry a static mark (these are read from the row
// states). A body is proved by reading the list until an entry is in the touch: the first
// such entry is the first false row, exactly where the row-by-row proof would stop; a body
// whose list meets nothing is true, and is held as one mark on its lead head instead of
// thirty row states.
//
// Everything else stays in the row states: lead ends, the opening and any body the tables
// cannot prove ("loose" rows). The row test looks in both. A loose row that is neither a
// lead head nor statically marked is not in any list, so it is counted against every lead
// body that holds it, and such a body is rung row by row; so is a body that would reach a
// part end, or whose method is not in the tables, and one that holds the finish row except
// in the whole-lead loop (such a body never stays in the touch: it fails, or comes round
// and is abandoned, at the finish row at the latest). Every count, mark and failure is
// therefore the one the row-by-row proof makes.
//
// A lead end's row is a lead head, and is tested in the row states and against the bodies
// held that hold it. On Major with the tenors together a lead head lies in less than one body
// on average, in Plain Bob Minor in one, and the short list of those bodies is read. Where
// lead heads lie in more (three in Surprise Minor), the lean loop reads its lists as bits
// where there are fewer than 128 lead heads (see leanBits_); otherwise the bodies held mark
// those of their rows that the lists read (kInHeldBody) while they are held, so that the
// lead end's row state alone decides, and with at most 128 leads a body's list is first
// tested as two words of bits against the leads held.

#include "generator/GeneratorRun.h"

#include "core/LookupTables.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace tollmarch {

void GeneratorRun::startLeadProofs() {
    leadProofsTried_ = true;
    if (leadProofs == LeadProofs::RowByRow || halfLeadMode_) return;
    const StageTables& st = *st_;
    const int rows = st.rows;

    // The methods the tables hold: those whose whole lead is a body and a lead end of
    // plain, bob and single changes, true in itself.
    slotMethod_.clear();
    methodSlot_.fill(0);
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(rows) + 1, 0);
    for (int r = lowestCopy_; r <= kLastMethodRecord; ++r) {
        const MethodRecord& m = copies_[r];
        if (!m.generatorInUse || m.isStedman || m.callChangeCount < 1) continue;
        const int width = m.leadLength - m.callChangeCount;
        if (width < 1 || width > 255) continue;
        LeadBodyRows* table = leadBodyTable(m, r, width - 1, true);
        if (!table) continue;
        LeadBodyRows& body = *table;
        if (body.width != width || body.calls != m.callChangeCount) continue;
        // A lead holding a row twice (its lead head included) is false in itself; the same
        // holds from every lead head, so one is enough to look at.
        const std::uint16_t* lead = leadRowsFrom(body, searchStartRow_);
        bool falseInItself = false;
        seen[static_cast<std::size_t>(searchStartRow_)] = 1;
        for (int i = 0; i < width; ++i) {
            std::uint8_t& s = seen[lead[i]];
            if (s) falseInItself = true;
            s = 1;
        }
        seen[static_cast<std::size_t>(searchStartRow_)] = 0;
        for (int i = 0; i < width; ++i) seen[lead[i]] = 0;
        if (falseInItself) continue;
        if (static_cast<int>(slotMethod_.size()) == kMaxLeadSlots) return;
        slotMethod_.push_back(r);
        methodSlot_[static_cast<std::size_t>(r)] = static_cast<int>(slotMethod_.size());
    }
    if (slotMethod_.empty()) return;
    const int slots = static_cast<int>(slotMethod_.size());

    // The lead heads: every row the search can start a body at, from the first lead head
    // and those of the touch so far, through the lead ends of every method of the types
    // that some lead end is offered (a search without singles never reaches the lead heads
    // that only a single leads to, half of them in Surprise Major with the tenors together,
    // and their bodies would only lengthen every list). With the tenors kept together a
    // lead end that parts them can never be taken. (A row missed here is merely proved row
    // by row.)
    std::array<bool, 3> typeOffered{true, false, false}; // plain, bob, single
    for (int slotIndex = 1; slotIndex <= 3; ++slotIndex)
        for (int key = 1; key <= kChoiceKeys; ++key) {
            const int type =
                choiceTable_[static_cast<std::size_t>(slotIndex)][static_cast<std::size_t>(key)];
            if (type >= kPlain && type <= kSingle)
                typeOffered[static_cast<std::size_t>(type - kPlain)] = true;
        }
    headNumber_.assign(static_cast<std::size_t>(rows) + 1, -1);
    headRow_.clear();
    const bool keepTenors = stage_ == 8 && splitLimit_ == 0;
    const auto addHead = [&](int row) {
        if (row < 0 || row >= rows || headNumber_[static_cast<std::size_t>(row)] >= 0) return;
        headNumber_[static_cast<std::size_t>(row)] = static_cast<std::int32_t>(headRow_.size());
        headRow_.push_back(static_cast<std::uint16_t>(row));
    };
    addHead(searchStartRow_);
    addHead(genRow_);
    for (int k = 1; k <= callDepth_ && k < static_cast<int>(leadHeadRows_.size()); ++k)
        addHead(leadHeadRows_[static_cast<std::size_t>(k)]);
    for (std::size_t next = 0; next < headRow_.size(); ++next) {
        const int head = headRow_[next];
        for (int slot = 0; slot < slots; ++slot) {
            LeadBodyRows& body = leadBodies_[static_cast<std::size_t>(slotMethod_[slot])];
            // The rows of the lead heads found so far, several at once.
            if (!body.filled[static_cast<std::size_t>(head)]) {
                std::array<int, kFillTogether> ahead{};
                int count = 0;
                const std::size_t end = std::min(headRow_.size(), next + 4 * kFillTogether);
                for (std::size_t k = next; k < end && count < kFillTogether; ++k)
                    if (!body.filled[headRow_[k]])
                        ahead[static_cast<std::size_t>(count++)] = headRow_[k];
                fillLeadRows(body, ahead.data(), count);
            }
            const std::uint16_t* lead = leadRowsFrom(body, head);
            for (int type = 0; type < 3; ++type) {
                if (!typeOffered[static_cast<std::size_t>(type)]) continue;
                const std::uint16_t* end = lead + body.width + type * body.calls;
                bool parts = false;
                for (int j = 0; j < body.calls; ++j) parts = parts || end[j + 3 * body.calls] != 0;
                if (!(keepTenors && parts)) addHead(end[body.calls - 1]);
            }
        }
    }
    leadHeads_ = static_cast<int>(headRow_.size());
    coveredRow_.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (int row = 0; row <= rows; ++row)
        coveredRow_[static_cast<std::size_t>(row)] =
            headNumber_[static_cast<std::size_t>(row)] >= 0 ||
            staticRowState_[static_cast<std::size_t>(row)] != 0;

    // For each method, the lead heads whose body holds each row.
    rowLeadStart_.assign(static_cast<std::size_t>(slots), {});
    rowLeadHeads_.assign(static_cast<std::size_t>(slots), {});
    for (int slot = 0; slot < slots; ++slot) {
        LeadBodyRows& body = leadBodies_[static_cast<std::size_t>(slotMethod_[slot])];
        std::vector<std::uint32_t>& start = rowLeadStart_[static_cast<std::size_t>(slot)];
        std::vector<std::uint16_t>& heads = rowLeadHeads_[static_cast<std::size_t>(slot)];
        start.assign(static_cast<std::size_t>(rows) + 2, 0);
        for (int h = 0; h < leadHeads_; ++h) {
            const std::uint16_t* lead = leadRowsFrom(body, headRow_[h]);
            for (int i = 0; i < body.width; ++i) ++start[lead[i] + 1u];
        }
        for (int row = 0; row <= rows; ++row)
            start[static_cast<std::size_t>(row) + 1] += start[static_cast<std::size_t>(row)];
        heads.resize(start[static_cast<std::size_t>(rows) + 1]);
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (int h = 0; h < leadHeads_; ++h) {
            const std::uint16_t* lead = leadRowsFrom(body, headRow_[h]);
            for (int i = 0; i < body.width; ++i)
                heads[fill[lead[i]]++] = static_cast<std::uint16_t>(h);
        }
    }

    // What each lead leads to when its lead end is one change, and which bodies hold each
    // lead head as a row, so that a lead end after a held body is tested from these alone.
    const std::size_t heads = static_cast<std::size_t>(leadHeads_);
    leadHeadInfo_.assign(static_cast<std::size_t>(slots) * heads, LeadHeadInfo{});
    for (int slot = 0; slot < slots; ++slot) {
        LeadBodyRows& body = leadBodies_[static_cast<std::size_t>(slotMethod_[slot])];
        if (body.calls != 1) continue;
        for (int h = 0; h < leadHeads_; ++h) {
            const std::uint16_t* lead = leadRowsFrom(body, headRow_[h]);
            LeadHeadInfo& info =
                leadHeadInfo_[static_cast<std::size_t>(slot) * heads + static_cast<std::size_t>(h)];
            info.last = lead[body.width - 1];
            for (std::size_t t = 0; t < 3; ++t) {
                info.end[t] = lead[static_cast<std::size_t>(body.width) + t];
                info.endHead[t] = headNumber_[info.end[t]];
                info.apart[t] =
                    static_cast<std::uint8_t>(lead[static_cast<std::size_t>(body.width) + t + 3]);
                const bool finish = info.end[t] == genFinishRow_;
                info.quickHead[t] = info.apart[t] == 0 && info.endHead[t] >= 0
                                        ? (finish ? kFinishRow : info.endHead[t])
                                    : info.apart[t] > splitLimit_ && info.endHead[t] < 0 && !finish
                                        ? kPartsTenors
                                        : -1;
            }
            info.place = static_cast<std::int8_t>(observationPlace(info.last));
        }
    }
    heldByStart_.assign(heads + 1, 0);
    heldBy_.clear();
    for (int h = 0; h < leadHeads_; ++h) {
        const int row = headRow_[h];
        for (int slot = 0; slot < slots; ++slot) {
            const std::vector<std::uint32_t>& start = rowLeadStart_[static_cast<std::size_t>(slot)];
            const std::vector<std::uint16_t>& list = rowLeadHeads_[static_cast<std::size_t>(slot)];
            for (std::uint32_t j = start[static_cast<std::size_t>(row)];
                 j < start[static_cast<std::size_t>(row) + 1]; ++j)
                heldBy_.push_back(
                    static_cast<std::uint32_t>(static_cast<std::size_t>(slot) * heads + list[j]));
        }
        heldByStart_[static_cast<std::size_t>(h) + 1] = static_cast<std::uint32_t>(heldBy_.size());
    }

    const std::size_t leads = static_cast<std::size_t>(slots) * heads;
    // One mark past the leads is always set: it ends the leads of every list. The lean loop
    // keeps a mark for each lead head's row after it, and one more always set ends a lean
    // list at its body's finish row.
    alwaysSetMark_ = leads;
    leadHeld_.assign(leads + 3 + heads, 0);
    leadHeld_[leads] = 0x8000u;
    leadHeld_[leads + 1 + heads] = 0x8000u;
    looseInLead_.assign(leads, 0);
    looseRowsRung_ = 0;
    proofIndex_.assign(leads, ProofIndex{});
    proofPool_.clear();
    proofSeen_.assign(leads, 0);
    // The rows an evaluation asks about.
    askedRow_.assign(static_cast<std::size_t>(rows) + 1, 0);
    const auto ask = [this, rows](int row) {
        if (row >= 0 && row < rows) askedRow_[static_cast<std::size_t>(row)] = 1;
    };
    for (const auto& range : userEndRanges_)
        if (range)
            for (int row = range->first; row <= range->second; ++row) ask(row);
    for (const auto& list : userBeginRows_)
        for (const int row : list) ask(row);
    askedAny_ = std::find(askedRow_.begin(), askedRow_.end(), 1) != askedRow_.end();
    askedStart_.assign(leads, -1);
    askedRows_.clear();
    heldAsked_.assign(static_cast<std::size_t>(rows) + 1, 0);
    askedTouch_ = 0;
    leadProofsOn_ = true;
    heldSearch_ = slots == 1 && !splicing_ && parts_ == 1 &&
                  leadBodies_[static_cast<std::size_t>(slotMethod_[0])].calls == 1 &&
                  leadHeadInfo_[0].place > 0;
    if (heldSearch_) {
        heldLeads_.assign(static_cast<std::size_t>(kMaxNodes) + 1, HeldLead{});
        leanWritten_.assign(static_cast<std::size_t>(kMaxNodes) + 1, 0);
        leanWrittenRow_.assign(static_cast<std::size_t>(kMaxNodes) + 1, -1);
        // For each lead, the first from it on whose schedule does not offer the method first.
        heldDepthEnd_.assign(static_cast<std::size_t>(kMaxNodes) + 2, kMaxNodes + 1);
        for (int d = kMaxNodes; d >= 1; --d)
            heldDepthEnd_[static_cast<std::size_t>(d)] =
                schedule_[static_cast<std::size_t>(d)][1] == slotMethod_[0]
                    ? heldDepthEnd_[static_cast<std::size_t>(d) + 1]
                    : d;
        // Each key's lead-end choices by slot as a call-stack entry holds them; key 0 stands
        // for a key beyond the table, which offers the plain lead end alone.
        for (int key = 0; key <= kChoiceKeys; ++key)
            for (int slot = 0; slot < 6; ++slot)
                heldChoices_[static_cast<std::size_t>(key)][static_cast<std::size_t>(slot)] =
                    static_cast<std::uint8_t>(slot < 1 || slot > 3 ? kNoChoice
                                              : key == 0
                                                  ? (slot == 1 ? kPlain : kNoChoice)
                                                  : choiceTable_[static_cast<std::size_t>(slot)]
                                                                [static_cast<std::size_t>(key)]);
    }
    // The lean loop: every lead end offered at every lead head is one the loop's own steps
    // take (to a lead head with the tenors as they were, to the finish row, or parting the
    // tenors beyond the limit), no row is statically marked (so a body's own rows that the
    // lists read are all lead heads), and its lead ends are chosen by the observation bell's
    // place. Its list reads the bodies that hold a lead head at every lead end, which costs
    // more than marks on their rows where a lead head lies in more than two bodies on
    // average (Cambridge Minor: three; Plain Bob Minor: one).
    // With fewer lead heads than a list's bits it reads them as bits (leanBits_), and then
    // wherever the lead heads lie.
    const bool leanBits = heldSearch_ && stage_ != 8 && heads + 1 <= kBitLeads &&
                          leadBodies_[static_cast<std::size_t>(slotMethod_[0])].width <= 127 &&
                          startRow_ == genFinishRow_;
    leanRun_ = heldSearch_ && !byLeadNumber_ && (heldBy_.size() <= 2 * heads || leanBits) &&
               leadHeld_.size() <= kMaxLeanMark && 4 * heads <= kMaxLeanMark;
    for (std::size_t h = 0; h < heads && leanRun_; ++h) {
        const LeadHeadInfo& info = leadHeadInfo_[h];
        const auto& offered = heldChoices_[static_cast<std::size_t>(info.place)];
        for (std::size_t c = 1; c <= 3; ++c)
            if (offered[c] != kNoChoice &&
                info.quickHead[static_cast<std::size_t>(offered[c] - kPlain)] == -1)
                leanRun_ = false;
    }
    for (int r = 0; r < rows && leanRun_; ++r)
        if (rowState_[static_cast<std::size_t>(r)] & rowbits::kStatic) leanRun_ = false;
    // Otherwise, where each lead head lies in one or more bodies on average (Minor), the
    // whole-lead loop tests a lead end against the bodies held from marks on the rows they
    // hold; or else from the short list of the bodies that hold it. (The steps read the
    // lists either way.)
    heldMarks_ = heldSearch_ && !leanRun_ && heldBy_.size() >= heads;
    heldBits_ = heldMarks_ && stage_ != 8 && leads <= kBitLeads;
    proofBits_.assign(heldBits_ ? kBitWords * leads : 0, 0);
    finishHead_ = headNumber_[static_cast<std::size_t>(genFinishRow_)];
    leanMarks_.clear();
    leanRows_.clear();
    leanStart_.assign(leanRun_ ? heads : 0, -1);
    leanLeadEnd_.assign(leanRun_ ? heads : 0, 0);
    leanEnds_.assign(leanRun_ ? 4 * heads : 0, LeanEnd{});
    for (std::size_t h = 0; h < leanStart_.size(); ++h) {
        const LeadHeadInfo& info = leadHeadInfo_[h];
        const auto& offered = heldChoices_[static_cast<std::size_t>(info.place)];
        for (std::size_t c = 0; c < 3 && offered[c + 1] != kNoChoice; ++c) {
            const int type = offered[c + 1];
            leanEnds_[4 * h + c].offer =
                info.quickHead[static_cast<std::size_t>(type - kPlain)] * 4 + type;
        }
    }
    // Every lead head's lean list is made now, so that the loop reads them without asking.
    // One whose body the tables cannot prove gets the list that is the always-set mark at
    // row 0, which no other list holds.
    if (leanRun_) {
        leanMarks_.push_back(static_cast<std::uint16_t>(alwaysSetMark_));
        leanRows_.push_back(0);
        for (std::size_t h = 0; h < heads; ++h) {
            if (proofIndex_[h].start == -1) buildLeadProof(0, static_cast<int>(h));
            if (proofIndex_[h].start >= 0)
                buildLeanProof(static_cast<int>(h));
            else
                leanStart_[h] = 0;
        }
    }
    for (LeanEnd& end : leanEnds_)
        if (const int target = end.offer >> 2; end.offer != 0 && target >= 0)
            end.list = leanStart_[static_cast<std::size_t>(target)];
    leanBits_ = leanRun_ && leanBits;
    leanBitLists_.assign(leanBits_ ? heads : 0, LeanBits{});
    if (leanBits_) buildLeanBits();
    // The whole bodies the touch holds so far are held in the tables from now on (a search
    // keeps its first leads for a long time, and as loose rows they would send every lead
    // that meets them to the row test); the rest stays loose. A body is whole only when it
    // was rung from its lead head: one that began inside its lead (the lead an inherited
    // opening stopped in, a snap start) can match the rows of a lead from its first row by
    // chance (Little Bob rung on from its half lead and bobbed), and holding it would hold
    // rows of the next lead with it.
    for (int d = 1; d < methodDepth_; ++d) {
        MethodNode& e = methodNodes_[static_cast<std::size_t>(d)];
        if (e.bodyStart != 0) continue;
        const int record = e.methods[static_cast<std::size_t>(e.choiceIndex)];
        if (record < 0 || record > kLastMethodRecord) continue;
        const int slot = methodSlot_[static_cast<std::size_t>(record)] - 1;
        const int head = headNumber_[static_cast<std::size_t>(e.entryRow)];
        if (slot < 0 || head < 0) continue;
        LeadBodyRows& body = leadBodies_[static_cast<std::size_t>(record)];
        if (e.entryCount + body.width > rowsRung_) continue;
        const std::uint16_t* lead = leadRowsFrom(body, e.entryRow);
        bool whole = true;
        for (int i = 0; i < body.width && whole; ++i)
            whole = rungRows_[static_cast<std::size_t>(e.entryCount + 1 + i)] == lead[i];
        if (!whole) continue;
        const std::uint32_t depth = rowState_[lead[0]] & rowbits::kDepthMark;
        for (int i = 0; i < body.width; ++i) rowState_[lead[i]] &= rowbits::kStatic;
        leadHeld_[static_cast<std::size_t>(slot) * heads + static_cast<std::size_t>(head)] =
            static_cast<std::uint16_t>(0x8000u | depth);
        if (heldMarks_) markHeldBody(slot, head, true);
        e.leadSlot = slot;
        e.leadHead = head;
    }
    for (int k = 1; k <= rowsRung_; ++k) {
        const int row = rungRows_[static_cast<std::size_t>(k)];
        if (rowState_[static_cast<std::size_t>(row)] & rowbits::kPresent) looseRowCounted(row, 1);
    }
}

// The tables are a run's own: their memory is given back when it ends.
void GeneratorRun::releaseLeadProofs() {
    leadProofsOn_ = heldSearch_ = heldMarks_ = heldBits_ = leanRun_ = false;
    proofBits_ = {};
    leanMarks_ = {};
    leanRows_ = {};
    leanStart_ = {};
    leanLeadEnd_ = {};
    leanEnds_ = {};
    headNumber_ = {};
    headRow_ = {};
    coveredRow_ = {};
    leadHeld_ = {};
    looseInLead_ = {};
    rowLeadStart_ = {};
    rowLeadHeads_ = {};
    proofIndex_ = {};
    proofPool_ = {};
    proofSeen_ = {};
    proofMarked_ = {};
    proofOwnRows_ = {};
    askedRow_ = {};
    askedStart_ = {};
    askedRows_ = {};
    heldAsked_ = {};
    heldLeads_ = {};
    leanWritten_ = {};
    leanWrittenRow_ = {};
    heldDepthEnd_ = {};
    leadHeadInfo_ = {};
    heldByStart_ = {};
    heldBy_ = {};
}

// The list of one lead body: for its rows in order, each lead (other than itself) whose body
// holds the row, and the row itself when it is a lead head or statically marked. A lead
// appears once, at the first row it meets. Each part ends in an entry that stops a reading
// loop without a bound of its own: the leads in the always-set mark past the last lead, the
// rows in a row number beyond any body.
void GeneratorRun::buildLeadProof(int slot, int head) {
    const std::size_t at = static_cast<std::size_t>(slot) * static_cast<std::size_t>(leadHeads_) +
                           static_cast<std::size_t>(head);
    LeadBodyRows& body = leadBodies_[static_cast<std::size_t>(slotMethod_[slot])];
    const std::uint16_t* lead = leadRowsFrom(body, headRow_[head]);
    const std::size_t first = proofPool_.size();
    // Many spliced methods make long lists; past a bound the rest of the leads are rung row
    // by row rather than the lists taking more memory.
    if (first > proofEntryLimit) {
        proofIndex_[at].start = -2;
        return;
    }
    const int slots = static_cast<int>(slotMethod_.size());
    // (Scratch lists of the run's, kept between calls so that a list costs no allocation.)
    std::vector<std::size_t>& marked = proofMarked_;
    std::vector<LeadProofEntry>& ownRows = proofOwnRows_;
    marked.clear();
    ownRows.clear();
    int finishAt = 0;
    const int crus = crusAmong(lead, body.width);
    // Every lead head but the touch's start row is rung before a body from it, so a lead end
    // that comes back to it is false there. The start row is not rung, and a touch that does
    // not end at it may come back to it at a lead end: a body from it already held is then
    // false at its first row, as row by row, so such a body is in its own list.
    const bool selfToo =
        headRow_[static_cast<std::size_t>(head)] == startRow_ && genFinishRow_ != startRow_;
    // The rows up to the finish row: the body is not rung beyond it.
    for (int i = 0; i < body.width && finishAt == 0; ++i) {
        const int row = lead[i];
        const auto k = static_cast<std::uint8_t>(i + 1);
        if (row == genFinishRow_) finishAt = k;
        if (coveredRow_[static_cast<std::size_t>(row)])
            ownRows.push_back({static_cast<std::uint32_t>(row), k});
        for (int s = 0; s < slots; ++s) {
            const std::vector<std::uint32_t>& start = rowLeadStart_[static_cast<std::size_t>(s)];
            const std::vector<std::uint16_t>& heads = rowLeadHeads_[static_cast<std::size_t>(s)];
            for (std::uint32_t j = start[static_cast<std::size_t>(row)];
                 j < start[static_cast<std::size_t>(row) + 1]; ++j) {
                const int other = heads[j];
                if (s == slot && other == head && !selfToo) continue;
                const std::size_t o =
                    static_cast<std::size_t>(s) * static_cast<std::size_t>(leadHeads_) +
                    static_cast<std::size_t>(other);
                if (proofSeen_[o]) continue;
                proofSeen_[o] = 1;
                marked.push_back(o);
                if (heldBits_) proofBits_[kBitWords * at + o / 64] |= std::uint64_t{1} << (o % 64);
                proofPool_.push_back({static_cast<std::uint32_t>(o), k});
            }
        }
    }
    for (const std::size_t o : marked) proofSeen_[o] = 0;
    const std::size_t leads = proofPool_.size() - first;
    constexpr std::uint32_t kBeyond = kBeyondAnyRow;
    proofPool_.push_back({static_cast<std::uint32_t>(alwaysSetMark_), kBeyond});
    proofPool_.insert(proofPool_.end(), ownRows.begin(), ownRows.end());
    proofPool_.push_back({0, kBeyond});
    if (leads > 0xFFFF) {
        proofPool_.resize(first);
        proofIndex_[at].start = -2;
        return;
    }
    proofIndex_[at].start = static_cast<std::int32_t>(first);
    proofIndex_[at].leads = static_cast<std::uint16_t>(leads);
    proofIndex_[at].finishAt = static_cast<std::uint8_t>(finishAt);
    proofIndex_[at].crus = static_cast<std::uint8_t>(crus);
}

// Where the list of the body of lead head `head` in `slot` is, when the tables can prove that
// body now; -1 when it must be rung row by row. `last` becomes the row of the body that would
// pass the length limit, or width + 1 when the whole body is within it: the rows up to it are
// the ones that count.
inline std::ptrdiff_t GeneratorRun::leadProofFor(int slot, int head, int width, int& last) {
    if (slot < 0 || head < 0 || splitLeads_ > splitLimit_) return -1;
    const int base = rowsRung_;
    last = std::min(width + 1, genMax_ - base + 1);
    if (last < 1) return -1;
    if (parts_ > 1 && base < partLength_ && base + width >= partLength_) return -1;
    const std::size_t at = static_cast<std::size_t>(slot) * static_cast<std::size_t>(leadHeads_) +
                           static_cast<std::size_t>(head);
    if (looseInLead_[at] != 0) return -1;
    if (proofIndex_[at].start == -1) buildLeadProof(slot, head);
    if (proofIndex_[at].start < 0 || proofIndex_[at].finishAt != 0) return -1;
    return static_cast<std::ptrdiff_t>(at);
}

// The first false row of a body from its list (1-based; 0 when none of its first `last` rows
// is false), with the row-state bits that make it false; `base` rows are rung before it.
inline int GeneratorRun::firstFalseRow(std::size_t at, int last, int base,
                                       std::uint32_t& bits) const {
    const ProofIndex proof = proofIndex_[at];
    const LeadProofEntry* const list = proofPool_.data() + proof.start;
    const std::uint16_t* const held = leadHeld_.data();
    const std::uint32_t* const state = rowState_.data();
    // The first other lead in the touch (the leads end in a mark always set) ...
    const LeadProofEntry* entry = list;
    while (held[entry->index] == 0) ++entry;
    std::uint32_t first = entry->row;
    bits = rowbits::kRungAtHand | (held[entry->index] & rowbits::kDepthMark);
    // ... unless one of the body's own rows before it is (they end in a row beyond any).
    for (entry = list + proof.leads + 1; entry->row < first; ++entry) {
        const std::uint32_t s = state[entry->index];
        if (rowbits::falseAfter(s, base + static_cast<int>(entry->row) - 1)) {
            first = entry->row;
            bits = s;
            break;
        }
    }
    return first <= static_cast<std::uint32_t>(last) ? static_cast<int>(first) : 0;
}

// A body found false from the tables: its failure counted where the row test would count
// it, at row `k` with row-state bits `bits`, or (k 0) at the first row beyond the length
// limit, row `last`. The rows before it were taken and are withdrawn again.
void GeneratorRun::failLeadFromTables(const std::uint16_t* rows, int k, std::uint32_t bits,
                                      int last) {
    const int base = rowsRung_;
    leadIsTrue_ = false;
    if (k > 0) {
        rowsTried += k;
        if (base + k - 1 > longestReached_) longestReached_ = base + k - 1;
        genRow_ = rows[k - 1];
        rungRows_[static_cast<std::size_t>(base + k)] = genRow_;
        failAfter(base, k - 1);
        if (optimised_ && (bits & rowbits::kPresent))
            clash(static_cast<int>(bits & rowbits::kDepthMark));
        repeatMode_ = false;
        return;
    }
    // The row beyond the limit is taken, counted as a failure and withdrawn at once.
    rowsTried += last;
    if (base + last - 1 > longestReached_) longestReached_ = base + last - 1;
    genRow_ = rows[last - 1];
    repeatMode_ = false;
    failAfter(base, last);
}

// Proves the body that starts at the current row from the tables, when it can: true, it is
// held as a mark on its lead head; false, the failure is counted at its first false row,
// as the row test would. Returns false, having done nothing, when the body must be rung row
// by row.
bool GeneratorRun::proveLeadFromTables(const std::uint16_t* rows, int width, MethodNode& e) {
    const int slot = methodSlot_[static_cast<std::size_t>(currentMethod_)] - 1;
    const int head = headNumber_[static_cast<std::size_t>(genRow_)];
    int last = 0;
    const std::ptrdiff_t found = leadProofFor(slot, head, width, last);
    if (found < 0) return false;
    const auto at = static_cast<std::size_t>(found);
    ++leadsFromTables;
    std::uint32_t bits = 0;
    const int k = firstFalseRow(at, last, rowsRung_, bits);
    if (k > 0 || last <= width) {
        failLeadFromTables(rows, k, bits, last);
        return true;
    }
    const std::uint32_t depth =
        optimised_ ? static_cast<std::uint32_t>(callDepth_ + 1) & rowbits::kDepthMark : 0u;
    leadHeld_[at] = static_cast<std::uint16_t>(0x8000u | depth);
    if (heldMarks_) markHeldBody(slot, head, true);
    e.leadSlot = slot;
    e.leadHead = head;
    bodyTaken(rows, width);
    return true;
}

// A failure in a body proved from the tables, after `taken` rows that the row test would
// have taken: while it is counted (and the windows may look at the progress) the touch has
// those rows, and keeps them if the run stops there, as it would row by row; otherwise they
// are withdrawn at once.
void GeneratorRun::failAfter(int base, int taken) {
    rowsRung_ = base + taken;
    countFailure();
    if (!stopRequested.load(std::memory_order_relaxed)) rowsRung_ = base;
}

// Whether a row lies in a body held in the tables: the row-state bits it would have, a
// row rung (at handstroke, as far as the row test cares) with its depth mark.
std::uint32_t GeneratorRun::heldInLeads(int row) const {
    const std::size_t heads = static_cast<std::size_t>(leadHeads_);
    for (std::size_t s = 0; s < slotMethod_.size(); ++s) {
        const std::vector<std::uint32_t>& start = rowLeadStart_[s];
        const std::uint16_t* const list = rowLeadHeads_[s].data();
        const std::uint16_t* const held = leadHeld_.data() + s * heads;
        for (std::uint32_t j = start[static_cast<std::size_t>(row)];
             j < start[static_cast<std::size_t>(row) + 1]; ++j)
            if (const std::uint16_t v = held[list[j]]; v != 0)
                return rowbits::kRungAtHand | (v & rowbits::kDepthMark);
    }
    return 0;
}

// Counts the roll-ups of the bodies a touch that has come round holds in the tables, and marks
// the user rows among their rows, so that the evaluation reads one word for such a row
// instead of the list of the bodies that hold it. `heldCrus`, when not -1, is the count
// already made by the whole-lead loop.
void GeneratorRun::markHeldAsked(int heldCrus) {
    heldCrus_ = 0;
    if (!leadProofsOn_) return;
    heldCrus_ = heldCrus >= 0 ? heldCrus : crusHeldBelow(methodDepth_ + 1);
    if (!askedAny_) return;
    if (++askedTouch_ == 0) {
        // After 2^32 touches the numbers begin again from marks all cleared.
        std::fill(heldAsked_.begin(), heldAsked_.end(), 0);
        askedTouch_ = 1;
    }
    const std::uint32_t value = askedTouch_;
    forEachHeldBody(
        [this, value](const MethodNode&, std::size_t at, int width, const std::uint16_t* lead) {
            if (askedStart_[at] < 0) {
                askedStart_[at] = static_cast<std::int32_t>(askedRows_.size());
                for (int i = 0; i < width; ++i)
                    if (askedRow_[lead[i]]) askedRows_.push_back(lead[i]);
                askedRows_.push_back(kNoAskedRow);
            }
            for (const std::uint16_t* row = askedRows_.data() + askedStart_[at];
                 *row != kNoAskedRow; ++row)
                heldAsked_[*row] = value;
        });
}

// The roll-ups of the bodies held in the tables above depth `depth` of the method stack: from
// a body's list, or from its rows where it has none (the bodies the touch held when the
// tables were started).
int GeneratorRun::crusHeldBelow(int depth) {
    int total = 0;
    for (int d = 1; d < depth && d <= methodDepth_; ++d) {
        const MethodNode& e = methodNodes_[static_cast<std::size_t>(d)];
        if (e.leadHead < 0) continue;
        const ProofIndex& proof = proofIndex_[static_cast<std::size_t>(e.leadSlot) *
                                                  static_cast<std::size_t>(leadHeads_) +
                                              static_cast<std::size_t>(e.leadHead)];
        if (proof.start >= 0) {
            total += proof.crus;
            continue;
        }
        LeadBodyRows& body = leadBodies_[static_cast<std::size_t>(
            slotMethod_[static_cast<std::size_t>(e.leadSlot)])];
        total += crusAmong(leadRowsFrom(body, headRow_[e.leadHead]), body.width);
    }
    return total;
}

// The combination roll-ups among `count` rows.
int GeneratorRun::crusAmong(const std::uint16_t* rows, int count) const {
    int crus = 0;
    for (const auto& [lo, hi] : cruRanges())
        for (int i = 0; i < count; ++i) crus += rows[i] >= lo && rows[i] <= hi;
    return crus;
}

// The same for the whole-lead loop begun at depth `d0`, whose first `n` leads are held: their
// roll-ups are read from their lists. Kept out of line, away from the loop.
int GeneratorRun::loopCrus(int d0, int n) {
    // The bodies below the loop stay as they are while it runs: they are counted once.
    if (loopCrusBelow_ < 0) loopCrusBelow_ = crusHeldBelow(d0);
    int total = loopCrusBelow_;
    for (int i = 0; i < n; ++i)
        total += proofIndex_[heldLeads_[static_cast<std::size_t>(i)].head].crus;
    return total;
}

// A body held in the tables, or given up, in a run that marks them: its rows that the lists
// read from the row states (its lead heads and statically marked rows) carry kInHeldBody
// while it is held (no two bodies held share a row).
void GeneratorRun::markHeldBody(int slot, int head, bool held) {
    LeadBodyRows& body =
        leadBodies_[static_cast<std::size_t>(slotMethod_[static_cast<std::size_t>(slot)])];
    const std::uint16_t* lead = leadRowsFrom(body, headRow_[static_cast<std::size_t>(head)]);
    for (int i = 0; i < body.width; ++i) {
        if (!coveredRow_[lead[i]]) continue;
        std::uint32_t& word = rowState_[lead[i]];
        word = held ? word | rowbits::kInHeldBody : word & ~rowbits::kInHeldBody;
    }
}

// The same for a row that is a lead head, from its own short list.
std::uint32_t GeneratorRun::headHeldInLeads(int head) const {
    const std::uint16_t* const held = leadHeld_.data();
    for (std::uint32_t j = heldByStart_[static_cast<std::size_t>(head)];
         j < heldByStart_[static_cast<std::size_t>(head) + 1]; ++j)
        if (const std::uint16_t v = held[heldBy_[j]]; v != 0)
            return rowbits::kRungAtHand | (v & rowbits::kDepthMark);
    return 0;
}

// A loose row that no list reads is counted against every lead body that holds it (+1 when
// rung, -1 when withdrawn).
void GeneratorRun::looseRowCounted(int row, int step) {
    if (coveredRow_[static_cast<std::size_t>(row)]) return;
    looseRowsRung_ += step;
    const std::size_t heads = static_cast<std::size_t>(leadHeads_);
    for (std::size_t s = 0; s < slotMethod_.size(); ++s) {
        const std::vector<std::uint32_t>& start = rowLeadStart_[s];
        const std::uint16_t* const list = rowLeadHeads_[s].data();
        for (std::uint32_t j = start[static_cast<std::size_t>(row)];
             j < start[static_cast<std::size_t>(row) + 1]; ++j)
            looseInLead_[s * heads + list[j]] += step;
    }
}

// A touch that comes round is evaluated from its row states and its rows in order, so the
// bodies held in the tables are written out for it (and cleared again afterwards) as the
// row test would have written them.
void GeneratorRun::writeHeldLeads(bool write) {
    if (!leadProofsOn_) return;
    forEachHeldBody(
        [this, write](const MethodNode& e, std::size_t at, int width, const std::uint16_t* lead) {
            const std::uint32_t depth = leadHeld_[at] & rowbits::kDepthMark;
            for (int i = 0; i < width; ++i) {
                std::uint32_t& word = rowState_[lead[i]];
                const int r = e.entryCount + i; // rows rung before this one
                if (write) {
                    rungRows_[static_cast<std::size_t>(r) + 1] = lead[i];
                    word = (word & rowbits::kStatic) | depth |
                           ((r & 1) ? rowbits::kRungAtBack : rowbits::kRungAtHand);
                } else {
                    word &= rowbits::kStatic;
                }
            }
        });
}

// Failures until the next that dispatches the events or reaches the failure limit: the
// whole-lead loop counts them down.
int GeneratorRun::failuresToEvent() const {
    // A stop asked for already is seen at the next failure, as the steps see it.
    if (stopRequested.load(std::memory_order_relaxed)) return 1;
    const std::int64_t stop =
        settings_.stopCondition == StopCondition::Failures ? settings_.failureLimit : -1;
    std::int64_t n = 50 - failures % 50;
    if (stop > failures) n = std::min(n, stop - failures);
    return static_cast<int>(n);
}

// The whole-lead loop's failure that dispatches the events (every 50 failures, seeing the
// progress as the windows read it: rows rung, failures, the longest touch shown) or reaches
// the failure limit, while the touch has `rowsNow` rows. It is kept out of line so that the
// loop counts every other failure in place.
void GeneratorRun::heldFailureEvent(int rowsNow) {
    rowsRung_ = rowsNow; // the loop's own count is written out whenever it hands back
    failureCounted();
    heldFailuresToEvent_ = failuresToEvent();
}

// The search itself while every lead is a whole lead of the one method, proved from the
// tables: the method step and the call step of the search loop, made for that case alone.
// Its leads are kept in a compact record of their own (`heldLeads_`: lead head, lead-end
// choice, split flag) and its counters in locals; the row states of the lead ends and the
// lead tables' marks are kept as the steps keep them. The stacks, the counters of the run,
// the call string and the lead-head records are written out from that record only when
// something reads them: when a touch may come round, when the events are dispatched or the
// listener is told, and when the loop hands back (and then only from the first lead that
// has changed since they were last written). It begins where the method step would ring a
// new lead body and hands back, with everything as the steps would leave it, when it meets
// what it does not handle: a body the tables cannot prove, a full stack, or the lead end it
// began above, which the call step withdraws. Returns true when the call step is next, false
// when the method step is.
bool GeneratorRun::searchHeldLeads() {
    // Made once for each kind of run, so that what the kind leaves out costs nothing: eight
    // bells (split leads and lead-end marks), limits on calls or windows for singles, and
    // bodies held that mark their rows.
    const bool callRules = bobsLimit_ >= 0 || singlesLimit_ >= 0 || singleTargeting_;
    // The lean loop's kind of run (see leanRun_), with no loose row in the touch (it rings
    // none, so none appears while it runs).
    if (leanRun_ && looseRowsRung_ == 0 && leanRowsMatchBodies()) {
        // (The lists as bits leave out the start row's mark, which must be clear.)
        if (leanBits_) {
            const int startHead = headNumber_[static_cast<std::size_t>(startRow_)];
            if (startHead < 0 ||
                leadHeld_[alwaysSetMark_ + 1 + static_cast<std::size_t>(startHead)] == 0)
                return callRules ? searchHeldLeadsAs<false, true, false, true, true>()
                                 : searchHeldLeadsAs<false, false, false, true, true>();
        } else if (stage_ == 8)
            return callRules ? searchHeldLeadsAs<true, true, false, false, true>()
                             : searchHeldLeadsAs<true, false, false, false, true>();
        else
            return callRules ? searchHeldLeadsAs<false, true, false, false, true>()
                             : searchHeldLeadsAs<false, false, false, false, true>();
    }
    if (heldBits_) // never on eight bells
        return callRules ? searchHeldLeadsAs<false, true, true, true, false>()
                         : searchHeldLeadsAs<false, false, true, true, false>();
    if (heldMarks_) {
        if (stage_ == 8)
            return callRules ? searchHeldLeadsAs<true, true, true, false, false>()
                             : searchHeldLeadsAs<true, false, true, false, false>();
        return callRules ? searchHeldLeadsAs<false, true, true, false, false>()
                         : searchHeldLeadsAs<false, false, true, false, false>();
    }
    if (stage_ == 8)
        return callRules ? searchHeldLeadsAs<true, true, false, false, false>()
                         : searchHeldLeadsAs<true, false, false, false, false>();
    return callRules ? searchHeldLeadsAs<false, true, false, false, false>()
                     : searchHeldLeadsAs<false, false, false, false, false>();
}

// Marks the lead heads whose rows are rung (the lean loop keeps those marks as it goes), and
// says whether every lead head's row is rung just when its body is held, but for the start
// row's (not rung, its body held) and that of the body next to be rung (rung, not yet held),
// as the lean lists need (see buildLeanProof). Rung outside a lead end, a lead head's row
// is not: in a lead an opening stopped inside, or a body rung row by row whose every row is
// a lead head; the other whole-lead loop then runs.
bool GeneratorRun::leanRowsMatchBodies() {
    std::uint16_t* const rungMark = leadHeld_.data() + alwaysSetMark_ + 1;
    const std::uint16_t* const held = leadHeld_.data();
    const int startHead = headNumber_[static_cast<std::size_t>(startRow_)];
    const int nextHead = headNumber_[static_cast<std::size_t>(genRow_)];
    bool match = true;
    for (int h = 0; h < leadHeads_; ++h) {
        const bool rung = rowState_[headRow_[static_cast<std::size_t>(h)]] != 0;
        rungMark[h] = rung ? 1 : 0;
        if (rung != (held[h] != 0) && h != startHead && h != nextHead) match = false;
    }
    return match;
}

// The lean list of lead head `head`, from its body's list (which must be made): row 0 the
// marks of its own row and of the bodies that hold it, then the body's leads and its own rows
// (all lead heads in a lean run) merged in the order of the body's rows.
//
// Each lead other than the start row's is named once, by its body's mark, at the first row
// where it meets this lead: while the loop reads a list, a lead head's row is rung exactly
// when the body from it is held (the row before every body held is its lead head, and every
// row of the touch but its start row is rung; a lead end is rung only as the loop goes on to
// the body after it, or withdraws it at once; the loop does not run where a lead head's row
// is rung elsewhere, see leanRowsMatchBodies). So the row and the body of such a lead are
// one entry. The start row is not rung while its body is held, so its row and body keep
// marks of their own.
void GeneratorRun::buildLeanProof(int head) {
    const auto h = static_cast<std::size_t>(head);
    const ProofIndex& p = proofIndex_[h];
    assert(p.start >= 0);
    const auto add = [this](std::size_t mark, std::uint32_t row) {
        assert(mark <= kMaxLeanMark && (row < kLeanBeyond || row == kBeyondAnyRow));
        leanMarks_.push_back(static_cast<std::uint16_t>(mark));
        leanRows_.push_back(row == kBeyondAnyRow ? kLeanBeyond : static_cast<std::uint16_t>(row));
    };
    const int startHead = headNumber_[static_cast<std::size_t>(startRow_)];
    // The leads named so far, in the marks the body lists are made with (one method: a
    // lead is its lead head), which are all clear between lists.
    std::vector<std::uint8_t>& named = proofSeen_;
    assert(named.size() == static_cast<std::size_t>(leadHeads_));
    // The lead from lead head `lh`, met at `row` by its body (or, by its row, as `byRow`).
    const auto meet = [&](int lh, std::uint32_t row, bool byRow) {
        if (lh == startHead) {
            add(byRow ? alwaysSetMark_ + 1 + static_cast<std::size_t>(lh)
                      : static_cast<std::size_t>(lh),
                row);
            return;
        }
        std::uint8_t& seen = named[static_cast<std::size_t>(lh)];
        if (seen) return; // met before, at an earlier row
        seen = 1;
        add(static_cast<std::size_t>(lh), row);
    };
    leanStart_[h] = static_cast<std::int32_t>(leanMarks_.size());
    meet(head, 0, true);
    for (std::uint32_t j = heldByStart_[h]; j < heldByStart_[h + 1]; ++j)
        meet(static_cast<int>(heldBy_[j]), 0, false);
    leanLeadEnd_[h] =
        static_cast<std::uint32_t>(leanMarks_.size()) - static_cast<std::uint32_t>(leanStart_[h]);
    const LeadProofEntry* a = proofPool_.data() + p.start;
    const LeadProofEntry* const aEnd = a + p.leads;
    const LeadProofEntry* b = aEnd + 1;
    while (a != aEnd || b->row != kBeyondAnyRow) {
        if (a != aEnd && a->row <= b->row) {
            meet(static_cast<int>(a->index), a->row, false);
            ++a;
        } else {
            const int other = headNumber_[b->index];
            assert(other >= 0);
            meet(other, b->row, true);
            ++b;
        }
    }
    // A body that holds the finish row is not rung beyond it: its list ends there in the
    // finish mark, found when no row before it is in the touch.
    if (p.finishAt != 0) add(finishMark(), p.finishAt);
    add(alwaysSetMark_, kBeyondAnyRow);
    for (auto e = static_cast<std::size_t>(leanStart_[h]); e < leanMarks_.size(); ++e)
        if (leanMarks_[e] < named.size()) named[leanMarks_[e]] = 0;
}

// The lean lists as bits (see leanBits_). A list the tables cannot prove names the finish
// mark at row 0: a lead end into it is found at its row, as from the list at 0.
void GeneratorRun::buildLeanBits() {
    const auto heads = static_cast<std::size_t>(leadHeads_);
    const auto finishBit = static_cast<std::size_t>(leanFinishBit());
    const int startHead = headNumber_[static_cast<std::size_t>(startRow_)];
    const std::size_t startRowMark = startHead >= 0
                                         ? alwaysSetMark_ + 1 + static_cast<std::size_t>(startHead)
                                         : leadHeld_.size(); // (no list names it)
    // (A list names each lead once but the start row's, whose body it may name at more than
    // one row: the first counts.)
    const auto name = [](LeanBits& b, std::size_t bit, int row, bool finish) {
        const std::uint64_t one = std::uint64_t{1} << (bit % 64);
        if ((b.names[bit / 64] & one) != 0) return;
        b.names[bit / 64] |= one;
        if (row == 0) b.atHead[bit / 64] |= one;
        b.key[bit] = static_cast<std::uint8_t>(2 * row + (finish ? 1 : 0));
    };
    for (std::size_t h = 0; h < heads; ++h) {
        LeanBits& b = leanBitLists_[h];
        if (leanStart_[h] == 0) {
            name(b, finishBit, 0, true);
            continue;
        }
        for (auto e = static_cast<std::size_t>(leanStart_[h]); leanMarks_[e] != alwaysSetMark_;
             ++e) {
            const std::size_t mark = leanMarks_[e];
            const int row = leanRows_[e];
            if (mark == startRowMark) continue;
            assert(mark < heads || mark == finishMark());
            name(b, mark < heads ? mark : finishBit, row, mark >= heads);
        }
    }
}

template <bool kEight, bool kCallRules, bool kMarks, bool kBits, bool kLean>
bool GeneratorRun::searchHeldLeadsAs() {
    static_assert(!kLean || !kMarks, "the lean loop is of its own kind");
    const int c0 = callDepth_;
    const int d0 = methodDepth_ + 1;
    const auto pairs0 = static_cast<std::size_t>(c0);
    if (callString_.size() != 2 * pairs0 || repeatMode_ || optimised_) return false;
    const int method = slotMethod_[0];
    // The method step's checks on the first body; on later ones only the schedule can differ.
    if (d0 > kMaxNodes || (d0 == baseMethodDepth_ + 1 && resumeElement_ >= 0) ||
        (d0 == 1 && firstBodyOffset_ != 0) || schedule_[static_cast<std::size_t>(d0)][1] != method)
        return false;
    if (d0 > 1) {
        const MethodNode& prev = methodNodes_[static_cast<std::size_t>(d0 - 1)];
        if (prev.methods[static_cast<std::size_t>(prev.choiceIndex)] != method) return false;
    }
    int head = headNumber_[static_cast<std::size_t>(genRow_)]; // of the next body
    if (head < 0 || splitLeads_ > splitLimit_) return false;
    // The bodies this loop may ring: up to the first lead whose schedule offers another method.
    const int leadsEnd = heldDepthEnd_[static_cast<std::size_t>(d0)] - d0;
    const int callEnd = kMaxNodes - c0; // the lead whose lead end would overfill the stack

    LeadBodyRows& body = leadBodies_[static_cast<std::size_t>(method)];
    const int width = body.width;
    const std::uint16_t* const table = body.rows.get(); // every lead head's rows are filled
    const std::ptrdiff_t stride = body.stride;
    const LeadHeadInfo* const info = leadHeadInfo_.data();
    const ProofIndex* const proofs = proofIndex_.data();
    const LeadProofEntry* pool = proofPool_.data();
    const std::uint32_t* const heldByStart = heldByStart_.data();
    const std::uint32_t* const heldBy = heldBy_.data();
    const std::int32_t* const looseIn = looseInLead_.data();
    std::uint16_t* const held = leadHeld_.data();
    std::uint32_t* const state = rowState_.data();
    int* const rung = rungRows_.data();
    HeldLead* const lead = heldLeads_.data();
    const std::uint8_t* const choices = heldChoices_.data()->data();
    // The run's values the loop reads, held apart from the row states it writes.
    constexpr bool eight = kEight;
    const std::uint32_t endMark = eight ? rowbits::kLeadEndRowMark : 0u;
    const int genMin = genMin_, genMax = genMax_, finishRow = genFinishRow_;
    const int splitLimit = splitLimit_;
    const bool finishCovered = coveredRow_[static_cast<std::size_t>(finishRow)] != 0;
    const int wholeUpTo = genMax - width; // a body begun after at most this many rows is within
    const int bobsLimit = bobsLimit_, singlesLimit = singlesLimit_;
    // The lean loop counts the calls for its limits alone: the run's counts are written out
    // from its leads' records, as where nothing limits them.
    const bool limitCalls = kCallRules && (bobsLimit >= 0 || singlesLimit >= 0);
    const bool countCalls = limitCalls && !kLean;
    const bool singleTargeting = singleTargeting_;
    constexpr bool callRules = kCallRules;
    const std::array<SingleWindow, 2> windows = singleWindows_;
    const bool byLeadNumber = byLeadNumber_;
    const int leadsInCourse = leadsInCourse_;
    const int bobs0 = bobsUsed_, singles0 = singlesUsed_;

    // The loop's counters are locals that nothing else can reach, so that the compiler can
    // keep them in registers; what writes them out is handed a copy.
    struct Counters {
        int top, rows, split, bobs, singles, longest;
        std::int64_t tried, proved, endsTried;
    };
    const std::int64_t leads0 = leadsTried, fromTables0 = leadsFromTables, ends0 = leadEndsTried;
    const auto sync = [this, countCalls, leads0, fromTables0, ends0](const Counters& c) {
        rowsRung_ = c.rows;
        splitLeads_ = c.split;
        longestReached_ = c.longest;
        rowsTried = c.tried;
        leadsTried = leads0 + c.proved;
        leadsFromTables = fromTables0 + c.proved;
        leadEndsTried = ends0 + c.endsTried;
        if (countCalls) {
            bobsUsed_ = c.bobs;
            singlesUsed_ = c.singles;
        }
    };
    // The stacks as the steps keep them, for the leads of this loop up to `c.top`, written
    // from lead `clean` on (those before it are as they were last written): `topHeld`, the
    // body of the deepest is held; `topCall`, its lead end has been chosen. `row` is the
    // row last rung or tried.
    // (The lean loop's records keep their own choice and lead-end mark, from which the
    // steps' choice and rows rung are found here; see the lean loop.)
    const int leanRows0 = rowsRung_;
    const auto leave = [&, this](const Counters& c, int clean, bool topHeld, bool topCall,
                                 int row) {
        sync(c);
        const int top = c.top;
        const int h0 = methodNodes_[static_cast<std::size_t>(d0 - 1)].half;
        const int from = std::max(std::min(clean, top), 0);
        int number = from > 0 ? lead[from - 1].leadNumber
                              : callNodes_[static_cast<std::size_t>(c0)].leadNumber;
        int bobsBefore = from > 0 ? lead[from - 1].bobsBefore + (lead[from - 1].type == kBob) : 0;
        int singlesBefore =
            from > 0 ? lead[from - 1].singlesBefore + (lead[from - 1].type == kSingle) : 0;
        for (int j = from; j <= top; ++j) {
            HeldLead& L = lead[j];
            const int entry = kLean ? leanRows0 + j * (width + 1) : L.entry;
            const int choice =
                kLean ? info[L.head].place * 6 + 1 + L.choice - 4 * L.head : L.choice;
            const auto d = static_cast<std::size_t>(d0 + j);
            const bool isHeld = j < top || topHeld;
            MethodNode& e = methodNodes_[d];
            e.choiceIndex = 1;
            e.half = j % 2 == 0 ? -h0 : h0;
            e.methods = schedule_[d];
            e.entryRow = headRow_[L.head];
            e.entryCount = entry;
            e.bodyStart = 0;
            e.tableHead = isHeld ? e.entryRow : -1;
            e.tableMethod = method;
            e.leadSlot = isHeld ? 0 : -1;
            e.leadHead = isHeld ? L.head : -1;
            L.bobsBefore = static_cast<std::uint16_t>(bobsBefore);
            L.singlesBefore = static_cast<std::uint16_t>(singlesBefore);
            bobsBefore += L.type == kBob;
            singlesBefore += L.type == kSingle;
            if (j == top && !topCall) break;
            number = number + 1 > leadsInCourse ? 1 : number + 1;
            L.leadNumber = static_cast<std::uint16_t>(number);
            CallNode& n = callNodes_[static_cast<std::size_t>(c0 + 1 + j)];
            const LeadHeadInfo& ends = info[L.head];
            const std::uint8_t* const offered = choices + (choice / 6) * 6;
            n.nextChoice = choice % 6;
            n.choice = {0, offered[1], offered[2], offered[3], 0};
            // This loop moves past no choice it has not tried: the one tried last is rung.
            n.type = n.choice[static_cast<std::size_t>(std::clamp(n.nextChoice - 1, 1, 4))];
            n.entryRow = ends.last;
            n.entryCount = entry + width;
            n.method = method;
            n.leadNumber = number;
            n.obsPlace = ends.place;
            n.splitAdded = L.apart;
            n.counted = L.type != kNoChoice;
            if (L.type != kNoChoice)
                n.leadHeadRow = ends.end[static_cast<std::size_t>(L.type - kPlain)];
        }
        if (!countCalls) {
            bobsUsed_ = bobs0 + bobsBefore;
            singlesUsed_ = singles0 + singlesBefore;
        }
        methodDepth_ = d0 + top;
        callDepth_ = c0 + (top >= 0 ? top + (topCall ? 1 : 0) : 0);
        genRow_ = row;
        currentMethod_ = method;
        atLeadHead_ = false;
    };
    // The call string and lead heads of the entries above c0, from lead `clean` on; the last
    // lead end's record only when it has been found true.
    const auto writeBack = [this, c0, pairs0](int top, int clean, bool recordLast) {
        const int from = std::max(std::min(clean, top), 0);
        const int first = c0 + 1 + from;
        const std::size_t kept = pairs0 + static_cast<std::size_t>(from);
        callString_.resize(2 *
                           (kept + static_cast<std::size_t>(std::max(callDepth_ - first + 1, 0))));
        char* out = callString_.data() + 2 * kept;
        for (int k = first; k <= callDepth_; ++k, out += 2) {
            const CallNode& n = callNodes_[static_cast<std::size_t>(k)];
            const std::array<char, 2> pair = pairOf(n.type, n);
            out[0] = pair[0];
            out[1] = pair[1];
            if (k < callDepth_ || recordLast)
                recordLeadHeadOfPair(static_cast<int>(kept) + k - first + 1, n.leadHeadRow,
                                     n.leadNumber, false);
        }
    };
    // The run stops at the lead end just tried (at row `row`): everything is written out, the
    // last lead end's record only once it is true. Returns true: the call step is next.
    const auto stopAtLeadEnd = [&leave, &writeBack](const Counters& c, int clean, int cleanPairs,
                                                    int row) {
        leave(c, clean, true, true, row);
        writeBack(c.top, cleanPairs, false);
        return true;
    };
    // Whether lead head `h` is a row of a body held.
    // (Where bodies mark their rows, the lead head's row state says so itself.)
    constexpr bool marks = kMarks;
    const auto headInHeldBody = [held, heldBy, heldByStart](int h) {
        if constexpr (marks) {
            return false;
        } else {
            for (std::uint32_t j = heldByStart[h], end = heldByStart[h + 1]; j < end; ++j)
                if (held[heldBy[j]] != 0) return true;
            return false;
        }
    };
    // A body given up, where bodies mark their rows (a body marks them as its list is read,
    // and keeps them while it is held): `own` is its list's part of its own rows.
    const auto unmarkOwnRows = [state](const LeadProofEntry* own) {
        for (; own->row != kBeyondAnyRow; ++own) state[own->index] &= ~rowbits::kInHeldBody;
    };
    // A lead-end row found true rung after `r` rows (its row state `word` holds no more than
    // static marks); returns the rows rung.
    const auto ringLeadEndRow = [state, rung, endMark](int row, std::uint32_t word, int r) {
        state[row] = (word & rowbits::kStatic) | endMark |
                     ((r & 1) ? rowbits::kRungAtBack : rowbits::kRungAtHand);
        rung[r + 1] = row;
        return r + 1;
    };
    // The first lead of this loop has been withdrawn: the row it began at.
    const auto firstLeadRow = [this, lead] { return static_cast<int>(headRow_[lead[0].head]); };
    // The first lead of this loop was the search's first entry, and it has gone: the search
    // has tried everything. Returns true: the call step is next (the run stops).
    const auto searchExhausted = [this, &leave, &writeBack,
                                  &firstLeadRow](const Counters& c, int clean, int cleanPairs) {
        exhausted_ = true;
        stopRequested.store(true, std::memory_order_relaxed);
        leave(c, clean, true, true, firstLeadRow());
        writeBack(c.top, cleanPairs, true);
        return true;
    };

    int top = -1; // the deepest lead of this loop
    int rows = rowsRung_, split = splitLeads_, bobs = bobsUsed_, singles = singlesUsed_;
    int longest = longestReached_;
    // (The lean loop keeps in `tried` the rows tried less a row for each lead end tried and
    // a whole body for each body begun, most of which are rung whole, so that neither is
    // counted as it goes.)
    std::int64_t tried = rowsTried, proved = 0, endsTried = 0;
    bool anyLoose = looseRowsRung_ != 0;
    // The leads before these are written out as they stand: in the stacks, and in the call
    // string and lead-head records.
    int cleanNodes = 0, cleanPairs = 0;
    const auto counters = [&] {
        const std::int64_t rowsTriedNow = kLean ? tried + endsTried + width * proved : tried;
        return Counters{top, rows, split, bobs, singles, longest, rowsTriedNow, proved, endsTried};
    };
    heldFailuresToEvent_ = failuresToEvent();
    loopCrusBelow_ = -1;
    // A failure, counted as the row test counts it, while the touch has `rowsNow` rows;
    // returns whether the run is to stop. Made in place at each of its calls (left to
    // itself, the compiler calls it, which costs every search some 3 %). The stop flag is
    // read only as a failure dispatches the events or reaches the failure limit, where the
    // run's own code asks for a stop: one asked for before the count is made, or by the
    // listener, brings the count down to one; one from another thread is seen at the next
    // event.
    const auto failed = [this](int rowsNow) __attribute__((always_inline)) {
        leadIsTrue_ = false;
        ++failures;
        if (--heldFailuresToEvent_ == 0) [[unlikely]] {
            heldFailureEvent(rowsNow);
            return stopRequested.load(std::memory_order_relaxed);
        }
        return false;
    };

    // A new longest touch, shown to the listener. The steps tell it as they begin the next
    // lead end and look at the stop once that lead end's row is tested, so a stop that the
    // listener asks for then is made at the next failure (the count is brought down to one)
    // or, where the lead end is true, by the method step after it (`stopAsked`). Returns
    // true when the listener has asked for a stop. (What is not made in place is handed the
    // counters, so that they stay in registers.)
    bool stopAsked = false;
    const auto tellLongest = [ this, &sync ](const Counters& c) __attribute__((noinline, cold)) {
        longestShown_ = c.longest;
        if (!listener) return false;
        sync(c);
        listener->longestReached(longestShown_);
        if (!stopRequested.load(std::memory_order_relaxed)) return false;
        heldFailuresToEvent_ = 1;
        return true;
    };
    const auto showLongest = [&, this] {
        if (longest > longestShown_) [[unlikely]]
            return tellLongest(counters());
        return false;
    };
    // The lead end this loop began above is the call step's to withdraw: the loop hands back.
    const auto handBackToCallStep = [&, this](int clean, int cleanCalls) {
        backtrackCall_ = true;
        leave(counters(), clean, true, true, firstLeadRow());
        writeBack(top, cleanCalls, true);
        return true;
    };

    // A touch come round at the lead end of lead `top`, with the stacks written out: it is
    // evaluated, and the counters are read back from the run, as an evaluation moves them.
    // Returns whether the run is to stop.
    const auto evaluateAtLeadEnd = [this, d0](int atTop) {
        atLeadHead_ = true;
        comeRound(loopCrus(d0, atTop + 1));
        atLeadHead_ = false;
        heldFailuresToEvent_ = failuresToEvent();
        return stopRequested.load(std::memory_order_relaxed);
    };
    const auto readBack = [&, this] {
        rows = rowsRung_;
        longest = longestReached_;
        tried = kLean ? rowsTried - endsTried - width * proved : rowsTried;
    };

    // The rows of the body from lead head `h`.
    const auto rowsFrom = [this, table, stride](int h) {
        return table + static_cast<std::ptrdiff_t>(headRow_[static_cast<std::size_t>(h)]) * stride;
    };

    // The leads held as bits, where the lists have them too. A body whose list's bits meet
    // none of them meets no lead held; one that meets some has its list read as before. (The
    // lean loop keeps its own, with its lists as bits.)
    const std::uint64_t* const bits = proofBits_.data();
    std::array<std::uint64_t, kBitWords> heldWords{};
    if constexpr (kBits && !kLean) {
        static_assert(kBitWords == 2);
        for (int h = 0; h < leadHeads_; ++h)
            if (held[h] != 0)
                heldWords[static_cast<std::size_t>(h / 64)] |= std::uint64_t{1} << (h % 64);
    }

    // Whether the limits on calls and the windows for singles allow a lead end of this type,
    // its row the `r`-th of the touch.
    const auto callAllowed = [&](int type, int r) {
        if (type == kBob) return bobsLimit < 0 || bobs < bobsLimit;
        if (type != kSingle) return true;
        if (singlesLimit >= 0 && singles >= singlesLimit) return false;
        if (!singleTargeting) return true;
        const SingleWindow& a = windows[0];
        const SingleWindow& b = windows[1];
        return !(r < a.from || (r > a.to && r < b.from) || r > b.to);
    };
    // A lead end rung, and withdrawn: its type, counted towards the limits. (Where nothing
    // counts them, the lean loop works its leads' types out from their lead ends when it
    // writes them out.)
    const bool keepTypes = !kLean || limitCalls;
    const auto takeType = [&](HeldLead& L, int type) {
        if (keepTypes) L.type = static_cast<std::uint8_t>(type);
        if (limitCalls) {
            bobs += type == kBob;
            singles += type == kSingle;
        }
    };
    const auto dropType = [&](HeldLead& L) {
        if (limitCalls) {
            bobs -= L.type == kBob;
            singles -= L.type == kSingle;
        }
        if (keepTypes) L.type = kNoChoice;
    };

    if constexpr (kLean) {
        // The lean loop (see leanRun_). A lead's record holds its lead head, in `choice` where
        // its next lead end is in leanEnds_ (four times its lead head, and how many it has
        // offered), in `type` the lead end it rang (kNoChoice while none is rung) and in
        // `entry` the mark of that lead end's row (a spare mark while none is rung), so that
        // a withdrawal takes no branch; every lead is a body and one lead-end row, so where
        // each begins follows from its depth.
        const int rows0 = rows;
        const int step = width + 1;
        std::uint16_t* const rungMark = held + alwaysSetMark_ + 1;
        const int spareMark = leadHeads_ + 1; // past the finish mark, read by no list
        // (The marks of the lead heads' rows are made by leanRowsMatchBodies.)
        const LeanEnd* const ends = leanEnds_.data();
        const std::int32_t* const listStart = leanStart_.data();
        const std::uint32_t* const leadEndEntries = leanLeadEnd_.data();
        const std::uint16_t* const marksOf = leanMarks_.data();
        const std::uint16_t* const rowsOfMarks = leanRows_.data();
        const int finishHead = finishHead_;
        // The lists as bits (see leanBits_): the marks set as one set of bits, the finish
        // mark always.
        __extension__ using Bits = unsigned __int128;
        const LeanBits* const bitLists = leanBitLists_.data();
        Bits heldSet = 0;
        if constexpr (kBits) {
            for (int h = 0; h < leadHeads_; ++h)
                if (held[h] != 0) heldSet |= Bits{1} << h;
            heldSet |= Bits{1} << leanFinishBit();
        }
        // The first mark in the touch that the list of lead head h names, from its lead end
        // or (`body`) from the body's first row: as twice its row and 1 for the finish mark,
        // the least of those named; when none is, twice kLeanBeyond.
        static constexpr unsigned kNoneMet = 2u * kLeanBeyond;
        const auto firstMetBits = [&heldSet, bitLists](int h, bool body) {
            const LeanBits& b = bitLists[h];
            std::uint64_t m0 = static_cast<std::uint64_t>(heldSet) & b.names[0];
            std::uint64_t m1 = static_cast<std::uint64_t>(heldSet >> 64) & b.names[1];
            if ((m0 | m1) == 0) return kNoneMet;
            if (body) {
                m0 &= ~b.atHead[0];
                m1 &= ~b.atHead[1];
            } else if (((m0 & b.atHead[0]) | (m1 & b.atHead[1])) != 0) {
                return 0u; // at the lead end's row
            }
            unsigned key = kNoneMet;
            for (; m0 != 0; m0 &= m0 - 1)
                key = std::min<unsigned>(key, b.key[std::countr_zero(m0)]);
            for (; m1 != 0; m1 &= m1 - 1)
                key = std::min<unsigned>(key, b.key[64 + std::countr_zero(m1)]);
            return key;
        };
        // The first entry from `e` on that is in the touch (the list ends in the always-set
        // mark). Two at a time: the list is read to its end for every true lead.
        const auto firstMet = [held](const std::uint16_t* e) {
            for (;;) {
                if (held[e[0]] != 0) return e;
                if (held[e[1]] != 0) return e + 1;
                e += 2;
            }
        };
        // A lead end into lead head h is false: its row is rung, or lies in a body held.
        const auto leadEndFalse = [rungMark, &headInHeldBody](int h) {
            return rungMark[h] != 0 || headInHeldBody(h);
        };
        const auto endRowOf = [info](const HeldLead& L, int type) {
            return static_cast<int>(info[L.head].end[static_cast<std::size_t>(type - kPlain)]);
        };
        [[maybe_unused]] const auto marksAgree = [this, state, rungMark] {
            for (int h = 0; h < leadHeads_; ++h)
                if ((rungMark[h] != 0) != (state[headRow_[static_cast<std::size_t>(h)]] != 0))
                    return false;
            return true;
        };
        // The leads last written out, by their choices (and the lead-end rows written for
        // them): a search in depth never comes back to the same choices for the leads up to
        // one unless none of them has changed since, so the stacks are written again from
        // the first lead whose choice differs.
        std::uint16_t* const writtenChoice = leanWritten_.data();
        std::int32_t* const writtenRow = leanWrittenRow_.data();
        int writtenTop = -1;
        const auto cleanUpTo = [&](int upTo) {
            int clean = 0;
            const int same = std::min(upTo, writtenTop);
            while (clean <= same && writtenChoice[clean] == lead[clean].choice) ++clean;
            for (int j = clean; j <= upTo; ++j) writtenChoice[j] = lead[j].choice;
            writtenTop = upTo;
            return clean;
        };
        // The leads as the rest of the program reads them (before leave() and writeBack()),
        // from the first whose choice has changed since they were last written out, which
        // is returned: their lead-end types where nothing counts the calls, and the row
        // states and rows in order of the lead ends rung, those written before for the leads
        // from there on being cleared first. (The records keep their own form: leave() finds
        // the steps' choices and rows rung from them.) Between write-outs the loop reads
        // none of these row states, only its marks; every way out of it writes out.
        const auto writeOut = [&](int upTo) {
            const int before = writtenTop;
            const int clean = cleanUpTo(upTo);
            for (int j = clean; j <= before; ++j)
                if (const int row = writtenRow[j]; row >= 0) state[row] = 0;
            for (int j = clean; j <= upTo; ++j) {
                HeldLead& L = lead[j];
                if (!keepTypes)
                    L.type = L.entry != spareMark
                                 ? static_cast<std::uint8_t>(ends[L.choice - 1].offer & 3)
                                 : static_cast<std::uint8_t>(kNoChoice);
                L.apart = 0;
                writtenRow[j] = -1;
                if (L.type != kNoChoice) {
                    const int row = endRowOf(L, L.type);
                    const int r = rows0 + j * step + width;
                    state[row] = endMark | ((r & 1) ? rowbits::kRungAtBack : rowbits::kRungAtHand);
                    rung[r + 1] = row;
                    writtenRow[j] = row;
                }
            }
            assert(marksAgree());
            return clean;
        };

        // The first entry met in the next body's list, when its lead end found it: a lead or
        // lead head in the touch, the finish mark, or the mark that ends the list.
        const std::uint16_t* met = nullptr;
        unsigned metKey = kNoneMet; // (with bits, in place of `met`)
        bool metAtLeadEnd = false;
        const auto finishes = static_cast<int>(finishMark());
        HeldLead* next = lead + (top + 1); // the record after the deepest lead's
        // Lead top + 1 begins at lead head h: its record, and the body counted as begun.
        const auto beginLead = [&](int h) {
            ++top;
            HeldLead& L = *next++;
            L.head = static_cast<std::uint16_t>(h);
            if (keepTypes) L.type = kNoChoice;
            L.choice = static_cast<std::uint16_t>(4 * h);
            L.entry = spareMark;
            atLeadEnd_ = false;
            ++proved;
        };
        // The body from lead head h, found true to its end, is held.
        const auto holdBody = [&](int h) {
            held[h] = 0x8000u; // (its rows tried are counted as it is begun)
            if constexpr (kBits) heldSet |= Bits{1} << h;
            rows += width;
            longest = std::max(longest, rows);
            leadIsTrue_ = true;
        };
        // The leads the lead-end step may begin and hold itself: short of the first lead
        // whose schedule offers another method, of the one that would fill the stack, and of
        // the first whose body would pass the length limit (lead j begins after rows0 + j *
        // step rows); none once a stop is asked for, which the method step makes.
        int heldEnd =
            std::min({leadsEnd, callEnd, wholeUpTo < rows0 ? 0 : (wholeUpTo - rows0) / step + 1});
        for (;;) {
            // --- The method step: the body of lead top + 1, from lead head `head`.
            if (stopAsked) [[unlikely]] {
                writeOut(top);
                return stopAtLeadEnd(counters(), 0, 0, endRowOf(lead[top], lead[top].type));
            }
            const int j = top + 1;
            if (j >= leadsEnd) [[unlikely]]
                break;
            if (!metAtLeadEnd) [[unlikely]] {
                // A body the tables cannot prove (its list is the always-set mark at row 0).
                if constexpr (kBits) {
                    if (listStart[head] == 0) break;
                    metKey = firstMetBits(head, true);
                } else {
                    met = firstMet(marksOf + listStart[head] + leadEndEntries[head]);
                    if (rowsOfMarks[met - marksOf] == 0) break;
                }
            }
            metAtLeadEnd = false;
            // The first row that does not count: past the body, or beyond the length limit.
            const int last = rows > wholeUpTo ? genMax - rows + 1 : width + 1;
            if (last < 1) [[unlikely]]
                break;
            beginLead(head);
            // The first false row, or 0; the finish row, when the body reaches it true.
            int metRow = 0, finishAt = 0;
            if constexpr (kBits) {
                metRow = static_cast<int>(metKey >> 1);
                finishAt = (metKey & 1) != 0 ? metRow : 0;
            } else {
                metRow = rowsOfMarks[met - marksOf];
                finishAt = *met == finishes ? metRow : 0;
            }
            const int k = finishAt == 0 && metRow <= last ? metRow : 0;
            bool withdraw = true;
            if (finishAt != 0 && last > finishAt) [[unlikely]] {
                // The body reaches the finish row, true and within the length limit: the
                // touch comes round there, if it is long enough, and the body is abandoned.
                tried += finishAt - width;
                const int reached = rows + finishAt;
                longest = std::max(longest, reached);
                leadIsTrue_ = false;
                if (reached >= genMin) {
                    // Its rows are written out for the evaluation, with the stacks.
                    const int clean = writeOut(top);
                    const std::uint16_t* const rowsOf = rowsFrom(head);
                    for (int i = 0; i < finishAt; ++i) {
                        state[rowsOf[i]] =
                            ((rows + i) & 1) ? rowbits::kRungAtBack : rowbits::kRungAtHand;
                        rung[rows + i + 1] = rowsOf[i];
                    }
                    const int entry = rows;
                    rows = reached;
                    leave(counters(), clean, false, false, finishRow);
                    writeBack(top, clean, true);
                    comeRound(loopCrus(d0, top));
                    tried = rowsTried - endsTried - width * proved;
                    heldFailuresToEvent_ = failuresToEvent();
                    if (stopRequested.load(std::memory_order_relaxed)) return false;
                    for (int i = 0; i < finishAt; ++i) state[rowsOf[i]] = 0;
                    rows = entry;
                }
                --top;
                --next;
                if (top < 0 && c0 == baseCallDepth_) {
                    writeOut(top); // (clears the lead-end rows written before)
                    return searchExhausted(counters(), 0, 0);
                }
            } else if (k > 0 || last <= width) {
                // False at row k, or at the first row beyond the length limit.
                const int at = k > 0 ? k : last;
                const int taken = k > 0 ? k - 1 : last;
                tried += at - width;
                longest = std::max(longest, rows + at - 1);
                if (failed(rows + taken)) {
                    // A run that stops here keeps the rows taken, as row by row.
                    const std::uint16_t* const rowsOf = rowsFrom(head);
                    if (k > 0) rung[rows + k] = rowsOf[k - 1];
                    writeOut(top);
                    leave(counters(), 0, false, false, rowsOf[at - 1]);
                    rowsRung_ = rows + taken;
                    writeBack(top, 0, true);
                    return false;
                }
                --top;
                --next;
                if (top < 0 && c0 == baseCallDepth_) {
                    writeOut(top); // (clears the lead-end rows written before)
                    return searchExhausted(counters(), 0, 0);
                }
            } else {
                holdBody(head);
                if (j >= callEnd) [[unlikely]] {
                    writeOut(top);
                    leave(counters(), 0, true, false, info[head].last);
                    writeBack(top, 0, true);
                    return true;
                }
                if (showLongest()) [[unlikely]] {
                    stopAsked = true;
                    heldEnd = 0;
                }
                withdraw = false;
            }

            // --- The call step: withdraw the last lead end if it is to go, then the next one.
            for (;;) {
                if (withdraw) {
                    if (top < 0) [[unlikely]] {
                        writeOut(top);
                        return handBackToCallStep(0, 0);
                    }
                    HeldLead& was = next[-1];
                    rungMark[was.entry] = 0;
                    was.entry = spareMark;
                    --rows; // its row
                    assert(rows == rows0 + top * step + width);
                    dropType(was);
                }
                withdraw = true;
                assert(next == lead + top + 1);
                HeldLead& L = next[-1];
                const std::uint16_t at = L.choice;
                const std::int32_t offer = ends[at].offer;
                if (offer == 0) {
                    // No lead end left: the entry goes, and its lead's body with it.
                    held[L.head] = 0;
                    if constexpr (kBits) heldSet &= ~(Bits{1} << L.head);
                    rows -= width;
                    assert(rows == rows0 + top * step);
                    --top;
                    --next;
                    if (top < 0 && c0 == baseCallDepth_) {
                        writeOut(top); // (clears the lead-end rows written before)
                        return searchExhausted(counters(), 0, 0);
                    }
                    continue;
                }
                ++L.choice;
                const int type = offer & 3;
                if constexpr (callRules) {
                    // A lead end the limits or the windows for singles do not allow is passed
                    // over, as the steps pass over it, untried.
                    if (!callAllowed(type, rows + 1)) {
                        withdraw = false;
                        continue;
                    }
                }
                ++endsTried;
                atLeadEnd_ = true;
                const int target = offer >> 2; // (rounded down: the codes below 0 too)
                const int r = rows;
                if (target >= 0) [[likely]] {
                    // The lead end's row and the body after it, from the one list.
                    const std::int32_t list = ends[at].list;
                    int metRow = 0;
                    if constexpr (kBits) {
                        metKey = firstMetBits(target, false);
                        metRow = static_cast<int>(metKey >> 1);
                    } else {
                        met = firstMet(marksOf + list);
                        metRow = rowsOfMarks[met - marksOf];
                    }
                    bool bad = metRow == 0;
                    metAtLeadEnd = true;
                    if (bad && list == 0) [[unlikely]] {
                        // Its body is the steps' to ring (its list is the one at 0, which
                        // holds the always-set mark at row 0); the lead end is tested here.
                        bad = leadEndFalse(target);
                        metAtLeadEnd = false;
                    }
                    if (!bad) {
                        rows = r + 1;
                        rungMark[target] = 1;
                        L.entry = target;
                        takeType(L, type);
                        // Most bodies are true to their end, within the length limit: such a
                        // one is begun and held here, as the method step would.
                        if (metRow == kLeanBeyond && top + 1 < heldEnd) [[likely]] {
                            assert(rows <= wholeUpTo);
                            beginLead(target);
                            holdBody(target);
                            if (showLongest()) [[unlikely]] {
                                stopAsked = true;
                                heldEnd = 0;
                            }
                            metAtLeadEnd = false;
                            withdraw = false;
                            continue;
                        }
                        if (rows <= genMax) {
                            longest = std::max(longest, rows);
                            leadIsTrue_ = true;
                            head = target;
                            break;
                        }
                        // The row beyond the length limit: the lead end is withdrawn next.
                        metAtLeadEnd = false;
                        if (failed(rows)) {
                            writeOut(top);
                            return stopAtLeadEnd(counters(), 0, 0, endRowOf(L, type));
                        }
                        continue;
                    }
                    metAtLeadEnd = false;
                    if (failed(rows)) {
                        writeOut(top);
                        L.type = static_cast<std::uint8_t>(type);
                        rung[r + 1] = endRowOf(L, type);
                        return stopAtLeadEnd(counters(), 0, 0, rung[r + 1]);
                    }
                    withdraw = false;
                    continue;
                }
                if (target == kFinishRow) [[unlikely]] {
                    // The finish row, a lead head, reached with the tenors as they were.
                    const int row = endRowOf(L, type);
                    if (leadEndFalse(finishHead)) {
                        if (failed(rows)) {
                            writeOut(top);
                            L.type = static_cast<std::uint8_t>(type);
                            rung[r + 1] = row;
                            return stopAtLeadEnd(counters(), 0, 0, row);
                        }
                        withdraw = false;
                        continue;
                    }
                    rows = r + 1;
                    rungMark[finishHead] = 1;
                    L.entry = finishHead;
                    takeType(L, type);
                    if (rows > genMax) {
                        if (failed(rows)) {
                            writeOut(top);
                            return stopAtLeadEnd(counters(), 0, 0, row);
                        }
                        continue;
                    }
                    longest = std::max(longest, rows);
                    // Rounds too soon is only false; the lead end is withdrawn next.
                    leadIsTrue_ = false;
                    if (rows < genMin) {
                        if (stopAsked) [[unlikely]] {
                            writeOut(top);
                            return stopAtLeadEnd(counters(), 0, 0, row);
                        }
                        continue;
                    }
                    // The touch comes round.
                    const int clean = writeOut(top);
                    leave(counters(), clean, true, true, row);
                    writeBack(top, clean, false);
                    const bool stop = evaluateAtLeadEnd(top);
                    readBack();
                    assert(rows == r + 1 && looseRowsRung_ == 0);
                    if (stop) {
                        writeBack(top, top, false);
                        return true;
                    }
                    continue;
                }
                // A lead end that parts the tenors beyond the limit fails whatever the row holds.
                assert(target == kPartsTenors);
                if (failed(rows)) {
                    const int row = endRowOf(L, type);
                    writeOut(top);
                    L.type = static_cast<std::uint8_t>(type);
                    rung[r + 1] = row;
                    const std::uint8_t apart =
                        info[L.head].apart[static_cast<std::size_t>(type - kPlain)];
                    split += apart;
                    L.apart = apart;
                    return stopAtLeadEnd(counters(), 0, 0, row);
                }
                withdraw = false;
            }
        }
        // The next body cannot be proved here: the method step rings it.
        writeOut(top);
        if (top < 0) return false;
        leave(counters(), 0, true, true, headRow_[static_cast<std::size_t>(head)]);
        writeBack(top, 0, true);
        return false;
    }

    for (;;) {
        // --- The method step: the body of lead top + 1.
        if (stopAsked) [[unlikely]]
            return stopAtLeadEnd(counters(), cleanNodes, cleanPairs, rung[rows]);
        const int j = top + 1;
        if (j >= leadsEnd) [[unlikely]]
            break;
        if (anyLoose && looseIn[head] != 0) [[unlikely]]
            break;
        ProofIndex proof = proofs[head];
        if (proof.start < 0) [[unlikely]] {
            if (proof.start == -1) {
                buildLeadProof(0, head);
                pool = proofPool_.data();
                proof = proofs[head];
            }
            if (proof.start < 0) break;
        }
        // The first row that does not count: past the body, or beyond the length limit.
        const int last = rows > wholeUpTo ? genMax - rows + 1 : width + 1;
        if (last < 1) [[unlikely]]
            break;
        top = j;
        HeldLead& L = lead[j];
        L.entry = rows;
        L.head = static_cast<std::uint16_t>(head);
        L.type = kNoChoice;
        atLeadEnd_ = false;
        ++proved;
        // The first other lead in the touch (the leads end in a mark always set), unless one
        // of the body's own rows before it is (they end in a row beyond any).
        const LeadProofEntry* entry = pool + proof.start;
        bool meetsLead = true;
        if constexpr (kBits) {
            const std::uint64_t* const meets = bits + kBitWords * static_cast<std::size_t>(head);
            meetsLead = ((heldWords[0] & meets[0]) | (heldWords[1] & meets[1])) != 0;
            if (!meetsLead) entry += proof.leads; // to the mark that ends the leads
        }
        if (meetsLead) {
            for (;;) {
                // Two at a time: the list is read to its end for every true body.
                if (held[entry[0].index] != 0) break;
                if (held[entry[1].index] != 0) {
                    ++entry;
                    break;
                }
                entry += 2;
            }
        }
        // Where bodies mark their rows, each own row found true is marked at once (most
        // bodies are true and held); a body that is not held clears them again.
        std::uint32_t first = entry->row;
        const LeadProofEntry* const ownRows = pool + proof.start + proof.leads + 1;
        for (entry = ownRows; entry->row < first; ++entry) {
            std::uint32_t& word = state[entry->index];
            if (rowbits::falseAfter(word, rows + static_cast<int>(entry->row) - 1)) {
                first = entry->row;
                break;
            }
            if constexpr (marks) word |= rowbits::kInHeldBody;
        }
        const LeadProofEntry* const ownMarked = entry;
        const auto clearOwnMarks = [state, ownRows, ownMarked] {
            if constexpr (marks)
                for (const LeadProofEntry* own = ownRows; own != ownMarked; ++own)
                    state[own->index] &= ~rowbits::kInHeldBody;
        };
        const int k = first <= static_cast<std::uint32_t>(last) ? static_cast<int>(first) : 0;
        bool withdraw = true;
        if (const int finishAt = proof.finishAt; finishAt != 0 && k == 0 && last > finishAt)
            [[unlikely]] {
            clearOwnMarks();
            // The body reaches the finish row, true and within the length limit: the touch
            // comes round there, if it is long enough, and the body is abandoned either way.
            tried += finishAt;
            const int reached = rows + finishAt;
            longest = std::max(longest, reached);
            leadIsTrue_ = false;
            if (reached >= genMin) {
                // Its rows are written out for the evaluation, with the stacks.
                const std::uint16_t* const rowsOf = rowsFrom(head);
                for (int i = 0; i < finishAt; ++i) {
                    std::uint32_t& word = state[rowsOf[i]];
                    word = (word & rowbits::kStatic) |
                           (((rows + i) & 1) ? rowbits::kRungAtBack : rowbits::kRungAtHand);
                    rung[rows + i + 1] = rowsOf[i];
                }
                const int entry = rows;
                rows = reached;
                leave(counters(), cleanNodes, false, false, finishRow);
                writeBack(top, cleanPairs, true);
                cleanNodes = cleanPairs = top;
                comeRound(loopCrus(d0, top));
                tried = rowsTried;
                heldFailuresToEvent_ = failuresToEvent();
                // A run that stops here keeps the rows, as row by row.
                if (stopRequested.load(std::memory_order_relaxed)) return false;
                for (int i = 0; i < finishAt; ++i) state[rowsOf[i]] &= rowbits::kStatic;
                rows = entry;
            }
            // The lead ends before it may now change.
            --top;
            cleanNodes = std::min(cleanNodes, top);
            cleanPairs = std::min(cleanPairs, top);
            if (top < 0 && c0 == baseCallDepth_) {
                return searchExhausted(counters(), cleanNodes, cleanPairs);
            }
        } else if (k > 0 || last <= width) {
            // False at row k, or at the first row beyond the length limit: the rows before
            // it were taken and are withdrawn again, with the body's entry.
            clearOwnMarks();
            const std::uint16_t* const rowsOf = rowsFrom(head);
            const int at = k > 0 ? k : last;
            const int taken = k > 0 ? k - 1 : last;
            tried += at;
            longest = std::max(longest, rows + at - 1);
            if (k > 0) rung[rows + k] = rowsOf[k - 1];
            if (failed(rows + taken)) {
                // A run that stops here keeps the rows taken, as row by row.
                leave(counters(), cleanNodes, false, false, rowsOf[at - 1]);
                rowsRung_ = rows + taken;
                writeBack(top, cleanPairs, true);
                return false;
            }
            // The lead ends before it may now change.
            --top;
            cleanNodes = std::min(cleanNodes, top);
            cleanPairs = std::min(cleanPairs, top);
            if (top < 0 && c0 == baseCallDepth_) {
                return searchExhausted(counters(), cleanNodes, cleanPairs);
            }
        } else {
            held[head] = 0x8000u;
            if constexpr (kBits) heldWords[head / 64] |= std::uint64_t{1} << (head % 64);
            tried += width;
            rows += width;
            longest = std::max(longest, rows);
            leadIsTrue_ = true;
            // --- The call step: a new entry.
            if (j >= callEnd) [[unlikely]] {
                leave(counters(), cleanNodes, true, false, info[head].last);
                writeBack(top, cleanPairs, true);
                return true;
            }
            int key = info[head].place;
            if (byLeadNumber) {
                const int before = j > 0 ? lead[j - 1].leadNumber
                                         : callNodes_[static_cast<std::size_t>(c0)].leadNumber;
                key = before + 1 > leadsInCourse ? 1 : before + 1;
                L.leadNumber = static_cast<std::uint16_t>(key);
                if (key > kChoiceKeys) key = 0;
            }
            L.choice = static_cast<std::uint16_t>(key * 6 + 1);
            L.apart = 0;
            if (showLongest()) [[unlikely]]
                stopAsked = true;
            withdraw = false;
        }

        // --- The call step: withdraw the last lead end if it is to go, then the next one.
        for (;;) {
            if (withdraw) {
                if (top < 0) [[unlikely]]
                    return handBackToCallStep(cleanNodes, cleanPairs);
                HeldLead& was = lead[top];
                split -= was.apart;
                was.apart = 0;
                const int entryCount = was.entry + width;
                if (rows != entryCount) {
                    // The lead end's one row, rung here: a lead head, or the finish row (when
                    // a touch came round at a lead end tested as the steps test it).
                    if (const int endRow = rung[rows];
                        rows == entryCount + 1 && (finishCovered || endRow != finishRow)) {
                        assert(coveredRow_[static_cast<std::size_t>(endRow)]);
                        state[endRow] &= rowbits::kStatic;
                    } else {
                        rowsRung_ = rows;
                        withdrawTo(entryCount);
                        anyLoose = looseRowsRung_ != 0;
                    }
                    rows = entryCount;
                }
                dropType(was);
            }
            withdraw = true;
            HeldLead& L = lead[top];
            int type = choices[L.choice++];
            while (callRules && type != kNoChoice && !callAllowed(type, rows + 1))
                type = choices[L.choice++];
            if (type == kNoChoice) {
                // No lead end left: the entry goes, and its lead's body with it.
                held[L.head] = 0;
                if constexpr (kBits) heldWords[L.head / 64] &= ~(std::uint64_t{1} << (L.head % 64));
                if constexpr (marks) {
                    const ProofIndex& p = proofs[L.head];
                    unmarkOwnRows(pool + p.start + p.leads + 1);
                }
                rows = L.entry;
                // The lead ends before it may now change.
                --top;
                cleanNodes = std::min(cleanNodes, top);
                cleanPairs = std::min(cleanPairs, top);
                if (top < 0 && c0 == baseCallDepth_) {
                    return searchExhausted(counters(), cleanNodes, cleanPairs);
                }
                continue;
            }
            ++endsTried;
            atLeadEnd_ = true;
            const LeadHeadInfo& from = info[L.head];
            const auto t = static_cast<std::size_t>(type - kPlain);
            const int row = from.end[t];
            const int r = rows;
            int next = from.quickHead[t];
            if (next >= 0) [[likely]] {
                // Most lead ends: the row alone is tested (the tenors are as they were, so
                // the touch is within the split-lead limit as it was before).
                ++tried;
                const std::uint32_t word = state[row];
                bool bad = rowbits::falseAfter(word, r);
                bad = bad || headInHeldBody(next);
                if (!bad) {
                    rows = ringLeadEndRow(row, word, r);
                    takeType(L, type);
                    if (rows <= genMax) {
                        longest = std::max(longest, rows);
                        leadIsTrue_ = true;
                        head = next;
                        break;
                    }
                    // The row beyond the length limit: the lead end is withdrawn next.
                    if (failed(rows)) {
                        return stopAtLeadEnd(counters(), cleanNodes, cleanPairs, row);
                    }
                    continue;
                }
                // A false row is not taken: the next lead end can follow at once, as nothing
                // is to be withdrawn.
                rung[r + 1] = row;
                if (failed(rows)) {
                    takeType(L, type);
                    return stopAtLeadEnd(counters(), cleanNodes, cleanPairs, row);
                }
                withdraw = false;
                continue;
            }
            if (next == kFinishRow) [[unlikely]] {
                // The finish row, a lead head, reached with the tenors as they were: tested
                // here, and only a touch that comes round is written out for its evaluation.
                next = from.endHead[t];
                ++tried;
                const std::uint32_t word = state[row];
                bool bad = rowbits::falseAfter(word, r);
                bad = bad || headInHeldBody(next);
                if (bad) {
                    rung[r + 1] = row;
                    if (failed(rows)) {
                        takeType(L, type);
                        return stopAtLeadEnd(counters(), cleanNodes, cleanPairs, row);
                    }
                    withdraw = false;
                    continue;
                }
                rows = ringLeadEndRow(row, word, r);
                takeType(L, type);
                if (rows > genMax) {
                    if (failed(rows)) {
                        return stopAtLeadEnd(counters(), cleanNodes, cleanPairs, row);
                    }
                    continue;
                }
                longest = std::max(longest, rows);
                // Rounds too soon is only false; the lead end is withdrawn next.
                leadIsTrue_ = false;
                if (rows < genMin) {
                    if (stopAsked) [[unlikely]]
                        return stopAtLeadEnd(counters(), cleanNodes, cleanPairs, row);
                    continue;
                }
                // The touch comes round.
                leave(counters(), cleanNodes, true, true, row);
                cleanNodes = top;
                writeBack(top, cleanPairs, false);
                cleanPairs = top;
                const bool stop = evaluateAtLeadEnd(top);
                readBack();
                anyLoose = looseRowsRung_ != 0;
                if (stop) {
                    writeBack(top, cleanPairs, false);
                    return true;
                }
                continue;
            }
            if (next == kPartsTenors) [[unlikely]] {
                // A lead end that parts the tenors beyond the limit fails whatever the row holds.
                ++tried;
                rung[r + 1] = row;
                if (failed(rows)) {
                    takeType(L, type);
                    split += from.apart[t];
                    L.apart = from.apart[t];
                    return stopAtLeadEnd(counters(), cleanNodes, cleanPairs, row);
                }
                withdraw = false;
                continue;
            }
            takeType(L, type);
            next = from.endHead[t];
            if constexpr (eight) {
                split += from.apart[t];
                L.apart = from.apart[t];
            }
            // A lead end that parts the tenors too often fails whatever the row holds.
            const bool parted = next < 0 && row != finishRow && split > splitLimit;
            if (!parted && (next < 0 || row == finishRow)) {
                // The row test of the steps, with the stacks written out: a touch that comes
                // round reads the call string (one that comes round too short or too long is
                // only false).
                leave(counters(), cleanNodes, true, true, row);
                cleanNodes = top;
                if (row == finishRow && r + 1 >= genMin_ && r < genMax) {
                    writeBack(top, cleanPairs, false);
                    cleanPairs = top;
                }
                atLeadHead_ = true;
                checkRow(endMark);
                atLeadHead_ = false;
                rows = rowsRung_;
                longest = longestReached_;
                tried = rowsTried;
                anyLoose = looseRowsRung_ != 0;
                heldFailuresToEvent_ = failuresToEvent();
                if (stopRequested.load(std::memory_order_relaxed)) {
                    writeBack(top, cleanPairs, false);
                    return true;
                }
                if (leadIsTrue_) {
                    writeBack(top, cleanPairs, true);
                    return false;
                }
                continue;
            }
            // The lead end's row, a lead head: in the row states, or in a body held.
            ++tried;
            const std::uint32_t word = state[row];
            bool bad = parted || split > splitLimit || rowbits::falseAfter(word, r);
            bad = bad || headInHeldBody(next);
            if (bad) {
                rung[r + 1] = row;
                if (failed(r)) {
                    return stopAtLeadEnd(counters(), cleanNodes, cleanPairs, row);
                }
                continue;
            }
            rows = ringLeadEndRow(row, word, r);
            if (rows > genMax) {
                if (failed(rows)) {
                    return stopAtLeadEnd(counters(), cleanNodes, cleanPairs, row);
                }
                continue;
            }
            longest = std::max(longest, rows);
            leadIsTrue_ = true;
            head = next;
            break;
        }
    }
    // The next body cannot be proved here: the method step rings it.
    if (top < 0) return false;
    leave(counters(), cleanNodes, true, true, headRow_[static_cast<std::size_t>(head)]);
    writeBack(top, cleanPairs, true);
    return false;
}

} // namespace tollmarch
