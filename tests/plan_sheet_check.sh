#!/usr/bin/env bash
# tessavo-plan sheet: the printed plan agrees with the report and the cut list
# of the same plan, its labels are readable and apart, and librsvg renders it.
source "$(dirname "$0")/support/companion_check.sh" "$1"
cd "$work"

# check_sheet SVG FILE [RULES...]: the sheet against report --json and cutlist --csv of FILE.
check_sheet() {
  local svg=$1 file=$2
  shift 2
  "$plan" report "$file" --json "$@" >report.json
  "$plan" cutlist "$file" --csv >cuts.csv
  python3 - "$svg" report.json cuts.csv <<'PY' || fail "the sheet of $file $*"
import collections, csv, json, re, sys
import xml.etree.ElementTree as ET

svg_path, report_path, cuts_path = sys.argv[1:]
ns = "{http://www.w3.org/2000/svg}"
root = ET.parse(svg_path).getroot()
d = json.load(open(report_path))
cuts = list(csv.DictReader(open(cuts_path)))

assert root.tag == ns + "svg" and root.get("version") == "1.1", root.tag
assert (root.get("width"), root.get("height"), root.get("viewBox")) == ("297mm", "210mm", "0 0 297 210")

def text_of(t):
    return "".join(t.itertext())

texts = list(root.iter(ns + "text"))
contents = [text_of(t) for t in texts]
scale = next(float(m.group(1)) for c in contents for m in [re.search(r"scale 1:([0-9.]+)", c)] if m)
assert "planks to buy: %d" % d["planks_to_buy"] in contents, contents[:3]
ph, rh = d["plank"]["height"], d["room"]["height"]

def of_class(tag, name):
    return [e for e in root.iter(ns + tag) if e.get("class") == name]

def num(e, name):
    return float(e.get(name))

# Every row on the floor to scale, the last as narrow as what is left of the room.
rects = sorted(of_class("rect", "row"), key=lambda r: num(r, "x"))
assert len(rects) == d["rows_on_floor"], (len(rects), d["rows_on_floor"])
for rect, row in zip(rects, d["rows"]):
    assert abs(num(rect, "x") - (10 + row["left"] / scale)) < 0.01, (row["row"], rect.attrib)
    assert abs(num(rect, "width") - row["width"] / scale) < 0.01, (row["row"], rect.attrib)
    assert abs(num(rect, "height") - rh / scale) < 0.01, rect.attrib
row_x = {row["row"]: (num(r, "x"), num(r, "x") + num(r, "width")) for r, row in zip(rects, d["rows"])}

def row_under(x):
    return next(index for index, (a, b) in row_x.items() if a <= x <= b)

# Each end joint inside the room is drawn.
inside = [row["first_piece"] + k * ph for row in d["rows"] for k in range(len(row["planks"]))]
joints = of_class("path", "joints")
drawn = sum(p.get("d").count("M") for p in joints)
assert drawn == sum(1 for y in inside if 0 < y < rh), (drawn, len(inside))

# Marked: exactly the short cut pieces and the rows whose joints are too close.
def titled(tag, name, pattern):
    found = []
    for e in of_class(tag, name):
        m = re.fullmatch(pattern, text_of(e.find(ns + "title")))
        assert m, text_of(e.find(ns + "title"))
        found.append((e, tuple(int(g) for g in m.groups())))
    return found

short = titled("rect", "short", r"row (\d+): cut piece (\d+)")
broken = {(v["row"], v["value"]) for v in d["violations"] if v["rule"] == "min-piece"}
assert {mark for _, mark in short} == broken, (sorted(mark for _, mark in short), sorted(broken))
for rect, (row, _) in short:
    assert row_under(num(rect, "x") + num(rect, "width") / 2) == row, (row, rect.attrib)
close = titled("line", "close", r"row (\d+): end joint at (\d+), (\d+) from one of row (\d+)")
too_close = {r for v in d["violations"] if v["rule"] == "min-stagger" for r in (v["row"], v["row"] + 1)}
assert {row for _, (row, _, _, _) in close} == too_close, sorted(too_close)
for line, (row, y, distance, neighbour) in close:
    assert abs(num(line, "y1") - (15 + y / scale)) < 0.01 and abs(row - neighbour) == 1, line.attrib
    assert distance < d["rules"]["min_stagger"], distance

# Plank numbers on their planks; where a plank has room on paper it has its number.
labelled = set()
for t in of_class("text", "plank"):
    x, y, number = num(t, "x"), num(t, "y"), int(text_of(t))
    row = d["rows"][row_under(x)]
    k = row["planks"].index(number)
    top, bottom = max(row["first_piece"] + k * ph, 0), min(row["first_piece"] + (k + 1) * ph, rh)
    assert 15 + top / scale < y < 15 + bottom / scale, (number, y)
    labelled.add((row["row"], number))
for row in d["rows"]:
    for k, number in enumerate(row["planks"]):
        top, bottom = max(row["first_piece"] + k * ph, 0), min(row["first_piece"] + (k + 1) * ph, rh)
        if (bottom - top) / scale >= 6 and row["width"] / scale >= 8:
            assert (row["row"], number) in labelled, (row["row"], number)
for t in of_class("text", "row-label"):
    assert row_under(num(t, "x")) == int(text_of(t)), text_of(t)

# The cut list: what is shown is the cut list's lines; what is not is counted.
want = collections.Counter()
for c in cuts:
    plank = "extra" if c["plank"] == "0" else c["plank"]
    if c["kind"] == "piece":
        want[(c["row"], plank, c["length"]) + ((c["carried"],) if c["carried"] != "0" else ())] += 1
    else:
        want[(c["row"], plank, "spare", c["length"])] += 1
shown = collections.Counter(tuple(text_of(t) for t in g.iter(ns + "text")) for g in of_class("g", "cut"))
assert not shown - want, shown - want
slots = len(of_class("text", "cut-slot"))
left = [int(m.group(1)) for c in contents for m in [re.fullmatch(r"(\d+) more lines left out: .*cutlist.*", c)] if m]
assert sum(shown.values()) + slots + sum(left) == len(cuts) + len(d["offsets"]), (sum(shown.values()), slots, left)
assert left or shown == want

# Readable when printed, inside the page, no two labels on top of each other.
boxes = []
for t, content in zip(texts, contents):
    size = float(t.get("font-size"))
    assert size >= 2 and content.strip(), (size, content)
    width = len(content) * size * (0.7 if t.get("font-weight") == "bold" else 0.64)
    x = float(t.get("x")) - {"middle": width / 2, "end": width}.get(t.get("text-anchor"), 0)
    y = float(t.get("y")) - 0.8 * size
    assert 0 <= x and x + width <= 297 and 0 <= y and y + size <= 210, (content, x, y)
    boxes.append((x, y, x + width, y + size, content))
for i, a in enumerate(boxes):
    for b in boxes[i + 1:]:
        assert not (a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]), (a, b)
