#!/usr/bin/env python3
"""Builds the method library files in library/ from the CCCBR Methods Library.

The Central Council of Church Bell Ringers keeps the official collection of methods. This
script reads a compact JSON copy of it (cccbr-methods.json, the collection as it stood on
2023-09-18) and writes one library file per stage (Doubles to Sixteen) and method type, named
by the type letter and the stage: P8 (plain methods on eight bells), S8 (Surprise Major), D10,
A12, T6, O7 (principles), Tp9 and so on.

A library file is plain text with CR LF line ends. Its first line starts with "***"; every
other line is one method:

    name code notation

  name      one word: the method's name with its words joined (see library_name and
            callable_name)
  code      the lead-head code; the Methods Library tab chooses the lead-end call settings
            (plh, blh, slh) by it and writes it as the method's type= setting. When those
            settings would not give the method's plain lead end, the code is followed by
            it: "a plh=1" (see finish_entry)
  notation  the method's changes as the composition language reads a method definition:
            a half lead that the program mirrors, or "+" and the whole lead without its
            lead-end change (see written_notation)

Usage:
    python3 tools/make-library.py [cccbr-methods.json] [--out DIR] [--sample FILE]
                                  [--sample-all]

Only the Python 3 standard library is used. Every method written is compiled back by a model
of the program's place-notation compiler and its method definition, and its lead, lead end
included, is compared row by row with the lead of the collection's notation; the summary
reports the result. The script also writes the sample of methods that the core tests ring
through the composition language (tests/core/library-sample.txt).
"""

import argparse
import collections
import json
import os
import re
import sys
import unicodedata

COLLECTION_DATE = "2023-09-18"

# Bell characters up to sixteen bells; the collection uses the same ones.
BELLS = "1234567890ETABCD"

STAGE_NAMES = {
    5: "Doubles", 6: "Minor", 7: "Triples", 8: "Major", 9: "Caters", 10: "Royal",
    11: "Cinques", 12: "Maximus", 13: "Thirteen", 14: "Fourteen", 15: "Fifteen",
    16: "Sixteen",
}

# The collection's class numbers.
PRINCIPLE, PLACE, BOB, TREBLE_BOB, DELIGHT, SURPRISE, TREBLE_PLACE, ALLIANCE, HYBRID = range(9)

# Method type letter of each class, as the Methods Library tab lists the types. Place and
# Bob methods are the plain methods. Little and Differential methods go with their class.
# Hybrid methods are left out: they are neither plain nor treble-dodging nor principles, and
# filing them under any of the tab's types would mislead.
TYPE_LETTER = {
    PRINCIPLE: "O", PLACE: "P", BOB: "P", TREBLE_BOB: "T", DELIGHT: "D", SURPRISE: "S",
    TREBLE_PLACE: "Tp", ALLIANCE: "A",
}
TYPE_TITLE = {
    "P": "Plain (Bob and Place)", "S": "Surprise", "D": "Delight", "A": "Alliance",
    "T": "Treble Bob", "Tp": "Treble Place",
}
CLASS_WORDS = {
    PLACE: "Place", BOB: "Bob", TREBLE_BOB: "Treble Bob", DELIGHT: "Delight",
    SURPRISE: "Surprise", TREBLE_PLACE: "Treble Place", ALLIANCE: "Alliance",
}

# A plain lead is stored in the body of a method record, elements 0 to 119.
MAX_LEAD_LENGTH = 120

NUMBER_WORDS = {5: "five", 6: "six", 7: "seven", 8: "eight"}

# The plain lead-end change that the Methods Library tab writes (as plh=) for a lead-head
# code; a code not listed gets no lead-end settings at all. "12" is 12n and "1" is 1n on
# the stages whose parity needs the top place.
TAB_PLAIN_LEAD_END = {}
for _code in ("a", "b", "c", "c1", "c2", "d", "d1", "d2", "e", "f", "p", "q", "2z"):
    TAB_PLAIN_LEAD_END[_code] = "12"
for _code in ("g", "h", "j", "j1", "j2", "k", "k1", "k2", "l", "m", "r", "6z", "8z", "0z"):
    TAB_PLAIN_LEAD_END[_code] = "1"
TAB_PLAIN_LEAD_END.update({"4z": "14", "25z": "125", "27z": "127", "29z": "129"})

# A code field whose settings would ring the wrong lead end carries the right one after the
# code: "a plh=1" is written into the definition as "type=a plh=1", and the call definition
# plh=1 gives the method its own plain lead end.
PLH = " plh="


# ---------------------------------------------------------------------------------------
# Changes and rows
#
# A change is a tuple of the places that stay, in rising order and with the external
# places that its parity implies; the cross is the empty tuple. A row is a tuple of bell
# numbers, place 1 first.

