# The real binary under Xvfb: its window with class "Vantrel", the default plan
# drawn with its outline, joints, row edges and panel, and a clean exit through
# the window manager's close request.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

e2e_start_display
e2e_start_app "$binary"

class=$(xprop -id "$WINDOW" WM_CLASS)
[[ "$class" == *'"Vantrel", "Vantrel"'* ]] || e2e_fail "WM_CLASS is $class"

e2e_geometry "$WINDOW"
shot="$WORKDIR/window.png"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
region="${WIDTH}x$((HEIGHT - 40))+0+40"  # clear of the menu bar
for colour in '#FFFFFF' '#3C3C3C' '#FF0000' '#00FF00'; do
  n=$(e2e_count_colour "$shot" "$colour" "$region")
  [ "$n" -gt 50 ] || e2e_fail "colour $colour appears on $n pixels"
done
menu=$(e2e_menu_height)
panel=$(e2e_count_dark "$shot" "200x80+0+$((menu + 10))")  # panel lines, clear of the menu bar
[ "$panel" -gt 50 ] || e2e_fail "the panel's black text is missing ($panel pixels)"

xdotool windowactivate --sync "$WINDOW" key --clearmodifiers alt+F4
e2e_wait_exit
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE"
echo "window check passed"
