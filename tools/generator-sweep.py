#!/usr/bin/env python3
"""Ring back what the generator lists, over random settings.

Each seed makes one settings file: either the generator's own options (stage, method,
calls, lengths, parts, starts and finishes, conditions, splicing) or, with --inherit, one
of the example compositions as the inherited opening (with --made-up, a short text of one
of the sweep's methods: its plain course or a few lines of calls). The command-line
generator runs it for a few seconds and saves every listed composition; each is then rung
by the command-line ringer, which must find it true, back at the finishing change, at the
length, with the roll-ups and the named rows (Queens, Tittums, Whittingtons, back rounds)
its listing gives, and for a spliced touch with the method balance and changes of method
its listing gives. Every failure is printed with its seed; the settings and texts of
a failing seed are kept in the work folder.

    tools/generator-sweep.py build/app/tollmarch-cli 0 500
    tools/generator-sweep.py build/app/tollmarch-cli 0 500 --inherit
    tools/generator-sweep.py build/app/tollmarch-cli 0 500 --inherit --made-up
    tools/generator-sweep.py build/app/tollmarch-cli 0 500 --tenors-together
    tools/generator-sweep.py build/app/tollmarch-cli 0 500 --minor

With --tenors-together the settings are those of Major searches with the tenors kept together
and no rows excluded, which the generator's lean whole-lead loop runs.
With --minor they are Minor searches in one method finishing at the start row, whose lean
loop reads its lists as bits.
"""
import argparse
import glob
import os
import random
import re
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")

METHODS = {
    6: ["plain", "little", "cambridge", "st clements", "original", "double oxford", "oxford",
        "kent", "double court", "beverley", "surfleet", "berwick", "hexham", "primrose",
        "ipswich", "norwich", "london", "wells", "westminster", "york", "durham"],
    7: ["grandsire", "stedman", "plain", "erin", "oxfordbob"],
    8: ["cambridge", "yorkshire", "superlative", "lincolnshire", "pudsey", "rutland", "bristol",
        "london", "belfast", "glasgow", "double norwich", "kent", "oxford", "little", "plain"],
}


def sometimes(rng, s, chance, line):
    """Appends line() to the settings s with the given chance."""
    if rng.random() < chance:
        s.append(line())


def positions(rng):
    return rng.choice(["all", "none", "H", "W H", "B H", "M W H", "I B", "F V",
                       "B I F V M W H", "H M"])


def some_row(rng, stage):
    rest = list("12345678"[1:stage])
    rng.shuffle(rest)
    return "1" + "".join(rest)


def calls(rng, s):
    calling = rng.choice(["position"] * 5 + ["lead-number", "half-lead-number"])
    s.append(f"calling = {calling}")
    if calling == "position":
        s.append(f"bob-positions = {positions(rng)}")
        s.append(f"single-positions = {positions(rng)}")
    else:
        s.append("bob-leads = " + rng.choice(["all", "1 3 5", "2 4 6 7"]))
        s.append("single-leads = " + rng.choice(["none", "all", "3", "1 5"]))


