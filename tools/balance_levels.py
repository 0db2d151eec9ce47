#!/usr/bin/env python3
"""Balances the factory programs' Master Volume from the program survey.

    python3 tools/balance_levels.py tools/program_survey.md

Each sound program is raised or lowered until the loudest 300 ms of its held
reference note sits at LOUD_TARGET dBFS, or its largest sample at PEAK_LIMIT
dBFS, whichever comes first. The output gain follows Master Volume cubed, so
a change of g dB scales Master Volume by 10^(g / 60). The new value is written
into the program's own row of tools/factory_programs.py, where the sound is
written; regenerate the program data afterwards. Programs 0, 1 and 117 keep
their given values. With program numbers after the survey only those programs
are balanced. Run it on a survey of the current table; run the survey again
afterwards to see the result.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import factory_programs  # noqa: E402

LOUD_TARGET = -18.0
PEAK_LIMIT = -4.5
KEEP = (0, 1, 117)
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "factory_programs.py")
LINE_LIMIT = 99


def closing(text, start):
    """The index of the parenthesis that closes the one at text[start]."""
    depth = 0
    for position in range(start, len(text)):
        if text[position] == "(":
            depth += 1
        elif text[position] == ")":
            depth -= 1
            if not depth:
                return position
    raise ValueError("unbalanced parentheses")


def set_row_setting(source, rows_name, short, key, value):
    """source with key=value set in the dict(...) of row short of list rows_name."""
    block = source.index("\n%s = [\n" % rows_name)
    row = source.index('\n    ("%s", dict(' % short, block)
    opening = source.index("dict(", row) + len("dict")
    end = closing(source, opening)
    args = source[opening + 1:end]
    # An earlier value is taken out, then the setting goes last in the row.
    args = re.sub(r",\s*\b%s=[-\d.e]+" % key, "", args)
    args = re.sub(r"^\s*%s=[-\d.e]+(,\s*)?" % key, "", args)
    item = "%s=%s" % (key, value)
    last_line = args[args.rfind("\n") + 1:] if "\n" in args else source[
        source.rindex("\n", 0, opening) + 1:opening + 1] + args
    if not args.strip():
        args = item
    elif len(last_line) + len(", ") + len(item) + len(")),") <= LINE_LIMIT:
        args = args + ", " + item
    else:
        indent = opening + 1 - (source.rindex("\n", 0, opening) + 1)
        args = args + ",\n" + " " * indent + item
    return source[:opening + 1] + args + source[end:]


def rows_of(number):
    """(name of the rows list in factory_programs, short name) of a program."""
    for prefix, first, decimals, start, rows in factory_programs.BANKS:
        if first <= number < first + len(rows):
            for name, value in vars(factory_programs).items():
                if value is rows and name.isupper():
                    return name, rows[number - first][0], decimals
    raise KeyError(number)


def balanced(number, master, peak, loud):
    change = min(PEAK_LIMIT - peak, LOUD_TARGET - loud)
    decimals = 6 if number >= 179 else 4
    return round(min(1.0, max(0.05, master * 10.0 ** (change / 60.0))), decimals)


def main():
    survey = open(sys.argv[1]).read()
    chosen = {int(n) for n in sys.argv[2:]}
    figures = {}
    for number, peak, loud in re.findall(
            r"^\| (\d+) \| [^|]+ \| (-?[\d.]+) \| -?[\d.]+ \| (-?[\d.]+) \|", survey, re.M):
        figures[int(number)] = (float(peak), float(loud))
    programs = factory_programs.build()
    source = open(SOURCE).read()
    for number, (name, short, order, values) in enumerate(programs):
        if number in KEEP or (chosen and number not in chosen):
            continue
        peak, loud = figures[number]
        level = balanced(number, values["master_volume"], peak, loud)
        rows_name, row_short, _ = rows_of(number)
        source = set_row_setting(source, rows_name, row_short, "master_volume", repr(level))
    with open(SOURCE, "w") as out:
        out.write(source)


if __name__ == "__main__":
    main()
