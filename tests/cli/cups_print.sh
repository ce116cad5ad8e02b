#!/bin/sh
# Printing without --out goes to the CUPS queue of the current print environment: a private
# cupsd with cups-pdf queues receives olbrax-cli's report and test page, and cups-pdf writes
# them as PDF files. A queue whose sheets have an unprintable edge gets every line of a report
# inside it. Needs root (cupsd and the cups-pdf backend run as root); skipped with a
# message otherwise.
set -eu
cli=$1
demo=$2
here=$(dirname "$0")
skip() { echo "cups_print: SKIPPED: $*"; exit 77; }
fail() { echo "cups_print: $*" >&2; [ -f "$T/log/error_log" ] && tail -20 "$T/log/error_log" >&2; exit 1; }

T=$(mktemp -d -t olbrax-cups-XXXXXX)
. "$here/cups_server.sh"
cups_start
queue="olbraxtest$$"
cups_queue "$queue"
HOME="$T/home"
mkdir -p "$HOME"
export HOME QT_QPA_PLATFORM=offscreen OLBRAX_PDF_DIR="$T/pdf"
unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR || true

"$cli" new-archive --yes >/dev/null 2>&1 || fail "new-archive"
"$cli" import "$demo"/*.txt >/dev/null 2>&1 || fail "import"
# The queue becomes the printer of print environment 1, the current one.
"$cli" config set print 1 printer="$queue" >/dev/null 2>&1 || fail "config set print 1 printer=$queue"
"$cli" config 2>/dev/null | grep -q "skrivare $queue" || fail "the environment's printer is not $queue"

"$cli" report controls > "$T/stdout" 2>/dev/null || fail "report controls"
grep -q "utskrivet p. $queue" "$T/stdout" || fail "report controls: not printed on $queue"
"$cli" testpage >/dev/null 2>&1 || fail "testpage"
cups_wait "$queue" 2
for f in "$T/out/$queue"/*kontroller*.pdf "$T/out/$queue"/*testsida*.pdf; do
  [ -f "$f" ] || fail "no job file for $f"
  head -c 5 "$f" | grep -q "%PDF-" || fail "$f is not a PDF"
  [ "$(stat -c %s "$f")" -gt 10000 ] || fail "$f is nearly empty"
done

# A printer that does not print the outer 6 mm (17 points) of an A4 sheet, as its PPD says. The
# default print environment has no bottom margin; the page is the printable area (its origin at
# the area's top left corner, as the label sheets' geometry counts on), so the footer's last line
# still ends above the unprintable edge.
command -v pdftotext >/dev/null || skip "pdftotext is missing (poppler-utils)"
sed 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "17 17 578 825"|; s|^\*HWMargins: .*|*HWMargins: 17 17 17 17|' \
  "$CUPS_PPD" > "$T/edged.ppd"
cups_queue olbraxedge 600 "$T/edged.ppd"
# Pages as they are, not shrunk to the printable area: what the edge would cut stays visible.
lpadmin -p olbraxedge -o print-scaling-default=none 2>/dev/null || fail "lpadmin print-scaling"
"$cli" config set print 1 printer=olbraxedge >/dev/null 2>&1 || fail "config set print 1 printer=olbraxedge"
for kind in controls code-course-class; do
  "$cli" report "$kind" >/dev/null 2>&1 || fail "report $kind on olbraxedge"
done
cups_wait olbraxedge 2
for f in $(cups_files olbraxedge); do
  python3 "$here/pdf_layout.py" inside "$f" 17 17 17 17 >"$T/diff" || fail "lines outside the printable area: $(cat "$T/diff")"
done
echo "cups_print: ok"