def own_options(rng):
    stage = rng.choice([6, 6, 7, 8])
    method = rng.choice(METHODS[stage])
    s = [f"stage = {stage}", f"method = {method}"]
    calls(rng, s)
    sometimes(rng, s, 0.2, lambda: f"lead-end-types = 2\nbias = {rng.randint(1, 6)}")
    sometimes(rng, s, 0.15, lambda: f"bobs-limit = {rng.randint(0, 8)}")
    sometimes(rng, s, 0.15, lambda: f"singles-limit = {rng.randint(0, 4)}")
    if stage == 8 and rng.random() < 0.5:
        s.append(f"split-leads-limit = {rng.choice([0, 0, 1, 2, 5])}")
    sometimes(rng, s, 0.1,
              lambda: f"single-windows = {rng.randint(0, 200)}-{rng.randint(200, 800)}")
    parts = rng.choice([1] * 6 + [2, 3, 4])
    if parts == 1 and stage == 8 and rng.random() < 0.05:
        # Now and then a very long touch, whose text may come near a composition's capacity.
        s.append(f"min-length = {rng.choice([8000, 16000, 24000, 32000])}\nmax-length = 40320")
    elif parts == 1:
        low = rng.choice([1, 50, 100, 200, 300])
        high = low + rng.choice([50, 100, 300, 500, 800])
        s.append(f"min-length = {low}\nmax-length = {min(high, 720) if stage == 6 else high}")
    else:
        per_part = rng.choice([32, 64, 96, 112, 120, 128, 160, 224, 240])
        s.append(f"parts = {parts}\ntotal-length = {rng.choice([0, parts * per_part])}")
        if rng.random() < 0.5:
            s.append("part-end-rule = partial")
            s.append("part-ends-ending = " + rng.choice(["78", "678", "56", "6"]))
        else:
            s.append("fixed-bells = " + rng.choice(["none", "1", f"1 {stage}"]))
    start = rng.random()
    if method not in ("stedman", "erin"):
        if start < 0.1:
            s.append("start = snap")
        elif start < 0.2:
            s.append(f"start = place-notation\nplace-notation-start = {rng.randint(1, 6)}")
    if method == "stedman":
        s.append(f"stedman-start = {rng.randint(1, 6)}")
    sometimes(rng, s, 0.15, lambda: "starting-change = " + some_row(rng, stage))
    sometimes(rng, s, 0.15, lambda: "finishing-change = " + some_row(rng, stage))
    sometimes(rng, s, 0.1, lambda: "opening-calls = " +
              "".join(rng.choice("pbs") for _ in range(rng.randint(1, 4))))
    sometimes(rng, s, 0.2, lambda: f"leads-per-course = {rng.randint(2, 9)}")
    if rng.random() < 0.3:
        back = "12345678"[stage - 4:stage]
        s.append("rows-ending = " + rng.choice(["56 count", "65 exclude", f"{back} count",
                                                "46 count exclude"]))
    sometimes(rng, s, 0.15,
              lambda: "rows-beginning = " + rng.choice(["1x3 count", "13 exclude", "x2 count"]))
    sometimes(rng, s, 0.2, lambda: "output = all-part-ends")
    sometimes(rng, s, 0.1, lambda: "increasing-lengths = yes")
    sometimes(rng, s, 0.1, lambda: "lengths = " + rng.choice(["even", "odd"]))
    sometimes(rng, s, 0.2, lambda: "snap-finish = no")
    sometimes(rng, s, 0.3, lambda: "rotations = no")
    if rng.random() < 0.3:
        s.append("criterion = " + rng.choice([
            "increasing-crus", "increasing-user-rows", "increasing-crus-and-user-rows",
            "minimum-user-rows", "minimise-split-tenors", "best-method-balance",
            "minimum-crus"]))
        s.append(f"limit = {rng.choice([0, 0, 1, 3])}\nspread = {rng.choice([0, 0, 2, 10])}")
    sometimes(rng, s, 0.1, lambda: "require = " +
              rng.choice(["queens", "back-rounds", "tittums whittingtons"]))
    sometimes(rng, s, 0.15, lambda: "no-crossed-tenors = yes")
    sometimes(rng, s, 0.15, lambda: f"optimised = yes\noptimiser-position = {rng.randint(1, 10)}")
    if stage != 7 and rng.random() < 0.25:
        pool = [m for m in METHODS[stage] if m not in ("stedman", "erin")]
        s.append("splicing = yes\nspliced-methods = " +
                 ", ".join(rng.sample(pool, rng.randint(2, 4))))
        sometimes(rng, s, 0.3, lambda: f"change-method-every = {rng.randint(1, 3)}")
        sometimes(rng, s, 0.2, lambda: "full-splice-names = yes")
        sometimes(rng, s, 0.2, lambda: "lock-splices = yes")
        sometimes(rng, s, 0.2, lambda: f"lock-splices-every = {rng.randint(1, 3)}")
        if rng.random() < 0.3:
            for block in range(1, rng.randint(2, 4)):
                s.append(f"block-{block} = " + ", ".join(rng.sample(pool, rng.randint(1, 3))))
            s.append(f"change-block-every = {rng.randint(1, 3)}")
    s.append(f"solutions = {rng.choice([3, 5, 10])}")
    # Later additions, drawn last so that the settings above stay as they were for each seed.
    sometimes(rng, s, 0.15, lambda: f"optimised = yes\noptimiser-stop = {rng.randint(0, 6)}")
    sometimes(rng, s, 0.1, lambda: f"stop = failures\nfailures = {rng.randint(1, 20000)}")
    sometimes(rng, s, 0.1, lambda: "part-ends-starting = " + rng.choice(["1", "12", "1 12", "13"]))
    if not any(line.startswith("lead-end-types = 2") for line in s):
        sometimes(rng, s, 0.05, lambda: "bias = 7")  # Random: three types only
    if stage == 7 and rng.random() < 0.3:
        s.append("splicing = yes\nspliced-methods = " +
                 ", ".join(rng.sample(METHODS[7], rng.randint(2, 3))))
    if parts > 1:
        sometimes(rng, s, 0.2, lambda: f"changes-per-lead = {rng.choice([4, 8, 16, 32])}")
    return settings_text(s)


