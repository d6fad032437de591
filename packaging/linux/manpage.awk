# Turns `skyhop --help` into the manual page skyhop(6), so the page lists exactly the options the
# program knows. Run as: skyhop --help | awk -v version=1.0.0 -f manpage.awk > skyhop.6
function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    return text
}
NR == 1 {
    name = $0
    sub(/^[^:]*: */, "", name)
    print ".TH SKYHOP 6 \"\" \"skyhop " version "\" \"Games\""
    print ".SH NAME"
    print "skyhop \\- " roff(name)
    print ".SH SYNOPSIS"
    print ".B skyhop"
    print ".RI [ options ]"
    print ".SH DESCRIPTION"
    print "A small dinosaur flies a propeller plane through six endless side\\-scrolling maps."
    print "Hold the left mouse button (or a finger on a touch screen) down and the plane speeds"
    print "toward the pointer; let go and it cruises; click quickly behind the plane and it turns"
    print "around. Space, Enter or an arrow key starts the flight; Escape goes back (on the title,"
    print "it quits); F11 or Alt+Enter switches fullscreen."
    print ".PP"
    print "Without options the game opens a window; the options below are mostly for testing"
    print "and for making pictures of the game."
    print ".SH OPTIONS"
    next
}
/^  -/ {
    line = substr($0, 3)
    split(line, parts, /  +/)
    opt = parts[1]
    text = substr(line, length(opt) + 1)
    sub(/^ +/, "", text)
    n = split(opt, words, " ")
    printf ".TP\n\\fB%s\\fR", roff(words[1])
    for (i = 2; i <= n; ++i) printf " \\fI%s\\fR", roff(words[i])
    printf "\n%s\n", roff(text)
    next
}
/^          +[^ ]/ {
    text = $0
    sub(/^ +/, "", text)
    print roff(text)
    next
}
END {
    print ".SH EXIT STATUS"
    print "0 after a normal run, 1 when a headless run could not load its start scene or touch"
    print "script or write a requested screenshot, 2 for a bad option."
    print ".SH ENVIRONMENT"
    print ".TP"
    print ".B LANGUAGE\\fR, \\fBLC_ALL\\fR, \\fBLC_MESSAGES\\fR, \\fBLANG"
    print "The first one set chooses the language: Chinese for zh_CN and zh, English otherwise."
    print ".TP"
    print ".B XDG_DATA_HOME"
    print "The save file and caches live in \\fI$XDG_DATA_HOME/skyhop\\fR."
    print ".TP"
    print ".B SKYHOP_RENDERER"
    print "\\fBsoftware\\fR draws with SDL's software renderer instead of OpenGL ES."
    print ".SH FILES"
    print ".TP"
    print ".I ~/.local/share/skyhop/prefs.sqlite"
    print "The save file: the first launch, the collection and the rating prompt counter."
    print "Deleting the folder resets the game to a first launch."
    print ".TP"
    print ".I /usr/share/skyhop/"
    print "Scenes, pictures and sound recipes."
}