PY
  rsvg-convert "$svg" -o sheet.png 2>rsvg.err || fail "rsvg-convert failed on the sheet of $file"
  [ ! -s rsvg.err ] || fail "rsvg-convert: $(cat rsvg.err)"
  # 297 mm at librsvg's 96 dpi: the PNG's width in its header.
  [ "$(od -An -tu1 -j16 -N4 sheet.png | tr -s ' ')" = " 0 0 4 99" ] || fail "the PNG is not 1123 wide"
}


"$plan" new --room 3250x2780 --plank 194x1215
run 0 sheet
[ ! -s out ] && [ ! -s err ] || fail "sheet printed something"
check_sheet plan.svg save.txt
python3 - <<'PY' || fail "the default plan's sheet"
import re
import xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
root = ET.parse("plan.svg").getroot()
rows = [e for e in root.iter(ns + "rect") if e.get("class") == "row"]
short = {"".join(e.find(ns + "title").itertext()) for e in root.iter(ns + "rect") if e.get("class") == "short"}
labels = [e.text for e in root.iter(ns + "text") if e.get("class") == "row-label"]
assert len(rows) == 17, len(rows)
assert {"row 12: cut piece 20", "row 13: cut piece 20"} <= short, short
assert "planks to buy: 40" in [e.text for e in root.iter(ns + "text")]
assert labels == [str(r) for r in range(17)], labels
PY