def call_limits(rng, s, most_bobs, latest, longest, second):
    """Limits on the bobs and singles, and sometimes a window for singles starting at
    `latest` rows at the most and up to `longest` rows long, with a second window `second`
    rows (from, to) after the first's start."""
    sometimes(rng, s, 0.2, lambda: f"bobs-limit = {rng.randint(0, most_bobs)}")
    sometimes(rng, s, 0.2, lambda: f"singles-limit = {rng.randint(0, 4)}")
    if rng.random() < 0.15:
        a = rng.randint(0, latest)
        s.append(f"single-windows = {a}-{a + rng.randint(0, longest)}" +
                 rng.choice(["", f" {a + second[0]}-{a + second[1]}"]))


def lean_options(rng, s, counted_rows, increasing=False):
    """The settings of a lean-loop search that change what it meets beyond its calls and
    lengths: opening calls, rotations, snap finishes, every part end shown, even or odd
    lengths, (with `increasing`) increasing lengths, rows counted and a criterion."""
    sometimes(rng, s, 0.1, lambda: "opening-calls = " +
              "".join(rng.choice("pbs") for _ in range(rng.randint(1, 4))))
    sometimes(rng, s, 0.4, lambda: "rotations = no")
    sometimes(rng, s, 0.2, lambda: "snap-finish = no")
    sometimes(rng, s, 0.2, lambda: "output = all-part-ends")
    sometimes(rng, s, 0.1, lambda: "lengths = " + rng.choice(["even", "odd"]))
    if increasing:
        sometimes(rng, s, 0.1, lambda: "increasing-lengths = yes")
    sometimes(rng, s, 0.2, lambda: "rows-ending = " + rng.choice(counted_rows))
    if rng.random() < 0.2:
        s.append("criterion = " + rng.choice(["increasing-crus", "minimum-crus",
                                              "increasing-user-rows"]))