def complete_change(places, stage):
    """Adds the implied external places: place 1 when the lowest place is even, the top
    place when an odd number of bells stands above the highest place."""
    c = sorted(set(places))
    if c:
        if c[0] % 2 == 0:
            c.insert(0, 1)
        if (stage - c[-1]) % 2 == 1:
            c.append(stage)
    return tuple(c)


def is_valid_change(change, stage):
    if not change:
        return stage % 2 == 0
    if change[0] < 1 or change[-1] > stage:
        return False
    bounds = (0,) + change + (stage + 1,)
    return all((b - a - 1) % 2 == 0 for a, b in zip(bounds, bounds[1:]))


def change_text(change):
    return "x" if not change else "".join(BELLS[p - 1] for p in change)


def apply_change(row, change):
    out = list(row)
    stays = set(change)
    i = 1
    while i <= len(out):
        if i in stays:
            i += 1
        else:
            out[i - 1], out[i] = out[i], out[i - 1]
            i += 2
    return tuple(out)


def rounds(stage):
    return tuple(range(1, stage + 1))


def rows_of(lead, stage, start=None):
    """Every row of a lead from its first row (rounds unless given) to its lead head."""
    row = rounds(stage) if start is None else start
    out = [row]
    for change in lead:
        row = apply_change(row, change)
        out.append(row)
    return out


def row_text(row):
    return "".join(BELLS[b - 1] for b in row)


# ---------------------------------------------------------------------------------------
# The collection's notation

def parse_changes(text, stage):
    """Reads one comma-free piece of the collection's notation: "-" (or x) is the cross,
    "." separates changes, and a run of places is one change."""
    changes = []
    current = None
    for ch in text:
        if ch in "-xX":
            if current is not None:
                changes.append(current)
                current = None
            changes.append([])
        elif ch == ".":
            if current is not None:
                changes.append(current)
                current = None
        else:
            place = BELLS.find(ch) + 1
            if place < 1 or place > stage:
                raise ValueError("place %r is not a bell on %d bells" % (ch, stage))
            if current is None:
                current = []
            current.append(place)
    if current is not None:
        changes.append(current)
    out = []
    for places in changes:
        change = complete_change(places, stage)
        if not is_valid_change(change, stage):
            raise ValueError("%s is not a change on %d bells" % (change_text(change), stage))
        out.append(change)
    return out


def palindrome(changes):
    """a.b.c becomes a.b.c.b.a: the collection's symmetric pieces."""
    return changes + changes[-2::-1]


def expand_notation(text, stage):
    """The whole plain lead. "a,b" is a symmetric method: each side of the comma is
    expanded as a palindrome (the half lead, then the lead end)."""
    if "," in text:
        first, second = text.split(",")
        return palindrome(parse_changes(first, stage)) + palindrome(parse_changes(second, stage))
    return parse_changes(text, stage)


# ---------------------------------------------------------------------------------------
# Lead-head codes
#
# A method whose first lead head is one of the lead heads of the plain course of Plain Bob
# (or of Grandsire) at its stage has a letter code by the position of that lead head in the
# plain course, and by the change at the lead end (Plain Bob lead heads) or the change just
# after the lead head (Grandsire lead heads):
#
#   Plain Bob, even stages: lead end 12 -> a b c c1 c2 ... d2 d1 d e f
#                           lead end 1n -> g h j j1 j2 ... k2 k1 k l m
#   Plain Bob, odd stages:  lead end 12n -> p p1 p2 ... q2 q1 q
#                           lead end 1   -> r r1 r2 ... s2 s1 s
#   Grandsire (both hunt bells on the same path), odd stages:
#                           3 after the lead head -> a b c c1 ... d1 d e f
#                           n after the lead head -> g h j j1 ... k1 k l m
#   Grandsire, even stages: 3n after the lead head -> p p1 ... q1 q
#                           the cross after it     -> r r1 ... s1 s
#
# The first half of the plain course takes the letters counted from the start (a, b, c, then
# c1, c2 ...), the second half those counted back from the end (f, e, d, then d1, d2 ...).
# When the number of lead heads is odd, the middle one takes a start letter for Plain Bob on
# odd stages (Triples: p p1 p2 q1 q) and an end letter for Grandsire on even stages (Minor:
# p q1 q). A lead head with a code but the wrong change at the lead end (or after the lead
# head) gets no code, and so does a Grandsire lead head whose two hunt bells ring different
# paths.

def numbered(letters, count):
    """The first count codes from a list of letters, the last letter going on with numbers."""
    out = list(letters[:count])
    k = 1
    while len(out) < count:
        out.append(letters[-1] + str(k))
        k += 1
    return out


