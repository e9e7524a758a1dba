# Where the game's 16:9 picture must be in its window, and whether the bars around it
# are black: sourced by the tests under a window manager or a compositor that sizes
# the window. They set wx, wy, ww, wh (the client area on the screen) and define
# brightness NAME X Y W H (the mean grey, 0..1, of a rectangle of the screen as
# screenshot NAME shows it), is_dark and is_lit, fail and note.

# Where the 16:9 picture must be in a client area of ww x wh: fx, fy, fw, fh (relative).
picture_in_client() {
  if [ $((ww * 144)) -le $((wh * 256)) ]; then
    fw=$ww; fh=$((ww * 144 / 256)); fx=0; fy=$(((wh - fh) / 2))
  else
    fh=$wh; fw=$((wh * 256 / 144)); fy=0; fx=$(((ww - fw) / 2))
  fi
}

# Each bar wider than a pixel around the picture at fx, fy, fw, fh is black, as
# screenshot NAME shows it; says so when they are.
expect_black_bars() {
  local name=$1 b
  if [ "$fy" -gt 1 ]; then
    b=$(brightness "$name" "$wx" "$wy" "$ww" $((fy - 1)))
    is_dark "$b" || fail "$name: the bar above the picture is not black ($b)"
    b=$(brightness "$name" "$wx" $((wy + fy + fh + 1)) "$ww" $((wh - fy - fh - 1)))
    is_dark "$b" || fail "$name: the bar below the picture is not black ($b)"
  fi
  if [ "$fx" -gt 1 ]; then
    b=$(brightness "$name" "$wx" "$wy" $((fx - 1)) "$wh")
    is_dark "$b" || fail "$name: the bar left of the picture is not black ($b)"
    b=$(brightness "$name" $((wx + fx + fw + 1)) "$wy" $((ww - fx - fw - 1)) "$wh")
    is_dark "$b" || fail "$name: the bar right of the picture is not black ($b)"
  fi
  note "$name: the ${ww}x${wh} window shows the picture at ${fw}x${fh}+${fx}+${fy} with black bars"
}
