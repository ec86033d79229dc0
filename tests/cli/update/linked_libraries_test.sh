#!/bin/sh
# tessalune-update is a command line: neither it nor anything it loads may bring in the GUI
# libraries. Lists every shared library the executable loads (ldd resolves the whole tree) and
# fails on Qt6Widgets or Qt6Gui.
#   linked_libraries_test.sh EXECUTABLE
set -eu
exe=${1:?usage: linked_libraries_test.sh EXECUTABLE}
libraries=$(ldd "$exe")
echo "$libraries" | grep -q 'libQt6Core' || { echo "ldd listed no Qt libraries at all" >&2; exit 1; }
if echo "$libraries" | grep -E 'libQt6(Widgets|Gui)'; then
    echo "$exe loads Qt GUI libraries" >&2
    exit 1
fi
echo "no Qt6Widgets, no Qt6Gui"
