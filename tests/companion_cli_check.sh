#!/usr/bin/env bash
# tessavo-plan as a user runs it: help and version, the plan files it writes,
# the reasons it gives for bad input, and its exit codes (0 done, 1 a rule
# broken, 2 bad input or usage).
source "$(dirname "$0")/support/companion_check.sh" "$1"
export LC_ALL=C
cd "$work"


run 0 --help
says out "report"
says out "cutlist"
run 0 --version
[ "$(cat out)" = "tessavo-plan 0.1" ] || fail "version: $(cat out)"
run 2
run 2 report --no-such-option
run 2 frobnicate

# The default room from sizes: every line but the view is the program's default plan.
run 0 new --room 3250x2780 --plank 194x1215
[ "$(cat out)" = "wrote save.txt: room 3250 x 2780, planks 194 x 1215, 2 slots" ] && [ ! -s err ] ||
  fail "new said: $(cat out err)"
printf '[scale] 0.224\r\n' >want_scale
sed -n 3p save.txt | cmp -s - want_scale || fail "the view's scale is $(sed -n 3p save.txt)"
[ "$(wc -l <save.txt)" = 10 ] && [ "$(sed -n 9,10p save.txt | tr -d '\r' | cut -d' ' -f2 | tr '\n' ' ')" = "0 0 " ] ||
  fail "new wrote $(cat save.txt)"
cp save.txt first.txt
run 2 new --room 4000x3000 --plank 194x1215
says err "save.txt exists; give --force to replace it"
cmp -s save.txt first.txt || fail "an existing file was changed without --force"
run 0 new --room 4000x3000 --plank 194x1215 --force
cmp -s save.txt first.txt && fail "--force did not replace the file"

run 0 new --room 4200x3650 --plank 193x1380 --gap 10 --offsets 0,460,920 -o room.txt
says out "wrote room.txt: room 4180 x 3630 after a 10 mm gap, planks 193 x 1380, 3 slots"
run 0 report room.txt --json
python3 - <<'PY' || fail "report --json of room.txt"
import json
d = json.load(open("out"))
assert (d["room"]["width"], d["room"]["height"]) == (4180, 3630), d["room"]
assert d["offsets"] == [0, 460, 920], d["offsets"]
assert d["rows_on_floor"] == 22, d["rows_on_floor"]
PY

run 0 new --room 3000x2000 --plank 1215x194 -o wide.txt
says err "warning: the plank is wider (1215) than long (194)"
run 2 new --room 3000x2000 --plank 194x1215 --slots 3 --offsets 0,100 -o bad.txt
says err "--offsets: 2 offsets for 3 slots"
run 2 new --room 0x2000 --plank 194x1215 -o bad.txt
says err "--room: expected WIDTHxHEIGHT in whole millimetres, found '0x2000'"
run 2 new --room 3000x2000 --plank 194 -o bad.txt
run 2 new --room 3000x2000 --plank 194x1215 --gap 1000 -o bad.txt
says err "leaves no floor"
run 2 new --room 100000000x2000 --plank 1x1215 -o bad.txt
says err "no plan of these sizes"
[ ! -e bad.txt ] || fail "a refused plan was written"
run 0 new --room 3250x2780 --plank 194x1215 -o -
cmp -s out first.txt || fail "new -o - wrote other bytes than the file"
says err "wrote standard output: room 3250 x 2780"

# Reading: standard input, and the reason for each refusal.
cp first.txt save.txt
run 0 report - <first.txt
says out "planks to buy: 40"
run 0 report --json
python3 - <<'PY' || fail "report --json of the default plan"
import json
d = json.load(open("out"))
assert d["planks_to_buy"] == 40 and d["shortest_piece"] == 20 and d["smallest_stagger"] == 0, d
assert d["rows_on_floor"] == 17 and d["rows"][-1]["width"] == 146, d["rows"][-1]
assert {"row", "slot", "width", "first_piece", "last_piece", "planks"} <= d["rows"][12].keys()
assert d["rows"][12]["last_piece"] == 20 and d["rows"][12]["planks"] == [15, 16, 17]
assert {"rule": "min-piece", "row": 12, "value": 20, "limit": 300} in d["violations"]
PY
run 2 report missing.txt
says err "tessavo-plan: missing.txt: No such file or directory"
sed '4s/3250/abc/' first.txt >broken.txt
run 2 report broken.txt
says err "tessavo-plan: broken.txt:4: expected a whole number, found 'abc'"
head -n 9 first.txt >short.txt
run 2 check short.txt
says err "short.txt: 1 row offsets for 2 rows"
run 2 cutlist - </dev/null
says err "<stdin>:1: the file ends where a label is expected"