# An existing sheet stays unless forced; - writes to standard output, - reads standard input.
cp plan.svg first.svg
run 2 sheet --min-piece 100
says err "plan.svg exists; give --force to replace it"
cmp -s plan.svg first.svg || fail "an existing sheet was changed without --force"
run 0 sheet --min-piece 100 --force
check_sheet plan.svg save.txt --min-piece 100
grep -c 'class="short"' plan.svg | grep -qx 2 || fail "--min-piece 100 marks $(grep -c 'class="short"' plan.svg) pieces"
run 0 sheet -o -
cmp -s out first.svg || fail "sheet -o - gave other bytes than the file"
run 0 sheet - -o - <save.txt
diff <(sed 's/save.txt/standard input/' first.svg) out >/dev/null || fail "sheet - read another plan"
run 2 sheet missing.txt -o missing.svg
says err "tessavo-plan: missing.txt: No such file or directory"
[ ! -e missing.svg ] || fail "a sheet was written for a missing plan"

# A plan with an extra plank and rules met at other minimums; a hall whose cut
# list is too long for the page; a file name that is markup and not UTF-8.
"$plan" new --room 4200x3650 --plank 193x1380 --gap 10 --offsets 0,460,920 -o room.txt
run 0 sheet room.txt -o room.svg
check_sheet room.svg room.txt
run 0 sheet room.txt -o room.svg --force --min-piece 100 --min-stagger 100
check_sheet room.svg room.txt --min-piece 100 --min-stagger 100
# At minimums equal to the plan's own shortest piece and smallest stagger no rule is broken.
piece=$("$plan" report room.txt --json | python3 -c 'import json, sys; print(json.load(sys.stdin)["shortest_piece"])')
stagger=$("$plan" report room.txt --json | python3 -c 'import json, sys; print(json.load(sys.stdin)["smallest_stagger"])')
run 0 sheet room.txt -o room.svg --force --min-piece "$piece" --min-stagger "$stagger"
check_sheet room.svg room.txt --min-piece "$piece" --min-stagger "$stagger"
! grep -qE 'class="(short|close)"' room.svg || fail "marks at minimums of $piece and $stagger"
"$plan" new --room 30000x20000 --plank 194x1215 -o hall.txt
run 0 sheet hall.txt -o hall.svg
check_sheet hall.svg hall.txt
says hall.svg "more lines left out: tessavo-plan cutlist lists them all"
# The sizes block's slots line is cut where the page ends, however many slots.
for slots in 1000 100000; do
  "$plan" new --room 3250x2780 --plank 194x1215 --slots "$slots" -o "slots$slots.txt"
  run 0 sheet "slots$slots.txt" -o "slots$slots.svg"
done
check_sheet slots100000.svg slots100000.txt
python3 - <<'PY' || fail "the slots line of many slots"
import xml.etree.ElementTree as ET
def slots_line(count):
    texts = ET.parse("slots%d.svg" % count).getroot().iter("{http://www.w3.org/2000/svg}text")
    line = next("".join(t.itertext()) for t in texts if "".join(t.itertext()).startswith("%d slots" % count))
    assert line.endswith("\u2026") and ("%d slots, offsets" % count + " 0" * count).startswith(line[:-1]), line
    return line
assert len(slots_line(1000)) == len(slots_line(100000)), (slots_line(1000), slots_line(100000))
PY
odd=$'a&b<c> "\xff".txt'
cp save.txt "$odd"
run 0 sheet "$odd" -o odd.svg
check_sheet odd.svg "$odd"
python3 -c '
import xml.etree.ElementTree as ET
title = ET.parse("odd.svg").getroot().find("{http://www.w3.org/2000/svg}title").text
assert title == "Tessavo floor plan: a&b<c> \"\ufffd\".txt", title
' || fail "the odd file name in the sheet's title"
echo "sheet check passed"