def tenors_together(rng):
    """Major with the tenors together, calls by position and no rows marked (excluded or
    crossed): the searches of the lean whole-lead loop, with the settings that change what it
    meets (lengths and their limits, start and finish rows, opening calls, rotations,
    criteria, named rows, a stop by failures, limits on the calls, windows for singles)."""
    method = rng.choice(METHODS[8])
    s = ["stage = 8", f"method = {method}", "split-leads-limit = 0",
         "bob-positions = " + rng.choice(["all", "all", positions(rng)]),
         "single-positions = " + rng.choice(["all", "none", positions(rng)])]
    low = rng.choice([300, 500, 1250, 1250, 5000])
    s.append(f"min-length = {low}\nmax-length = {low + rng.choice([31, 32, 100, 200, 639])}")
    sometimes(rng, s, 0.2, lambda: "starting-change = 1" + "".join(rng.sample("234567", 6)) + "8")
    sometimes(rng, s, 0.2, lambda: "finishing-change = " + rng.choice(
        ["12436587", "13254768", "21345678", "1" + "".join(rng.sample("234567", 6)) + "8"]))
    lean_options(rng, s, ["5678 count", "65 count"], increasing=True)
    sometimes(rng, s, 0.1, lambda: "require = " + rng.choice(["queens", "back-rounds"]))
    sometimes(rng, s, 0.15, lambda: f"stop = failures\nfailures = {rng.randint(1, 200000)}")
    s.append(f"solutions = {rng.choice([10, 50, 200])}")
    # Later additions, drawn last so that the settings above stay as they were for each seed:
    # limits on the calls and windows for singles, which the lean loop now keeps as well.
    call_limits(rng, s, 20, 600, 400, (500, 900))
    return settings_text(s)


def minor(rng):
    """Minor in one method, calls by position, no rows marked and finishing at the start row:
    the searches whose lean whole-lead loop reads its lists as bits, with the settings that
    change what it meets (lengths and their limits, opening calls, rotations, criteria,
    named rows, a stop by failures, limits on the calls, windows for singles)."""
    method = rng.choice(METHODS[6])
    s = ["stage = 6", f"method = {method}",
         "bob-positions = " + rng.choice(["all", "all", positions(rng)]),
         "single-positions = " + rng.choice(["all", "none", positions(rng)])]
    low = rng.choice([60, 200, 360, 720, 720])
    s.append(f"min-length = {low}\nmax-length = {low + rng.choice([0, 0, 23, 24, 100, 360])}")
    lean_options(rng, s, ["456 count", "65 count"])
    sometimes(rng, s, 0.15, lambda: f"stop = failures\nfailures = {rng.randint(1, 200000)}")
    call_limits(rng, s, 12, 400, 300, (400, 600))
    s.append(f"solutions = {rng.choice([10, 50, 200])}")
    return settings_text(s)


def made_up_text(rng):
    """A short composition of one of the sweep's methods: its plain course, or a few lines of
    calls under column headings (true or not; a false opening is refused), now and then
    from a start of its own."""
    stage = rng.choice([6, 7, 8])
    lines = [{6: "Minor", 7: "Triples", 8: "Major"}[stage], rng.choice(METHODS[stage])]
    start = rng.random()
    if start < 0.1:
        lines.append("start=call")
    elif start < 0.2:
        lines.append("snap start")
    if rng.random() < 0.7:
        headings = rng.choice(["W H", "M W H", "B H", "M B W H", "I B H"]).split()
        lines.append(" ".join(headings))
        for _ in range(rng.randint(1, 4)):
            lines.append(" ".join(rng.choice("--s ") for _ in headings).rstrip() or "-")
    return "\n".join(lines)


