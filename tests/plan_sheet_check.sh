#!/usr/bin/env bash
# tessavo-plan sheet: every page of the PDF agrees with the report and the cut
# list of the same plan, row by row and cut by cut, nothing left out; the
# drawing's labels lie on their rows and planks, apart; the colour marks are
# where the rules are broken; SVG pages render.
source "$(dirname "$0")/support/companion_check.sh" "$1"
cd "$work"
export LC_ALL=C
# Under LeakSanitizer fontconfig's suppressed leaks are counted on standard
# error, where the sheet must print nothing.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

# check_pdf PDF FILE [RULES...]: the sheet against report --json and cutlist --csv of FILE.
check_pdf() {
  local pdf=$1 file=$2 source=$2
  shift 2
  [ "$file" != - ] || source=save.txt  # the plan the sheet read from standard input
  "$plan" report "$source" --json "$@" >report.json
  "$plan" cutlist "$source" --csv >cuts.csv
  pdftotext -raw "$pdf" text.txt
  pdftotext -bbox -f 1 -l 1 "$pdf" words.html
  pdftoppm -r 200 -f 1 -l 1 "$pdf" >page1.ppm
  python3 - "$pdf" report.json cuts.csv "$file" <<'PY' || fail "the sheet of $file $*"
import csv, html, json, re, subprocess, sys

pdf, report_path, cuts_path, file = sys.argv[1:]
d = json.load(open(report_path))
cuts = list(csv.DictReader(open(cuts_path)))
ph, rh = d["plank"]["height"], d["room"]["height"]
info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
assert re.search(r"Page size:\s+841.89 x 595.276 pts \(A4\)", info), info

# Every page: its number and the plan's name.
texts = open("text.txt", encoding="utf-8").read().split("\f")[:pages]
name = "standard input" if file == "-" else file.encode("utf-8", "surrogateescape").decode("utf-8", "replace")
for n, text in enumerate(texts, 1):
    lines = text.splitlines()
    assert "page %d of %d" % (n, pages) in lines, (n, lines[:3])
    assert "Tessavo floor plan: " + name in lines, (n, lines[:3])
first = texts[0].splitlines()
assert "planks to buy: %d" % d["planks_to_buy"] in first, first
scale = float(next(m.group(1) for l in first for m in [re.match(r"scale 1:(\d+)", l)] if m))

# The rows in laying order, each with its pieces as the cut list cuts them.
name_of = lambda slot, plank: "%s/%s" % (slot, "extra" if plank == "0" else plank)
pieces, uses, spares = {}, {}, {}
key_of = lambda c: (c["plank_slot"], c["plank"])
for c in cuts:
    if c["kind"] == "piece":
        pieces.setdefault(int(c["row"]), []).append(c)
    else:
        spares.setdefault(int(c["row"]), []).append("%s of %s spare" % (c["length"], name_of(c["slot"], c["plank"])))
for row in d["rows"]:  # the rows that cut from each plank, in laying order
    for c in pieces.get(row["row"], []):
        rows_of = uses.setdefault(key_of(c), [])
        if not rows_of or rows_of[-1] != row["row"]:
            rows_of.append(row["row"])
next_row = {}
for i, row in enumerate(d["rows"]):
    later = [r["row"] for r in d["rows"][i + 1:] if r["slot"] == row["slot"]]
    if later:
        next_row[row["row"]] = later[0]
want = []
for row in d["rows"]:
    laid = list(pieces.get(row["row"], []))
    first_piece = laid.pop(0) if row["first_piece"] > 0 else None
    whole = [p for p in laid if int(p["length"]) == ph]
    last = [p for p in laid if int(p["length"]) != ph]
    assert len(last) <= 1, (row["row"], last)
    assert [int(p["plank"]) for p in whole + last] == row["planks"], (row["row"], row["planks"])
    if last:
        assert int(last[0]["length"]) == row["last_piece"], (row["row"], last)
    names = [name_of(p["plank_slot"], p["plank"]) for p in whole]
    planks = "\u2014" if not names else names[0] if len(names) == 1 else names[0] + "\u2013" + names[-1]
    source = "\u2014"
    if first_piece:  # the rest of a plank where an earlier row cut from it
        source = name_of(first_piece["plank_slot"], first_piece["plank"])
        source = "rest of " + source if uses[key_of(first_piece)].index(row["row"]) > 0 else source
    keep = []  # an offcut carried on, or the rest for the next row that cuts from the plank
    for c in pieces.get(row["row"], []):
        rows_of, n = uses[key_of(c)], name_of(c["plank_slot"], c["plank"])
        later = rows_of[rows_of.index(row["row"]) + 1:]
        if c["carried"] != "0":
            keep.append("%s of %s for row %d" % (c["carried"], n, next_row[row["row"]]))
        elif later:
            keep.append("the rest of %s for row %d" % (n, later[0]))
    keep = ", ".join(keep + spares.get(row["row"], [])) or "\u2014"
    want.append(" ".join([str(row["row"]), first_piece["length"] if first_piece else "\u2014", source,
                          str(len(whole)), planks, last[0]["length"] if last else "\u2014",
                          name_of(last[0]["plank_slot"], last[0]["plank"]) if last else "\u2014", keep]))
row_line = re.compile(r"\d+ (\u2014|\d+) ")
laying = [l for t in texts if "Rows in laying order" in t for l in t.splitlines() if row_line.match(l)]
assert laying == want, next(((a, b) for a, b in zip(laying, want) if a != b), (len(laying), len(want)))

# The whole cut list, in the cut list's order.
want_cuts = []
for c in cuts:
    n = name_of(c["plank_slot"], c["plank"])
    if c["kind"] == "piece":
        want_cuts.append(" ".join([n, c["row"], c["length"]] + ([c["carried"]] if c["carried"] != "0" else [])))
    else:
        want_cuts.append(" ".join([n, c["row"], "spare", c["length"]]))
cut_line = re.compile(r"\d+/(\d+|extra) \d+ (\d+|spare)( \d+)?$")
shown = [l for t in texts if "Cut list" in t for l in t.splitlines() if cut_line.match(l)]
assert shown == want_cuts, next(((a, b) for a, b in zip(shown, want_cuts) if a != b), (len(shown), len(want_cuts)))
slots = [l for t in texts if "Cut list" in t for l in t.splitlines() if re.fullmatch(r"slot \d+", l)]
assert slots == ["slot %d" % s for s in sorted({int(c["slot"]) for c in cuts})], slots
print("%s: %d pages, %d rows, %d cut list lines" % (pdf, pages, len(laying), len(shown)))

# The drawing: labels lie on their own rows and planks, and apart.
pt = 25.4 / 72
left_of = lambda x: 14 + x / scale
top_of = lambda y: 23 + y / scale
words = [(float(a) * pt, float(b) * pt, float(c) * pt, float(e) * pt, html.unescape(w)) for a, b, c, e, w in
         re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>',
                    open("words.html", encoding="utf-8").read())]