def course_codes(count, from_start, from_end, middle_to_start):
    first = (count + 1) // 2 if middle_to_start else count // 2
    return numbered(from_start, first) + list(reversed(numbered(from_end, count - first)))


def plain_bob_lead(stage):
    """A lead of Plain Bob: x.1n ... x.12 on even stages, n.1 ... n.12n on odd ones."""
    n = stage
    if n % 2 == 0:
        return [(), (1, n)] * (n - 1) + [(), (1, 2)]
    return [(n,), (1,)] * (n - 1) + [(n,), (1, 2, n)]


def grandsire_lead(stage):
    """A lead of Grandsire: 3.1.n.1 ... n.1 on odd stages, 3n.1n.x ... x.1n on even ones."""
    n = stage
    if n % 2 == 1:
        return [(3,)] + [(1,), (n,)] * (n - 1) + [(1,)]
    return [(3, n)] + [(1, n), ()] * (n - 1) + [(1, n)]


def course_lead_heads(lead, stage, count):
    """The lead heads of the plain course in order, rounds left out."""
    heads = []
    row = rounds(stage)
    for _ in range(count):
        row = rows_of(lead, stage, row)[-1]
        heads.append(row)
    return heads


_code_tables = {}


def code_tables(stage):
    """For the stage: {change: {lead head: code}} for Plain Bob lead heads (keyed by the
    lead-end change) and for Grandsire lead heads (keyed by the change after the lead head)."""
    if stage in _code_tables:
        return _code_tables[stage]
    n = stage
    pb = course_lead_heads(plain_bob_lead(n), n, n - 2)
    gs = course_lead_heads(grandsire_lead(n), n, n - 3)
    if n % 2 == 0:
        plain = {
            (1, 2): course_codes(n - 2, ["a", "b", "c"], ["f", "e", "d"], True),
            (1, n): course_codes(n - 2, ["g", "h", "j"], ["m", "l", "k"], True),
        }
        grandsire = {
            (3, n): course_codes(n - 3, ["p"], ["q"], False),
            (): course_codes(n - 3, ["r"], ["s"], False),
        }
    else:
        plain = {
            (1, 2, n): course_codes(n - 2, ["p"], ["q"], True),
            (1,): course_codes(n - 2, ["r"], ["s"], True),
        }
        grandsire = {
            (3,): course_codes(n - 3, ["a", "b", "c"], ["f", "e", "d"], True),
            (n,): course_codes(n - 3, ["g", "h", "j"], ["m", "l", "k"], True),
        }
    tables = {
        "plain": {le: dict(zip(pb, names)) for le, names in plain.items()},
        "grandsire": {after: dict(zip(gs, names)) for after, names in grandsire.items()},
    }
    _code_tables[stage] = tables
    return tables


def bell_path(rows, bell):
    """The places of a bell through a lead, from the lead head to the lead end."""
    return [row.index(bell) + 1 for row in rows[:-1]]


def same_path(a, b):
    """True when one closed path is the other started at a different row."""
    return len(a) == len(b) and any(b[k:] + b[:k] == a for k in range(len(b)))


def standard_code(lead, stage):
    """The collection's lead-head code of a plain lead, or None when it has none."""
    rows = rows_of(lead, stage)
    head = rows[-1]
    tables = code_tables(stage)
    by_head = tables["plain"].get(lead[-1])
    if by_head and head in by_head:
        return by_head[head]
    by_head = tables["grandsire"].get(lead[0])
    if by_head and head in by_head and same_path(bell_path(rows, 1), bell_path(rows, 2)):
        return by_head[head]
    return None


def z_code(lead_end, stage):
    """The code of a method without a standard lead-head code: its lead-end change followed
    by z. The lead ends for which the tab has settings keep the tab's short form, the places
    other than the treble's 1 (2z for 12 and 4z for 14 on even stages, 6z, 8z and 0z for 1n
    on six, eight and ten bells, 25z, 27z and 29z for 12n on five, seven and nine); every
    other lead end is written in full (1z, 123z, 1Tz, 16z on eight bells, xz)."""
    text = change_text(lead_end)
    if stage % 2 == 0 and text in ("12", "14"):
        return text[1:] + "z"
    if (stage, text) in ((6, "16"), (8, "18"), (10, "10"), (5, "125"), (7, "127"), (9, "129")):
        return text[1:] + "z"
    return text + "z"


# ---------------------------------------------------------------------------------------
# The written form

def join_changes(changes):
    """Writes changes as the program's compiler reads them on every stage: the cross as x
    with nothing around it, a full stop between two changes of places."""
    out = []
    previous_was_places = False
    for change in changes:
        if not change:
            out.append("x")
            previous_was_places = False
        else:
            if previous_was_places:
                out.append(".")
            out.append(change_text(change))
            previous_was_places = True
    return "".join(out)


