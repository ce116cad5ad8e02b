#!/bin/sh
# olbrax-cli report and course-image on the demo competition: every report writes a PDF, the
# course image a picture in the format its name asks for, and the failures exit 1 with a reason.
set -eu
cli=$1
demo=$2
HOME=$(mktemp -d)
export HOME QT_QPA_PLATFORM=offscreen OLBRAX_PDF_DIR="$HOME/pdf"
unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR || true
trap 'rm -rf "$HOME"' EXIT
fail() { echo "reports_cli: $*" >&2; exit 1; }

"$cli" new-archive --yes >/dev/null 2>&1 || fail "new-archive"
"$cli" import "$demo"/*.txt >"$HOME/import.log" 2>&1 || fail "import"
# The demo's own log is clean, so that a warning in a user's log means something.
! grep "ej funnen" "$HOME/import.log" || fail "the demo's import log has warnings"

for kind in controls courses code-course-class routes-data routes-summary routes-form class-list; do
  "$cli" report $kind --out "$HOME/$kind.pdf" >/dev/null 2>&1 || fail "report $kind"
  head -c 5 "$HOME/$kind.pdf" | grep -q "%PDF-" || fail "report $kind: no PDF"
done
# The class list is laid out by character positions: the sort key of the first class stands
# under the column title "sort" (within 1 mm), as it does only in a fixed-pitch font.
pdftotext -bbox -f 1 -l 1 "$HOME/class-list.pdf" "$HOME/cl.html"
python3 - "$HOME/cl.html" <<'PY' || fail "class-list: the columns do not stand under their titles"
import re, sys
words = [(float(x), float(y), t) for x, y, t in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>(.*?)</word>', open(sys.argv[1]).read())]
title = next(w for w in words if w[2] == "sort")
line = sorted((w for w in words if w[1] > title[1] + 1), key=lambda w: (round(w[1]), w[0]))
first = [w for w in line if round(w[1]) == round(line[0][1])]
sys.exit(0 if abs(first[2][0] - title[0]) < 72 / 25.4 else f"sort at {title[0]:.1f}, the key {first[2][2]} at {first[2][0]:.1f}")
PY
# The demo has two stages: the class descriptions need the stage.
if "$cli" report class-descriptions --out "$HOME/cd.pdf" >/dev/null 2>"$HOME/err"; then
  fail "class-descriptions without --stage"
else
  [ $? = 2 ] || fail "class-descriptions without --stage: not wrong usage"
fi
grep -q "stage 1..2" "$HOME/err" || fail "class-descriptions: no hint about --stage"
[ ! -e "$HOME/cd.pdf" ] || fail "class-descriptions without --stage wrote a file"
"$cli" report class-descriptions --stage 2 --only H21,D21 --out "$HOME/cd.pdf" >/dev/null 2>&1 || fail "class-descriptions --stage 2"
head -c 5 "$HOME/cd.pdf" | grep -q "%PDF-" || fail "class-descriptions: no PDF"

# A name that is not there prints nothing and says so.
if "$cli" report controls --only 31,XYZ --out "$HOME/x.pdf" >/dev/null 2>"$HOME/err"; then fail "--only with an unknown code"; fi
grep -q "finns inte: XYZ" "$HOME/err" || fail "--only: no message for the unknown code"
[ ! -e "$HOME/x.pdf" ] || fail "--only with an unknown code wrote a file"
if "$cli" report nonsense >/dev/null 2>&1; then fail "unknown report"; else [ $? = 2 ] || fail "unknown report: exit code"; fi

"$cli" course-image A --out "$HOME/a.jpg" >/dev/null 2>&1 || fail "course-image jpg"
head -c 3 "$HOME/a.jpg" | od -An -tx1 | grep -q "ff d8 ff" || fail "course-image: a.jpg is not JPEG"
"$cli" course-image a --out "$HOME/a.png" >/dev/null 2>&1 || fail "course-image png"
head -c 4 "$HOME/a.png" | grep -q "PNG" || fail "course-image: a.png is not PNG"
"$cli" course-image A --out "$HOME/a" >/dev/null 2>&1 || fail "course-image bmp"
head -c 2 "$HOME/a" | grep -q "BM" || fail "course-image: a is not BMP"
if "$cli" course-image NOSUCH --out "$HOME/n.png" >/dev/null 2>&1; then fail "course-image of a missing course"; fi
if "$cli" course-image A --out "$HOME/no/dir/a.png" >/dev/null 2>"$HOME/err"; then fail "course-image into a missing folder"; fi
grep -q "Kan ej spara bilden" "$HOME/err" || fail "course-image: no message for an unwritable file"
echo "reports_cli: ok"
