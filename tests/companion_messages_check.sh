#!/usr/bin/env bash
# The companion's Russian messages: every text the sources say is translated,
# each translation keeps its values, and a Russian locale shows them.
source "$(dirname "$0")/support/companion_check.sh" "$1"
root=$(realpath "$2")

xgettext -C --from-code=UTF-8 --keyword=Say --keyword=N_ --keyword=Translated --no-location \
  -o "$work/sources.pot" "$root"/core/*.cpp "$root"/companion/*.cpp
msgcmp "$root/po/ru.po" "$work/sources.pot" || fail "po/ru.po lacks texts the sources say"
msgfmt --check --statistics -o "$work/ru.mo" "$root/po/ru.po" 2>"$work/statistics"
grep -q 'untranslated\|fuzzy' "$work/statistics" && fail "po/ru.po: $(cat "$work/statistics")"
python3 - "$root/po/ru.po" <<'PY' || fail "a translation lost or gained a value"
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
for source, translation in re.findall(r'^msgid "(.*)"\nmsgstr "(.*)"$', text, re.M):
    assert source.count("{}") == translation.count("{}"), source
PY

cd "$work"
export LC_ALL=ru_RU.UTF-8
"$plan" new --room 3250x2780 --plank 194x1215 -o save.txt
"$plan" report >out
grep -q '^купить досок: 40$' out || fail "report in Russian: $(cat out)"
"$plan" --help >out
grep -q 'Команды:' out || fail "help in Russian: $(cat out)"
sed '4s/3250/abc/' save.txt >broken.txt
code=0
"$plan" check broken.txt 2>err || code=$?
[ "$code" = 2 ] && grep -qF "broken.txt:4: ожидалось целое число, найдено 'abc'" err || fail "refusal in Russian: $(cat err)"
LC_ALL=C "$plan" report | grep -q '^planks to buy: 40$' || fail "the C locale is not English"
echo "companion messages check passed"