def written_notation(lead):
    """The notation of a method definition for a lead. A definition without a marker is a
    half lead: the program mirrors it (a b c -> a b c b a) and takes the lead-end change from
    the plain lead-end call. A definition marked "+" is the whole lead except the lead-end
    change, which again comes from the plain lead-end call.

    So a lead whose changes before the lead end read the same both ways (every symmetric
    method, and any other that happens to be) is written as its half lead, up to and
    including the half-lead change; any other lead is written with "+". A half lead too short
    to be taken for notation (four characters or fewer and no full stop) gets the explicit
    half-lead marker "&"."""
    body = lead[:-1]
    if len(lead) % 2 == 0 and body == body[::-1]:
        text = join_changes(lead[: len(lead) // 2])
        if len(text) <= 4 and "." not in text:
            text = "&" + text
        return text
    return "+" + join_changes(body)


# ---------------------------------------------------------------------------------------
# Names

# Letters that do not come apart into a letter and an accent.
SPECIAL_LETTERS = {
    "ø": "o", "Ø": "O", "æ": "ae", "Æ": "AE", "œ": "oe", "Œ": "OE", "ß": "ss", "đ": "d",
    "Đ": "D", "ł": "l", "Ł": "L", "þ": "th", "Þ": "Th", "ð": "d", "Ð": "D",
}
# Punctuation kept in a name; everything else that is not a letter or a digit is dropped.
# Brackets, commas and "=" would break the definition word, and a space would split it.
KEPT_PUNCTUATION = set("'-.&!?/")


def ascii_text(text):
    out = []
    for ch in text:
        if ch in SPECIAL_LETTERS:
            out.append(SPECIAL_LETTERS[ch])
            continue
        for c in unicodedata.normalize("NFKD", ch):
            if not unicodedata.combining(c) and 32 <= ord(c) < 127:
                out.append(c)
    return "".join(out)


def name_words(group, method):
    """The words of a method's title without its stage name, and without its class word
    except Place in the plain files (a Place method and a Bob method may share a name)."""
    title = method.get("t")
    if title is not None:
        words = title.split()[:-1]
        class_words = CLASS_WORDS.get(group["c"], "").split()
        if class_words and words[-len(class_words):] == class_words:
            words = words[: -len(class_words)]
    else:
        words = method["n"].split()
        if group.get("d"):
            words.append("Differential")
        if group.get("l"):
            words.append("Little")
    if group["c"] == PLACE:
        words.append("Place")
    return words


def title_of(group, method):
    """The method's full title as the collection gives it: name, Differential, Little,
    class word and stage (principles have no class word, and no Little)."""
    if "t" in method:
        return method["t"]
    words = method["n"].split()
    if group.get("d"):
        words.append("Differential")
    if group["c"] in CLASS_WORDS:
        if group.get("l"):
            words.append("Little")
        words.append(CLASS_WORDS[group["c"]])
    words.append(STAGE_NAMES[group["s"]])
    return " ".join(words)


def library_name(group, method):
    """The method's name as one word: its words joined, each started with a capital
    (Double Norwich Court -> DoubleNorwichCourt, Cambridge Little -> CambridgeLittle), in
    plain ASCII (Corbiere, Kobenhavn). The composition language lower-cases the name, so
    the capitals only help the eye."""
    parts = []
    for word in name_words(group, method):
        word = "".join(c for c in ascii_text(word) if c.isalnum() or c in KEPT_PUNCTUATION)
        if word:
            parts.append(word[0].upper() + word[1:])
    name = "".join(parts)
    name = re.sub("-{2,}", "-", name)  # "--" would stop the word being read as a definition
    if name == "Zzz":
        name = "ZZZ"  # a first word of exactly Zzz marks a line that the tab does not list
    return name


# Words that the composition language reads as something else wherever they stand: the
# stage names, the class names and the control words. A method of that name could be
# defined but never chosen by its name ("Royal" would change the stage), so it keeps its
# class word: Royal Bob Doubles is RoyalBob, Twenty One Delight Major TwentyOneDelight.
RESERVED_WORDS = {name.lower() for name in STAGE_NAMES.values()} | {
    "seventeen", "eighteen", "nineteen", "twenty", "twentyone", "twentytwo", "twentythree",
    "twentyfour", "twentyfive", "twentysix", "twentyseven", "twentyeight", "twentynine",
    "thirty", "bob", "surprise", "delight", "alliance", "treble", "slow", "spliced",
    "halflead", "half", "repeat", "no", "fuzzyped2", "fuzzyped3", "snap",
}
# Two names that choose more than a method: stedman rings in sixes and erin starts with the
# lead-end change. Principles of those names are written to suit (see rung_lead); a method
# of another class keeps its class word (Stedman Bob Doubles is StedmanBob).
PRINCIPLE_WORDS = {"stedman", "erin"}


def callable_name(name, group):
    """The library name, with the class word kept when the name alone would be read as
    something else."""
    key = name.lower()
    if key in RESERVED_WORDS or (key in PRINCIPLE_WORDS and group["c"] != PRINCIPLE):
        name += "".join(CLASS_WORDS.get(group["c"], "Principle").split())
    return name


def make_names_unique(entries):
    """Two methods of one file whose joined names differ only in case (White Hall and
    Whitehall) would be the same method to the program: the one whose name had spaces
    gets its words joined with "-" instead."""
    by_key = collections.defaultdict(list)
    for entry in entries:
        by_key[entry["name"].lower()].append(entry)
    for clashing in by_key.values():
        if len(clashing) < 2:
            continue
        for entry in clashing:
            words = entry["words"]
            if len(words) > 1:
                parts = [ascii_text(w) for w in words]
                parts = ["".join(c for c in p if c.isalnum() or c in KEPT_PUNCTUATION)
                         for p in parts]
                entry["name"] = "-".join(p[0].upper() + p[1:] for p in parts if p)
    seen = collections.Counter()
    for entry in entries:
        key = entry["name"].lower()
        seen[key] += 1
        if seen[key] > 1:
            entry["name"] += str(seen[key])


# ---------------------------------------------------------------------------------------
# A model of the program reading a definition line
#
# The Methods Library tab turns a line into name(X)=notation plh=.. blh=.. slh=.. type=code.
# The model below compiles that notation and the plain lead-end change exactly as the
# program's compiler does (change tables on 5 to 8 bells, place masks above), mirrors a half
# lead, and rings the lead, so that every line can be checked against the collection.

CHANGE_TABLES = {
    5: ["1", "3", "5", "123", "125", "145", "345"],
    6: ["x", "12", "14", "16", "34", "36", "56", "1234", "1236", "1256", "1456", "3456"],
    7: ["1", "3", "5", "7", "123", "125", "127", "145", "147", "167", "345", "347", "567",
        "12345", "12347", "12367", "12567", "14567", "34567"],
    8: ["x", "12", "14", "16", "18", "34", "36", "38", "56", "58", "78", "1234", "1236",
        "1238", "1256", "1258", "1278", "1456", "1458", "1478", "1678", "3456", "3458",
        "3478", "3678", "5678", "123456", "123458", "123478", "123678", "125678", "145678",
        "345678"],
}
DEFAULT_PLAIN_LEAD_END = {5: "125", 6: "12", 7: "127", 8: "12"}


def compile_by_table(text, stage):
    """Small stages: each run of rising digits is matched against the change table, last
    entry first, also with the implied place 1 and the implied top place. Returns the
    changes as place tuples, or None when the text is not notation."""
    table = CHANGE_TABLES[stage]
    top = str(stage)
    out = []
    i = 0
    flag = False
    if not text:
        return None
    while True:
        if text[i] == ".":
            flag = True
            i += 1
            if i >= len(text):
                break
        if text[i] in "x-":
            out.append(table[0])
            flag = True
            i += 1
            if i >= len(text):
                break
            if text[i] == ".":
                i += 1
                if i >= len(text):
                    break
            continue
        flag = False
        run = ""
        previous = 0
        while i + len(run) < len(text):
            ch = text[i + len(run)]
            value = int(ch) if ch in "123456789" else 0
            if value <= previous:
                break
            previous = value
            run += ch
        if not run:
            break
        found = None
        for entry in reversed(table):
            if entry in (run, "1" + run, "1" + run + top, run + top):
                found = entry
                break
        if found is None:
            break
        out.append(found)
        i += len(run)
        flag = True
        if not (flag and i < len(text)):
            break
    if not flag:
        return None
    return [() if e == "x" else tuple(int(c) for c in e) for e in out]


def compile_by_mask(text, stage):
    """Large stages: places gather into a mask; "." or a cross ends a change, a place not
    higher than the last starts one, and the top place is added when parity needs it."""
    top_bit = 1 << (stage - 1)
    masks = []
    p, m, i = 0, 0, 0

    def differ(place):
        return place % 2 != stage % 2

    while i < len(text):
        if text[i] == ".":
            if differ(p):
                m += top_bit
            masks.append(m)
            p, m = 0, 0
            i += 1
            if i >= len(text):
                return masks
        if text[i] in "x-":
            if differ(p):
                m += top_bit
            if p != 0:
                masks.append(m)
                m = 0
            masks.append(0)
            i += 1
            if i >= len(text):
                return masks
            p = 0
            continue
        q = BELLS.find(text[i]) + 1
        if q == 0:
            return masks
        r = m
        if q % 2 == 0 and p == 0:
            r += 1
        if q < p:
            masks.append(r)
            r = 0
        m = r + (1 << (q - 1))
        p = q
        i += 1
    if differ(p):
        m += top_bit
    if p != 0:
        masks.append(m)
    return masks


def mask_change(mask, stage):
    """The places that a stored mask keeps when it is applied, implied places included."""
    row = apply_mask(rounds(stage), mask, stage)
    return tuple(k + 1 for k in range(stage) if row[k] == k + 1)


def apply_mask(row, mask, stage):
    out = list(row)
    i, m = 1, mask
    while True:
        if m != 0:
            low = m & 3
            if low == 0:
                if i + 1 <= stage:
                    out[i - 1], out[i] = out[i], out[i - 1]
                m //= 4
                i += 2
            elif low == 3:
                m //= 4
                i += 2
            else:
                m //= 2
                i += 1
        if m == 0:
            a = i
            while a + 1 <= stage:
                out[a - 1], out[a] = out[a], out[a - 1]
                a += 2
            i = stage
        if i >= stage:
            break
    return tuple(out)


def missing_change(lead, stage):
    """On 5 to 8 bells every change must be an entry of the stage's change table (seven
    bells have no 367, and no table has the change in which every bell stays). Returns the
    first change of the lead that is not, or None."""
    if stage not in CHANGE_TABLES:
        return None
    for change in lead:
        if change_text(change) not in CHANGE_TABLES[stage]:
            return change_text(change)
    return None


def program_compile(text, stage):
    if stage <= 8:
        return compile_by_table(text, stage)
    return [mask_change(m, stage) for m in compile_by_mask(text, stage)]


def definition_lead_end(code, stage):
    """The plain lead-end change of a definition that the tab writes from a library line's
    code field: the settings of the code (matched exactly, so a field that carries its own
    plh= has none), then the field's own plh= if it has one; when neither gives one, the
    stage's default on 5 to 8 bells and the cross above."""
    if PLH in code:
        return program_compile(code.split(PLH)[1], stage)[0]
    if code in TAB_PLAIN_LEAD_END:
        return program_compile(TAB_PLAIN_LEAD_END[code], stage)[0]
    if stage in DEFAULT_PLAIN_LEAD_END:
        return program_compile(DEFAULT_PLAIN_LEAD_END[stage], stage)[0]
    return mask_change(0, stage)  # a group never given rings as the cross


def program_lead(notation, code, stage):
    """The plain lead that the program rings for a definition written by the tab from a
    library line: the body from the notation, then the plain lead-end change of the code
    field. None when the notation does not compile."""
    whole = notation.startswith("+")
    if notation[:1] in "+&":
        notation = notation[1:]
    changes = program_compile(notation, stage)
    if not changes:
        return None
    body = changes if whole else changes + changes[-2::-1]
    return body + [definition_lead_end(code, stage)]


# ---------------------------------------------------------------------------------------
# Building the files

def stage_and_type(group):
    stage = group["s"]
    letter = TYPE_LETTER.get(group["c"])
    if letter is None or not 5 <= stage <= 16:
        return None
    return stage, letter


def convert(data):
    """Returns ({(letter, stage): [entry]}, [skipped (title, reason)])."""
    files = collections.defaultdict(list)
    skipped = []
    for group in data["groups"]:
        key = stage_and_type(group)
        if key is None:
            continue
        stage, letter = key
        for method in group["m"]:
            lead = expand_notation(method["p"], stage)
            title = title_of(group, method)
            if len(lead) > MAX_LEAD_LENGTH:
                skipped.append((title, "a lead longer than the %d changes a method record "
                                       "holds" % MAX_LEAD_LENGTH))
                continue
            if len(lead) < 2:
                skipped.append((title, "a lead of one change leaves nothing before the lead end"))
                continue
            missing = missing_change(lead, stage)
            if missing is not None:
                skipped.append((title, "uses the change %s, which has no code on %s bells"
                                       % (missing, NUMBER_WORDS[stage])))
                continue
            code = standard_code(lead, stage)
            files[(letter, stage)].append({
                "name": callable_name(library_name(group, method), group),
                "words": name_words(group, method),
                "title": title,
                "code": code if code is not None else z_code(lead[-1], stage),
                "standard": code is not None,
                "lead": lead,
                "collection": method["p"],
            })
    for (letter, stage), entries in files.items():
        make_names_unique(entries)
        for entry in entries:
            finish_entry(entry, stage)
        entries.sort(key=lambda e: (e["name"].lower(), e["name"]))
    return files, skipped


def rung_lead(entry):
    """The lead as the program rings it from the definition. The word erin in a
    composition starts the touch with the lead-end change, as the program's own Erin is
    kept: a method named Erin is written from its second change, and its first change
    becomes the lead end, so that it rings the collection's rows from rounds."""
    lead = entry["lead"]
    if entry["name"].lower() == "erin":
        return lead[1:] + lead[:1]
    return lead


def finish_entry(entry, stage):
    """The notation and the code field of a line. When the settings that the code stands
    for would not give the method's plain lead end, the field carries it as plh=."""
    lead = rung_lead(entry)
    entry["notation"] = written_notation(lead)
    if definition_lead_end(entry["code"], stage) != lead[-1]:
        entry["code"] += PLH + change_text(lead[-1])
        entry["own_lead_end"] = True


def file_name(letter, stage):
    return "%s%d" % (letter, stage)


def header_line(letter, stage):
    if letter == "O":
        what = "%s principles" % STAGE_NAMES[stage]
    else:
        what = "%s %s" % (TYPE_TITLE[letter], STAGE_NAMES[stage])
    return ("*** %s from the Central Council of Church Bell Ringers Methods Library "
            "(collection of %s); generated by tools/make-library.py" % (what, COLLECTION_DATE))


def file_text(letter, stage, entries):
    lines = [header_line(letter, stage)]
    lines += ["%s %s %s" % (e["name"], e["code"], e["notation"]) for e in entries]
    return "".join(line + "\r\n" for line in lines)


def check(files):
    """Compiles every written line back as the tab writes it into a definition and compares
    the lead, lead end included, with the lead the program must ring. Returns the faults,
    and {reason: count} of the lines that carry their own plain lead end."""
    faults = []
    own_lead_ends = collections.Counter()
    for (letter, stage), entries in files.items():
        for e in entries:
            rung = program_lead(e["notation"], e["code"], stage)
            if rung is None or rows_of(rung, stage) != rows_of(rung_lead(e), stage):
                faults.append("%s %s: %s %s does not ring its lead"
                              % (file_name(letter, stage), e["name"], e["code"], e["notation"]))
            if e.get("own_lead_end"):
                kind = "standard code" if e["standard"] else "no standard code"
                own_lead_ends["%s, %s, lead end %s" % (STAGE_NAMES[stage], kind,
                                                        change_text(rung_lead(e)[-1]))] += 1
    return faults, own_lead_ends


# ---------------------------------------------------------------------------------------
# The sample that the core tests ring
#
# tests/core/LibraryFilesTest.cpp writes each sampled line into a composition as the tab
# does, with the method's name as the calling, parses and rings it, and compares the plain
# course row by row with the collection's own notation, which the test expands itself. The
# sample is every file of 5 to 12 bells, spread evenly through each file by name, and every
# built-in method of the program that the collection has.

SAMPLE_STAGES = range(5, 13)

# The program's built-in methods, by their titles in the collection.
BUILT_IN_TITLES = [
    "Plain Bob Doubles", "Grandsire Doubles", "St Simon's Bob Doubles",
    "St Martin's Bob Doubles", "Stedman Doubles",
    "Plain Bob Minor", "Little Bob Minor", "St Clement's College Bob Minor",
    "Double Oxford Bob Minor", "Double Court Bob Minor", "Original Minor",
    "Oxford Treble Bob Minor", "Kent Treble Bob Minor", "Cambridge Surprise Minor",
    "Beverley Surprise Minor", "Surfleet Surprise Minor", "Berwick Surprise Minor",
    "Hexham Surprise Minor", "Primrose Surprise Minor", "Ipswich Surprise Minor",
    "Norwich Surprise Minor", "London Surprise Minor", "Wells Surprise Minor",
    "Westminster Surprise Minor", "York Surprise Minor", "Durham Surprise Minor",
    "Plain Bob Triples", "Grandsire Triples", "Stedman Triples", "Erin Triples",
    "Single Oxford Bob Triples",
    "Plain Bob Major", "Little Bob Major", "Double Norwich Court Bob Major",
    "Kent Treble Bob Major", "Oxford Treble Bob Major", "Cambridge Surprise Major",
    "Yorkshire Surprise Major", "Superlative Surprise Major", "Lincolnshire Surprise Major",
    "Pudsey Surprise Major", "Rutland Surprise Major", "Bristol Surprise Major",
    "London Surprise Major", "Belfast Surprise Major", "Glasgow Surprise Major",
    "Plain Bob Caters", "Grandsire Caters", "Stedman Caters", "Erin Caters",
    "Plain Bob Royal", "Little Bob Royal", "Cambridge Surprise Royal",
    "Yorkshire Surprise Royal", "London No. 3 Surprise Royal", "Bristol Surprise Royal",
    "Plain Bob Cinques", "Grandsire Cinques", "Stedman Cinques",
    "Cambridge Surprise Maximus", "Yorkshire Surprise Maximus", "Bristol Surprise Maximus",
]


def sample_entries(files, every=False):
    """[(kind, file, name, collection notation)] and the built-in titles not found."""
    chosen = []
    by_title = {}
    for (letter, stage), entries in sorted(files.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        for e in entries:
            by_title[e["title"]] = (file_name(letter, stage), e)
        if every:
            picks = entries
        elif stage in SAMPLE_STAGES:
            n = min(len(entries), 3 + len(entries) // 50)
            picks = [entries[k * len(entries) // n] for k in range(n)]
        else:
            picks = []
        chosen += [("sample", file_name(letter, stage), e["name"], e["collection"])
                   for e in picks]
    missing = []
    for title in BUILT_IN_TITLES:
        if title in by_title:
            name, e = by_title[title]
            chosen.append(("builtin", name, e["name"], e["collection"]))
        else:
            missing.append(title)
    return chosen, missing


def sample_text(chosen):
    lines = [
        "# Methods of library/ that tests/core/LibraryFilesTest.cpp rings through the",
        "# composition language, written by tools/make-library.py. Each line: sample or",
        "# builtin, the library file, the method's name there, and its notation in the",
        "# Central Council collection (collection of %s)." % COLLECTION_DATE,
    ]
    lines += [" ".join(fields) for fields in chosen]
    return "".join(line + "\n" for line in lines)


def remove_stale_files(folder, written):
    """Deletes library files that an earlier run of this script wrote and this run did not."""
    pattern = re.compile(r"^(P|S|D|A|T|O|Tp)(5|6|7|8|9|10|11|12|13|14|15|16)$")
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if name in written or not pattern.match(name) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            first = f.readline()
        if first.startswith(b"***") and b"tools/make-library.py" in first:
            os.remove(path)


def main(argv=None):
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("json", nargs="?",
                        default=os.path.join(repo, "..", "shared", "data", "cccbr-methods.json"),
                        help="the collection (default: ../shared/data/cccbr-methods.json "
                             "beside the repository)")
    parser.add_argument("--out", default=os.path.join(repo, "library"),
                        help="folder for the library files (default: library/)")
    parser.add_argument("--sample",
                        default=os.path.join(repo, "tests", "core", "library-sample.txt"),
                        help="the methods that the core tests ring through the composition "
                             "language (default: tests/core/library-sample.txt; empty for "
                             "none)")
    parser.add_argument("--sample-all", action="store_true",
                        help="put every method of 5 to 16 bells into the sample (a long "
                             "check, not for the test suite)")
    args = parser.parse_args(argv)

    with open(args.json, encoding="utf-8") as f:
        data = json.load(f)
    files, skipped = convert(data)

    os.makedirs(args.out, exist_ok=True)
    written = set()
    for (letter, stage), entries in sorted(files.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        name = file_name(letter, stage)
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(file_text(letter, stage, entries).encode("ascii"))
        written.add(name)
    remove_stale_files(args.out, written)

    total = sum(len(e) for e in files.values())
    standard = sum(1 for es in files.values() for e in es if e["standard"])
    print("%d files, %d methods (%d with a standard lead-head code, %d with a z code)"
          % (len(files), total, standard, total - standard))
    for (letter, stage), entries in sorted(files.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        note = "  (more than the 6001 lines the library tab lists)" if len(entries) > 6001 else ""
        print("  %-5s %5d%s" % (file_name(letter, stage), len(entries), note))
    reasons = collections.Counter(reason for _, reason in skipped)
    for reason, count in sorted(reasons.items(), key=lambda kv: -kv[1]):
        titles = [t for t, r in skipped if r == reason]
        shown = ", ".join(titles[:3]) + (", ..." if len(titles) > 3 else "")
        print("left out: %d method%s: %s (%s)" % (count, "s" if count > 1 else "", reason, shown))

    faults, own = check(files)
    for fault in faults:
        print("FAULT " + fault)
    own_total = sum(own.values())
    print("check: every line rings its method's lead as the tab writes it" if not faults
          else "check: %d lines do not ring their method's lead" % len(faults))
    print("check: %d lines carry their own plain lead end (plh=) because the settings of "
          "their code do not give it:" % own_total)
    for reason, count in sorted(own.items(), key=lambda kv: -kv[1]):
        print("  %5d  %s" % (count, reason))

    if args.sample:
        chosen, missing = sample_entries(files, args.sample_all)
        with open(args.sample, "wb") as f:
            f.write(sample_text(chosen).encode("ascii"))
        print("sample: %d methods (%d built-in) written to %s"
              % (len(chosen), sum(1 for kind, *_ in chosen if kind == "builtin"), args.sample))
        for title in missing:
            print("sample: the built-in method %s is not in the library" % title)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
