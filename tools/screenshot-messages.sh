#!/bin/bash
# Takes the pictures of four messages of the program, running on a virtual display (Xvfb)
# with the default font and style of a desktop without settings of its own and LibreOffice Calc
# as its spreadsheet program: docs/screenshots/incomplete-file.png (an item group whose file was
# cut short, as it opens), import-columns-left-out.png (an import from a sheet of 36 columns,
# before anything is imported) and message-shared-name.png (the start of a user of a share
# telling a posting cut short there that it did not complete, naming a file of the share whose
# name holds a line break, a sentence and a right-to-left override, shown as escapes) and
# message-host-file-none.png (the start of a user of a share whose host file is empty).
# Usage: tools/screenshot-messages.sh [build folder]   (needs Xvfb and x11-utils)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$repo/build}" && pwd)"
source "$repo/tools/virtualdisplay.sh"
run_picture_program messageshot