for i, a in enumerate(words):
    assert 0 <= a[0] and a[2] <= 297 and 0 <= a[1] and a[3] <= 210, a
    for b in words[i + 1:]:
        assert not (a[0] < b[2] - 0.05 and b[0] < a[2] - 0.05 and a[1] < b[3] - 0.05 and b[1] < a[3] - 0.05), (a, b)
in_drawing = [w for w in words if left_of(0) <= w[0] and w[2] <= left_of(d["room"]["width"]) + 1 and top_of(0) - 5 < w[1] and w[3] < top_of(rh) + 0.5]
rows = {r["row"]: r for r in d["rows"]}
def row_at(x):
    return next((r for r in d["rows"] if left_of(r["left"]) <= x <= left_of(r["left"] + r["width"])), None)
labelled = set()
for x0, y0, x1, y1, w in in_drawing:
    row = row_at((x0 + x1) / 2)
    if y1 <= top_of(0):
        assert row and str(row["row"]) == w, ("row label", w, x0)
        continue
    assert row, ("label off the rows", w, x0)
    m = re.fullmatch(r"(\d+)/(\d+)", w)
    joints = [row["first_piece"] + k * ph for k in range(len(row["planks"]) + 1)]
    if m:  # a whole plank's name, inside that plank
        assert int(m.group(1)) == row["slot"], (w, row["row"])
        k = row["planks"].index(int(m.group(2)))
        assert top_of(joints[k]) <= y0 and y1 <= top_of(joints[k + 1]), (w, row["row"])
        labelled.add((row["row"], k))
    else:  # a cut piece's length, inside a piece of that length
        parts = [(0, min(row["first_piece"], rh))] + [(max(a, 0), min(b, rh)) for a, b in zip(joints, joints[1:])]
        assert any(b - a == int(w) and top_of(a) <= y0 and y1 <= top_of(b) for a, b in parts), (w, row["row"])