# The rules: broken ones listed with exit 1, none with exit 0.
run 1 check
says out "save.txt: row 12: cut piece 20 is shorter than 300 (min-piece)"
says out "save.txt: rows 0 and 1: end joints 0 apart, less than 300 (min-stagger)"
run 0 check --min-piece 0 --min-stagger 0
[ ! -s out ] || fail "check printed $(cat out) for a plan meeting its rules"
run 1 check --min-piece 0 --min-stagger 0 --min-last-row 150
says out "row 16: the last row is 146 wide, less than 150 (min-last-row)"
run 2 check --min-piece -5

run 0 cutlist --csv
[ "$(head -n1 out)" = "kind,slot,row,plank,length,width,carried,plank_slot" ] || fail "csv header $(head -n1 out)"
says out "piece,0,12,17,20,194,1195"
run 0 cutlist
says out "row 16 is ripped: every piece 146 wide of 194"
# The best offsets: written into the file read, exit 1 while the rules cannot be met.
run 1 fit first.txt --slots 2 --widest-margin
says out "no offsets meet the rules; the best compromise is held by min-piece"
# By the fewest planks, short offcuts set aside meet the rules in the same two slots.
run 0 fit first.txt --slots 2
says out "2 slots, offcuts under 300 set aside: margin 50, 40 planks to buy"
run 0 new --room 4200x3650 --plank 193x1380 --gap 10 -o living.txt
cp living.txt living_before.txt
run 0 fit living.txt --slots 4-5 -o living.txt
cmp -s <(sed -n 1,7p living.txt) <(sed -n 1,7p living_before.txt) || fail "fit changed the view or the sizes"
says out "4 slots, every offcut carried: margin -120, 60 planks to buy"
says out "4 slots, offcuts under 300 set aside: margin 60, 59 planks to buy"
says out "length bound: 58 planks (22 rows of 3630 over planks of 1380, rounded up)"
run 0 check living.txt
[ "$(sed -n 8p living.txt | tr -d '\r' | cut -d' ' -f2)" = 4 ] || fail "fit did not write 4 slots"
[ "$(tail -n1 living.txt | tr -d '\r' | cut -d' ' -f2)" = 300 ] || fail "fit did not write the offcut rule"
run 0 report living.txt
says out "planks to buy: 59"
# A room with no floor is refused as such.
sed '4s/ 3250/ 0/;5s/ 2780/ 0/' first.txt >empty.txt
run 2 fit empty.txt
says err "the room is 0 x 0: there is no floor to lay, so no offsets to find"
run 0 new --room 3000x300000 --plank 194x150000 -o huge.txt
run 2 fit huge.txt
says err "offsets per slot, 1 mm apart, for 2 slots (2 searches)"
# A plank too long for the pair tables of a short room is refused with their size.
run 0 new --room 3000x3000 --plank 194x20000 -o long.txt
run 2 fit long.txt --slots 1
says err "fit would tabulate every pair of the 20000 offsets per slot for 1 slot: about 900 MB"
# A range whose searches together would take too long is refused before the first.
run 2 fit first.txt --slots 2-100000
says err "for 2-100000 slots (199998 searches)"
[ ! -s out ] || fail "fit searched before refusing the range: $(head -n2 out)"
run 2 fit first.txt --slots 100001
says err "counts from 1 to 100000, found '100001'"

