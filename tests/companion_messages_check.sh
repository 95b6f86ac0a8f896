#!/usr/bin/env bash
# The companion's Russian messages: every text the sources say is translated,
# each translation keeps its values, and a Russian locale shows them.
source "$(dirname "$0")/support/companion_check.sh" "$1"
root=$(realpath "$2")

xgettext -C --from-code=UTF-8 --keyword=Say --keyword=SayPlural:1,2 --keyword=N_ --keyword=Translated --no-location \
  -o "$work/sources.pot" "$root"/core/*.cpp "$root"/companion/*.cpp
msgcmp "$root/po/ru.po" "$work/sources.pot" || fail "po/ru.po lacks texts the sources say"
msgfmt --check --statistics -o "$work/ru.mo" "$root/po/ru.po" 2>"$work/statistics"
grep -q 'untranslated\|fuzzy' "$work/statistics" && fail "po/ru.po: $(cat "$work/statistics")"
python3 - "$root/po/ru.po" <<'PY' || fail "a translation lost or gained a value"
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
for source, translation in re.findall(r'^msgid "(.*)"\nmsgstr "(.*)"$', text, re.M):
    assert source.count("{}") == translation.count("{}"), source
for one, many, forms in re.findall(r'^msgid "(.*)"\nmsgid_plural "(.*)"\n((?:msgstr\[\d\] ".*"\n)+)', text, re.M):
    for form in re.findall(r'"(.*)"', forms):
        assert one.count("{}") == many.count("{}") == form.count("{}"), one
PY

cd "$work"
export LC_ALL=ru_RU.UTF-8
"$plan" new --room 3250x2780 --plank 194x1215 -o save.txt >/dev/null
"$plan" report >out
grep -q '^купить досок: 40$' out || fail "report in Russian: $(cat out)"
"$plan" --help >out
grep -q 'Команды:' out || fail "help in Russian: $(cat out)"
sed '4s/3250/abc/' save.txt >broken.txt
code=0
"$plan" check broken.txt 2>err || code=$?
[ "$code" = 2 ] && grep -qF "broken.txt:4: ожидалось целое число, найдено 'abc'" err || fail "refusal in Russian: $(cat err)"
# Plural forms by the count, and CLI11's own sentences.
"$plan" new --room 4200x3650 --plank 193x1380 --gap 10 -o room.txt >out
grep -qx 'записано в room.txt: комната 4180 x 3630 за вычетом зазора 10 мм, доски 193 x 1380, 2 слота' out ||
  fail "new in Russian: $(cat out)"
"$plan" fit room.txt --slots 1-5 >out
for line in '1 слот, все обрезки переносятся: запас -240' '2 слота, все обрезки переносятся: запас -150' \
  '5 слотов, все обрезки переносятся: запас 60'; do
  grep -q "^$line" out || fail "fit in Russian lacks $line: $(cat out)"
done
code=0
"$plan" new --room 1x1 --plank 1x1 --slots 0 2>err || code=$?
[ "$code" = 2 ] && grep -qx -- "--slots: ожидалось целое число от 1, найдено '0'" err &&
  grep -qx 'Подробнее: запустите с --help.' err || fail "CLI11's error in Russian: $(cat err)"
"$plan" new --help >out
grep -q -- '--room ТЕКСТ ОБЯЗАТЕЛЬНО' out || fail "CLI11's labels in Russian: $(cat out)"
LC_ALL=C "$plan" report | grep -q '^planks to buy: 40$' || fail "the C locale is not English"
echo "companion messages check passed"