if ph / scale >= 8 and d["plank"]["width"] / scale >= 8:
    for row in d["rows"]:
        for k, joint in enumerate(row["first_piece"] + k * ph for k in range(len(row["planks"]))):
            if joint >= 0 and joint + ph <= rh:
                assert (row["row"], k) in labelled, ("no name on a whole plank", row["row"], k)

# Orange where a cut piece is shorter than the minimum, wood where it is not;
# blue on the end joints too close to a neighbour's.
raw = open("page1.ppm", "rb").read()
magic, width, height, depth, data = re.match(rb"(P6)\s+(\d+)\s+(\d+)\s+(\d+)\s(.*)", raw, re.S).groups()
width = int(width)
def pixel(x_mm, y_mm):
    i = 3 * (round(y_mm * 200 / 25.4) * width + round(x_mm * 200 / 25.4))
    return tuple(data[i:i + 3])
orange, wood, blue = (255, 154, 31), (243, 229, 200), (21, 101, 192)
near = lambda a, b: max(abs(p - q) for p, q in zip(a, b)) <= 8
# Rows too narrow on paper for a pixel of their own are left out; wider ones
# are looked at clear of the labels in their middle.
def x_in(row):
    paper = row["width"] / scale
    return None if paper < 0.5 else left_of(row["left"]) + paper * (0.5 if paper < 3 else 0.15)
short = {(v["row"], v["value"]) for v in d["violations"] if v["rule"] == "min-piece"}
for row in d["rows"]:
    x = x_in(row)
    if x is None:
        continue
    for piece, y in ((row["first_piece"], top_of(0) + 0.6), (row["last_piece"], top_of(rh) - 0.6)):
        if 0 < piece < ph:
            want_colour = orange if (row["row"], piece) in short else wood
            assert near(pixel(x, y), want_colour), (row["row"], piece, pixel(x, y))
close = {r for v in d["violations"] if v["rule"] == "min-stagger" for r in (v["row"], v["row"] + 1)}
for r in close:
    row = rows[r]
    x = x_in(row)
    if x is None:
        continue
    assert any(near(pixel(x, top_of(row["first_piece"] + k * ph)), blue) for k in range(len(row["planks"]))), r
PY
}

"$plan" new --room 3250x2780 --plank 194x1215 >/dev/null
run 0 sheet
[ ! -s out ] && [ ! -s err ] || fail "sheet printed something"
check_pdf plan.pdf save.txt
grep -qx "scale 1:20" <(pdftotext -raw -f 1 -l 1 plan.pdf - | grep -o "^scale 1:[0-9]*") ||
  fail "the default room is not drawn at 1:20"

# An existing sheet stays unless forced; - reads standard input.
cp plan.pdf first.pdf
run 2 sheet --min-piece 100
says err "plan.pdf exists; give --force to replace it"
cmp -s plan.pdf first.pdf || fail "an existing sheet was changed without --force"
run 0 sheet --min-piece 100 --force
check_pdf plan.pdf save.txt --min-piece 100
run 0 sheet - -o stdin.PDF <save.txt
check_pdf stdin.PDF -
run 2 sheet missing.txt -o missing.pdf
says err "tessavo-plan: missing.txt: No such file or directory"
[ ! -e missing.pdf ] || fail "a sheet was written for a missing plan"