def inherited(rng, examples, made_up=False):
    text = made_up_text(rng) if made_up else rng.choice(examples)
    stage = 6 if "minor" in text.lower() else 7 if "triples" in text.lower() else 8
    s = ["source = inherit", f"stage = {stage}"]  # the spliced methods are read for it
    s += ["composition = " + line for line in text.splitlines() if not line.startswith(";")]
    s.append("changes-to-inherit = " +
             str(rng.choice([0, 0, rng.randint(1, 120), rng.randint(1, 600)])))
    calls(rng, s)
    parts = rng.choice([1] * 5 + [2, 3])
    if parts == 1:
        low = rng.choice([1, 100, 300])
        s.append(f"min-length = {low}\nmax-length = {low + rng.choice([200, 500, 1000])}")
    else:
        s.append(f"parts = {parts}\ntotal-length = {parts * rng.choice([112, 224, 336, 448])}")
        s.append("fixed-bells = " + rng.choice(["none", "1"]))
    if stage == 8 and rng.random() < 0.4:
        s.append(f"split-leads-limit = {rng.choice([0, 2])}")
    sometimes(rng, s, 0.3, lambda: "output = all-part-ends")
    sometimes(rng, s, 0.2, lambda: "snap-finish = no")
    sometimes(rng, s, 0.2, lambda: "finishing-change = " + some_row(rng, stage))
    sometimes(rng, s, 0.2, lambda: "splicing = yes")
    s.append(f"solutions = {rng.choice([3, 5])}")
    # Later additions, drawn last so that the settings above stay as they were for each seed.
    if parts > 1:
        sometimes(rng, s, 0.3, lambda: f"changes-per-lead = {rng.choice([4, 8, 16, 32])}")
    if "splicing = yes" in s and rng.random() < 0.5:
        s.append("spliced-methods = " + ", ".join(rng.sample(METHODS[stage], rng.randint(2, 3))))
    sometimes(rng, s, 0.15, lambda: f"optimised = yes\noptimiser-stop = {rng.randint(0, 6)}")
    sometimes(rng, s, 0.1, lambda: "calling = half-lead-number\nbob-leads = all")
    if made_up and rng.random() < 0.5:
        # Now and then one of the made-up calling's bobs is another call (w, x, y, z or e),
        # which the method may not define. A call x is written "x*" (a lone "x" is a bob).
        rows = [i for i, line in enumerate(s) if line.startswith("composition = ") and
                "-" in line[len("composition = "):]]
        if rows:
            i = rng.choice(rows)
            line = s[i]
            at = rng.choice([k for k, ch in enumerate(line) if ch == "-"])
            call = rng.choice("wxyze")
            s[i] = line[:at] + ("x*" if call == "x" else call) + line[at + 1:]
    return settings_text(s)


# Settings a file may give more than once; of any other, a later draw replaces an earlier one
# (a file that names a setting twice is refused).
REPEATABLE = ("composition", "rows-ending", "rows-beginning")


def settings_text(s):
    """The settings lines of s as one file, each setting once (the last drawn)."""
    lines = "\n".join(s).splitlines()
    keys = [line.split("=")[0].strip() for line in lines]
    kept = [line for i, line in enumerate(lines)
            if keys[i] in REPEATABLE or keys[i] not in keys[i + 1:]]
    return "\n".join(kept) + "\n"


