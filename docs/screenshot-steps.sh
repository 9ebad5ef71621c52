# Steps the screenshot scripts share, sourced after they set `here`: finding
# a window by its title, waiting for it to come or go, keys and pictures.

# The first visible window whose title matches the pattern.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# Waits up to 30 s for the window, then for its first paint, and names it.
wait_for() {
    i=0
    while [ -z "$(find_window "$1")" ] && [ $i -lt 300 ]; do i=$((i + 1)); sleep 0.1; done
    sleep 1  # let the first paint settle
    find_window "$1"
}
# Waits up to 10 s for the window to close.
gone() {
    i=0
    while [ -n "$(find_window "$1")" ] && [ $i -lt 100 ]; do i=$((i + 1)); sleep 0.1; done
}
# Keys to a window, given the focus first.
press() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    shift
    xdotool key "$@"
}
# A window with its frame, as the user sees it; "root" for the whole screen.
shot() {
    if [ "$1" = root ]; then import -window root "$here/$2"; else import -frame -window "$1" "$here/$2"; fi
}