# SVG: one page, picked with --page; - writes it to standard output.
run 0 sheet -o plan.svg
run 0 sheet -o -
cmp -s out plan.svg || fail "sheet -o - gave other bytes than the file"
run 0 sheet -o page3.svg --page 3
run 2 sheet -o page4.svg --page 4
says err "--page: the sheet has pages 1 to 3"
run 2 sheet -o other.pdf --page 2
says err "--page picks the page of an SVG sheet"
for svg in plan.svg page3.svg; do
  python3 -c '
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert (root.get("width"), root.get("height"), root.get("viewBox")) == ("297mm", "210mm", "0 0 297 210"), root.attrib
' "$svg" || fail "$svg is not an A4 landscape SVG"
  rsvg-convert "$svg" -o sheet.png 2>rsvg.err || fail "rsvg-convert failed on $svg"
  [ ! -s rsvg.err ] || fail "rsvg-convert: $(cat rsvg.err)"
  # 297 mm at librsvg's 96 dpi: the PNG's width in its header.
  [ "$(od -An -tu1 -j16 -N4 sheet.png | tr -s ' ')" = " 0 0 4 99" ] || fail "the PNG of $svg is not 1123 wide"
done
cmp -s plan.svg page3.svg && fail "--page 3 drew page 1"

# The trial room with the offsets fit finds, rules met and broken; halls whose
# cut lists take many pages; a file name that is markup and not UTF-8.
"$plan" new --room 4200x3650 --plank 193x1380 --gap 10 -o room.txt >/dev/null
"$plan" fit room.txt --slots 5 -o room.txt >/dev/null
run 0 sheet room.txt -o room.pdf
check_pdf room.pdf room.txt
run 0 sheet room.txt -o room.pdf --force --min-piece 400 --min-stagger 400
check_pdf room.pdf room.txt --min-piece 400 --min-stagger 400
"$plan" new --room 1500x700 --plank 190x1200 --offsets 300,900 -o short.txt >/dev/null
run 0 sheet short.txt -o short.pdf
check_pdf short.pdf short.txt
"$plan" new --room 30000x20000 --plank 194x1215 -o hall.txt >/dev/null
run 0 sheet hall.txt -o hall.pdf
check_pdf hall.pdf hall.txt
"$plan" new --room 100000x100000 --plank 194x1215 --slots 3 -o big.txt >/dev/null
run 0 sheet big.txt -o big.pdf
check_pdf big.pdf big.txt
ls -l hall.pdf big.pdf | awk '{print $9 ": " $5 " bytes"}'
# The sizes block's slots line is cut where the page ends, however many slots.
"$plan" new --room 3250x2780 --plank 194x1215 --slots 1000 -o slots.txt >/dev/null
run 0 sheet slots.txt -o slots.pdf
check_pdf slots.pdf slots.txt
pdftotext -raw -f 1 -l 1 slots.pdf - | grep "^1000 slots, offsets 0 0 0 .*…$" >/dev/null || fail "the slots line of 1000 slots"
odd=$'a&b<c> "\xff".txt'
cp save.txt "$odd"
run 0 sheet "$odd" -o odd.pdf
check_pdf odd.pdf "$odd"

# In Russian: the same rows and cuts, and every label whole where it stands.
LC_ALL=ru_RU.UTF-8 "$plan" sheet room.txt -o room_ru.pdf
pdftotext -raw room_ru.pdf room_ru.txt
planks=$("$plan" report room.txt | sed -n 's/^planks to buy: //p')
PLANKS=$planks python3 - <<'PY' || fail "the Russian sheet"
import os
import re
pages = open("room_ru.txt", encoding="utf-8").read().split("\f")[:-1]
text = "\n".join(pages)
assert "\u2026" not in text, [l for l in text.splitlines() if "\u2026" in l]
assert "купить досок: " + os.environ["PLANKS"] in text and "Ряды в порядке укладки" in text, text[:300]
laying = "\n".join(p for p in pages if "Ряды в порядке укладки" in p)
rows = [l.split()[0] for l in laying.splitlines() if re.match(r"\d+ (\u2014|\d+) ", l)]
assert len(pages) == 3 and rows == [str(r) for r in range(22)], (len(pages), rows)
PY
echo "sheet check passed"