# As many slots as a plan holds, and no more.
run 0 new --room 3250x2780 --plank 194x1215 --slots 100000 -o most.txt
[ "$(wc -l <most.txt)" = 100008 ] || fail "new --slots 100000 wrote $(wc -l <most.txt) lines"
run 0 report most.txt
says out "100000 slots"
run 2 new --room 3250x2780 --plank 194x1215 --slots 100001 -o more.txt
says err "--slots: 100001 is more than 100000"
# Output past the file size limit is refused with exit 2, not ended by
# SIGXFSZ; a file written in place over its other name keeps its old plan.
export XDG_CACHE_HOME="$work/cache"
(ulimit -f 8; run 2 report most.txt)
says err "tessavo-plan: cannot write to standard output"
(ulimit -f 8; run 2 fit most.txt --slots 2)
says err "tessavo-plan: cannot write to standard output"
(ulimit -f 8; run 2 new --room 3250x2780 --plank 194x1215 --slots 3000 -o limited.txt)
says err "tessavo-plan: cannot write limited.txt"
[ ! -e limited.txt ] || fail "a save past the size limit left limited.txt"
cp first.txt linked.txt
ln linked.txt linked_too.txt
(ulimit -f 8; run 2 new --room 3250x2780 --plank 194x1215 --slots 3000 --force -o linked.txt)
cmp -s linked.txt first.txt || fail "a save past the size limit changed the linked file"
run 0 new --room 3250x2780 --plank 194x1215 --slots 3 --force -o linked.txt
cmp -s linked.txt linked_too.txt && [ "$(ls -A | grep -c '^linked')" = 2 ] || fail "new over a linked file: $(ls -A)"
[ -z "$(ls -A "$XDG_CACHE_HOME" 2>/dev/null)" ] || fail "the cache holds $(ls -A "$XDG_CACHE_HOME")"

# Names and arguments holding terminal escapes are shown as \xNN, like bytes
# in a plan, in messages and headers alike.
name=$'esc\e]0;title\a\e[2J.txt'
shown='esc\x1B]0;title\x07\x1B[2J.txt'
cp first.txt "$name"
escaped() { ! grep -q $'[\e\a]' out err || fail "tessavo-plan wrote a raw escape: $(cat -v out err)"; }
run 0 report "$name"
says out "$shown: room 3250 x 2780"
escaped
run 1 check "$name"
says out "$shown: row 12: cut piece 20"
escaped
run 2 report "$name.gone"
says err "tessavo-plan: $shown.gone: No such file or directory"
escaped
sed '4s/3250/abc/' first.txt >"$name"
run 2 cutlist "$name"
says err "tessavo-plan: $shown:4: expected a whole number"
escaped
run 2 new --room 3250x2780 --plank 194x1215 -o "$name"
says err "$shown exists; give --force to replace it"
escaped
run 0 new --room 3250x2780 --plank 194x1215 --force -o "$name"
says out "wrote $shown: room 3250 x 2780"
escaped
run 2 new --room $'3000x2\e[2J' --plank 194x1215 -o -
says err "found '3000x2\x1B[2J'"
escaped
run 2 report --min-piece $'\e[2J1' first.txt
says err "found '\x1B[2J1'"
escaped
run 2 fit first.txt --slots $'2\e[2J'
says err "found '2\x1B[2J'"
escaped
run 2 report first.txt $'extra\e[2J'
says err 'not expected: extra\x1B[2J'
escaped

# A list option refuses an empty list and empty items, and an option where
# a value is due is no option's value.
run 2 new --room 3250x2780 --plank 194x1215 --offsets "" -o listed.txt
says err "--offsets: the list is empty"
run 2 new --room 3250x2780 --plank 194x1215 --offsets 0,,1 -o listed.txt
says err "--offsets: an empty item in '0,,1'"
run 2 new --room 3250x2780 --plank 194x1215 --offsets , -o listed.txt
says err "--offsets: an empty item in ','"
run 2 new --room 3250x2780 --plank 194x1215 --offsets 0,1, -o listed.txt
says err "--offsets: an empty item in '0,1,'"
run 2 new --room 3250x2780 --plank 194x1215 --offsets 0,1x -o listed.txt
says err "--offsets: expected whole numbers separated by commas, found '1x'"
run 2 new --room 3250x2780 --plank 194x1215 --offsets --gap 10 -o listed.txt
says err "--offsets: needs a value, found the option --gap"
run 2 new --room --plank 194x1215 -o listed.txt
says err "--room: needs a value, found the option --plank"
run 2 report --min-piece --json first.txt
says err "--min-piece: expected a whole number of 0 or more, found '--json'"
[ ! -e listed.txt ] || fail "a refused list wrote listed.txt"
run 0 new --room 3250x2780 --plank 194x1215 --offsets -100,200 -o listed.txt
[ "$(sed -n 9,10p listed.txt | tr -d '\r' | cut -d' ' -f2 | tr '\n' ' ')" = "-100 200 " ] ||
  fail "--offsets -100,200 wrote $(sed -n 9,10p listed.txt)"
echo "companion check passed"