def ring_back(cli, settings, folder, seed, seconds):
    """The failures of one seed's listed compositions, as lines of text."""
    path = os.path.join(folder, f"s{seed}.txt")
    saved = os.path.join(folder, f"s{seed}.out")
    with open(path, "w") as f:
        f.write(settings)
    try:
        run = subprocess.run([cli, "generate", path, "--limit-seconds", str(seconds), "-o", saved],
                             capture_output=True, text=True, timeout=seconds + 60)
    except subprocess.TimeoutExpired:
        return [f"seed {seed}: the search did not stop"]
    if not os.path.exists(saved):
        if re.search(r": line \d+: ", run.stderr):
            return [f"seed {seed}: settings refused: {run.stderr.strip()}"]
        os.remove(path)
        return []
    listing = {}
    for line in run.stdout.splitlines():
        found = re.match(r"^(\d+)\) .*?cru(?: \d+usr )?([QTWB]*)(?:.*? (\d+)bal(?: (\d+)com)?)?",
                         line)
        if found:
            listing[int(found.group(1))] = (
                found.group(2), int(found.group(3)) if found.group(3) else None,
                int(found.group(4)) if found.group(4) else None)
    with open(saved, encoding="latin-1") as f:
        texts = re.split(r"=+Composition \d+=+\n", f.read().replace("\r\n", "\n"))[1:]
    failures = []
    for n, text in enumerate(texts, 1):
        text = text.split("====================End")[0]
        stated = re.search(r"^; (\d+) Changes.*?(\d+)cru", text, re.M)
        if not stated:
            failures.append(f"seed {seed} #{n}: no length line")
            continue
        length, crus = int(stated.group(1)), int(stated.group(2))
        one = os.path.join(folder, f"s{seed}_{n}.txt")
        with open(one, "w") as f:
            f.write(text)
        rung = subprocess.run([cli, "ring", one], capture_output=True, text=True, timeout=60)
        out = rung.stdout + rung.stderr
        true = re.search(r"True Touch (\d+) Changes", out)
        roll_ups = re.search(r"(\d+) Combination Roll Ups?", out)
        rung_crus = int(roll_ups.group(1)) if roll_ups else 0
        if not true or int(true.group(1)) != length or rung_crus != crus:
            last = (out.strip().splitlines() or ["?"])[-1]
            failures.append(f"seed {seed} #{n}: listed {length} changes {crus}cru, rung: "
                            f"{last} {rung_crus}cru")
        elif n in listing:
            named, balance, method_changes = listing[n]
            rung_named = "".join(letter for letter, words in (
                ("Q", "Queens"), ("T", "Tittums"), ("W", "Whittingtons"), ("B", "Back rounds"))
                if f"{words} on row" in out)
            if named != rung_named:
                failures.append(f"seed {seed} #{n}: named rows {named or '-'}, "
                                f"rung {rung_named or '-'}")
            spliced = out.split("Spliced Composition containing")[-1].split("different method")[0]
            counts = [int(c) for c in re.findall(r"^     (\d+) [A-Z]", spliced, re.M)]
            changes = re.search(r"(\d+) changes? of method", out)
            if balance is not None and counts and max(counts) - min(counts) != balance:
                failures.append(f"seed {seed} #{n}: balance {balance}, rung {counts}")
            if method_changes is not None and changes and int(changes.group(1)) != method_changes:
                failures.append(f"seed {seed} #{n}: {method_changes} changes of method, "
                                f"rung {changes.group(1)}")
    if not failures:
        for name in glob.glob(os.path.join(folder, f"s{seed}[._]*")):
            os.remove(name)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("cli", help="the tollmarch-cli program")
    parser.add_argument("first", type=int, help="first seed")
    parser.add_argument("end", type=int, help="seed to stop before")
    parser.add_argument("--inherit", action="store_true",
                        help="inherited openings from the example compositions")
    parser.add_argument("--tenors-together", action="store_true",
                        help="Major searches with the tenors together (the lean loop's)")
    parser.add_argument("--minor", action="store_true",
                        help="Minor searches in one method (the lean loop's with its lists as bits)")
    parser.add_argument("--made-up", action="store_true",
                        help="with --inherit: short texts of the sweep's methods, not the examples")
    parser.add_argument("--seconds", type=int, default=2, help="time limit of each search")
    parser.add_argument("--folder", help="where failing seeds are kept (default: a new one)")
    args = parser.parse_args()
    folder = args.folder or tempfile.mkdtemp(prefix="generator-sweep-")
    os.makedirs(folder, exist_ok=True)
    examples = []
    for name in sorted(glob.glob(os.path.join(EXAMPLES, "*.txt"))):
        with open(name, encoding="latin-1") as f:
            text = f.read().replace("\r\n", "\n")
        low = text.lower()
        if any(w in low for w in ("minor", "triples", "major")) and not any(
                w in low for w in ("royal", "maximus", "caters", "cinques")):
            examples.append(text)
    failed = 0
    for seed in range(args.first, args.end):
        rng = random.Random(seed)
        settings = (inherited(rng, examples, args.made_up) if args.inherit
                    else tenors_together(rng) if args.tenors_together
                    else minor(rng) if args.minor else own_options(rng))
        for line in ring_back(args.cli, settings, folder, seed, args.seconds):
            print(line, flush=True)
            failed += 1
    print(f"seeds {args.first} to {args.end - 1}: {failed} failures; kept in {folder}")
    return 1 if failed else 0


if __name__ == "__main__":
    raise SystemExit(main())
