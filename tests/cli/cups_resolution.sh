#!/bin/sh
# Every report, a label sheet and the payment forms look the same on paper whatever the printer's
# resolution: each is printed through cups-pdf queues set to 300, 600, 1,200 and 2,400 dpi (a
# private cupsd) and into a PDF file by the PDF printer; the pages and the places of the texts
# must agree within 1 mm. The queue's own resolution is what the environment takes from it, and
# a queue named by the environments is not reported missing. The demo's results log, printed on
# the default queue, has a sheet per log page, as in its PDF file. Skipped with a message where
# CUPS cannot run.
set -eu
cli=$1
demo=$2
here=$(dirname "$0")
skip() { echo "cups_resolution: SKIPPED: $*"; exit 77; }
fail() { echo "cups_resolution: $*" >&2; [ -f "$T/log/error_log" ] && tail -5 "$T/log/error_log" >&2; exit 1; }
command -v pdftotext >/dev/null || skip "pdftotext is missing (poppler-utils)"
command -v python3 >/dev/null || skip "python3 is missing"

T=$(mktemp -d -t olbrax-cupsres-XXXXXX)
. "$here/cups_server.sh"
cups_start
HOME="$T/home"
mkdir -p "$HOME" "$T/ref"
export HOME QT_QPA_PLATFORM=offscreen OLBRAX_PDF_DIR="$T/pdf"
unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR || true

"$cli" new-archive --yes >/dev/null 2>&1 || fail "new-archive"
"$cli" import "$demo"/*.txt >/dev/null 2>&1 || fail "import"
for club in "OK Ravinen\nSkogsvägen 1\n10000 Mossen" "IFK Mossen\nBox 12\n12345 Mossen" "SK Tallen\nTallvägen 3\n23456 Tallby"; do
  "$cli" labels add "$club" >/dev/null 2>&1 || fail "labels add"
done
"$cli" giro plusgiro add --payee "OK Ravinen" --letter A --giro 12345-5 --amount 150 >/dev/null 2>&1 || fail "plusgiro add"
"$cli" giro postgiro add --payee "IFK Mossen" --letter B --giro 18 --amount 1234 --reference 4711 >/dev/null 2>&1 ||
  fail "postgiro add"
"$cli" giro bankgiro add --payee "SK Tallen" --amount 90 >/dev/null 2>&1 || fail "bankgiro add"

jobs="controls courses class-descriptions code-course-class routes-data routes-summary routes-form class-list labels fanfold plusgiro postgiro bankgiro"
# print_job KIND [--out FILE]
print_job() {
  kind=$1
  shift
  case $kind in
    labels) "$cli" labels print "$@" ;;
    fanfold) "$cli" labels print --env 4 "$@" ;;  # "Löpande 2x12 I", on fan-fold paper
    plusgiro | postgiro | bankgiro) "$cli" giro "$kind" print --env 10 "$@" ;;
    class-descriptions) "$cli" report class-descriptions --stage 1 "$@" ;;
    *) "$cli" report "$kind" "$@" ;;
  esac
}

# fan_fold FILE: the pages are the 8.5 x 12 inches (612 x 864 points) of fan-fold paper, within 1.5 mm
# (CUPS passes a custom size in whole millimetres), not A4.
fan_fold() {
  pdfinfo "$1" | awk '/^Page size:/ { w = $3 - 612; h = $5 - 864; ok = w * w <= 16 && h * h <= 16 } END { exit !ok }'
}

for kind in $jobs; do
  print_job "$kind" --out "$T/ref/$kind.pdf" >/dev/null 2>"$T/err" || fail "$kind to the PDF printer: $(cat "$T/err")"
done
fan_fold "$T/ref/fanfold.pdf" || fail "fan-fold labels: $(pdfinfo "$T/ref/fanfold.pdf" | grep "Page size")"

# Every job goes to each queue while the queues before it still print.
queues="olbrax300 olbrax600 olbrax1200 olbrax2400"
for q in $queues; do
  dpi=${q#olbrax}
  cups_queue "$q" "$dpi"
  for env in "print 1" "label 1" "label 4" "label 10"; do
    # shellcheck disable=SC2086
    "$cli" config set $env printer="$q" >/dev/null 2>&1 || fail "config set $env printer=$q"
  done
  "$cli" config print 1 >"$T/said" 2>"$T/err" || fail "config print 1"
  grep -q "dpi: $dpi\$" "$T/said" || fail "$q: the environment did not take the queue's resolution: $(grep dpi "$T/said")"
  for kind in $jobs; do
    print_job "$kind" >/dev/null 2>"$T/err" || fail "$kind on $q: $(cat "$T/err")"
    ! grep -q "finns inte" "$T/err" || fail "$kind on $q: $(grep "finns inte" "$T/err")"
  done
done
# The results log on the default printer: every page of the log on one sheet, as in its file.
lpadmin -d olbrax1200 2>/dev/null || fail "lpadmin -d olbrax1200"
HOME="$T/logs"
mkdir -p "$HOME"
"$cli" new-archive --yes >/dev/null 2>&1 || fail "new-archive for the logs"
"$cli" import "$demo"/*.txt --results-log "$T/ref/resultatlogg.pdf" --print >/dev/null 2>"$T/err" ||
  fail "import --print: $(cat "$T/err")"
pages=$(pdfinfo "$T/ref/resultatlogg.pdf" | awk '/^Pages:/ { print $2 }')
[ "$(pdftotext "$T/ref/resultatlogg.pdf" - | grep -c "Logg dag:")" = "$pages" ] ||
  fail "the results log's pages are not its sheets"

for q in $queues; do
  n=$(echo $jobs | wc -w)
  [ "$q" != olbrax1200 ] || n=$((n + 3))  # and the import log before and after the results, and the results log
  cups_wait "$q" $n
  set -- $(cups_files "$q")
  for kind in $jobs; do
    [ "$kind" != fanfold ] || fan_fold "$1" || fail "fan-fold labels on $q: $(pdfinfo "$1" | grep "Page size")"
    python3 "$here/pdf_layout.py" same "$T/ref/$kind.pdf" "$1" >"$T/diff" ||
      fail "$kind at ${q#olbrax} dpi differs from the PDF printer's: $(cat "$T/diff")"
    shift
  done
done
python3 "$here/pdf_layout.py" same "$T/ref/resultatlogg.pdf" "$(ls "$T"/out/olbrax1200/*resultatlogg*.pdf)" >"$T/diff" ||
  fail "the results log on the printer differs from its file: $(cat "$T/diff")"
echo "cups_resolution: ok"
