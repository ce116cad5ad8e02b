#!/bin/sh
# Every command that writes a file, onto a small file system that fills up (a tmpfs mounted for
# the test; skipped where the sandbox cannot mount one): it either writes the whole file and
# exits 0, or exits 1 saying the disk is full, leaving an earlier file of the name as it was and
# no cut file beside it. With no room at all, every one of them fails that way.
set -u
cli=$1
demo=$2
HOME=$(mktemp -d)
export HOME QT_QPA_PLATFORM=offscreen OLBRAX_PDF_DIR="$HOME/pdf"
unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR || true
disk="$HOME/disk"
mkdir "$disk"
cleanup() {
  umount "$disk" 2>/dev/null
  rm -rf "$HOME"
}
trap cleanup EXIT
fail() { echo "full_disk: $*" >&2; exit 1; }
if ! mount -t tmpfs -o size=4m tmpfs "$disk" 2>/dev/null; then
  echo "full_disk: skipped, no tmpfs can be mounted here"
  exit 77
fi
data="$HOME/data"
mkdir "$data"
run() { "$cli" --datadir "$data" --competition 1 "$@" >"$HOME/out" 2>"$HOME/err"; }
"$cli" --datadir "$data" new-archive --yes >/dev/null 2>&1 || fail "new-archive"
"$cli" --datadir "$data" import "$demo"/*.txt >/dev/null 2>&1 || fail "import"
run labels add 'OK Ravinen\nSkogsvägen 1' || fail "labels add"
run giro postgiro add --payee Klubben --letter A --giro 18 --amount 1234 || fail "giro add"

# Fills the disk so that `free` bytes are left (tmpfs counts whole pages).
fill() {
  rm -f "$disk/fyllnad"
  avail=$(df -B1 --output=avail "$disk" | tail -1)
  size=$((avail - $1))
  [ "$size" -gt 0 ] && head -c "$size" /dev/zero >"$disk/fyllnad" 2>/dev/null
  true
}
# try NAME TARGET VALIDATOR ARGS...: runs the command writing TARGET (which holds an earlier file)
# on the filled disk.
try() {
  name=$1 target=$2 valid=$3
  shift 3
  if run "$@"; then
    $valid "$target" || fail "$name ($free bytes free): exit 0 but the file is not whole"
  else
    rc=$?
    [ "$rc" = 1 ] || fail "$name ($free bytes free): exit $rc"
    grep -q "skivan är full" "$HOME/err" || { cat "$HOME/err" >&2; fail "$name ($free bytes free): the reason is not said"; }
    [ "$(cat "$target")" = "den tidigare filen" ] || fail "$name ($free bytes free): the earlier file is not kept"
    failed=$((failed + 1))
  fi
  ls "$disk" | grep -q "olbrax-tmp" && fail "$name ($free bytes free): a temporary file is left"
  true
}
pdf() { pdfinfo "$1" >/dev/null 2>&1; }
xml() { xmllint --noout "$1" 2>/dev/null; }
exchange() { tail -c 2 "$1" | od -c | grep -q '\\r  \\n'; }
picture() { [ "$(head -c 2 "$1")" = "BM" ]; }

commands=0
targets="banor.pdf logg.pdf res.pdf etiketter.pdf giro.pdf test.pdf deltagare.ol start.xml A.bmp"
for free in 0 4096 16384 65536; do
  rm -f "$disk"/*
  for t in $targets; do printf 'den tidigare filen' >"$disk/$t"; done
  fill $free
  failed=0
  try report "$disk/banor.pdf" pdf report courses --out "$disk/banor.pdf"
  try log "$disk/logg.pdf" pdf import "$demo/distrikt.txt" --log "$disk/logg.pdf"
  try results-log "$disk/res.pdf" pdf import "$demo/resultat.txt" --results-log "$disk/res.pdf"
  try labels "$disk/etiketter.pdf" pdf labels print --out "$disk/etiketter.pdf"
  try giro "$disk/giro.pdf" pdf giro postgiro print --env 10 --out "$disk/giro.pdf"
  try testpage "$disk/test.pdf" pdf testpage --out "$disk/test.pdf"
  try export "$disk/deltagare.ol" exchange export entrants --out "$disk/deltagare.ol"
  try export-iof "$disk/start.xml" xml export-iof startlist --out "$disk/start.xml"
  try course-image "$disk/A.bmp" picture course-image A --out "$disk/A.bmp"
  [ "$free" != 0 ] || [ "$failed" = 9 ] || fail "with no room, $failed of 9 commands failed"
  commands=$((commands + failed))
done

# A backup onto the full disk: the copy made before stays whole.
rm -rf "$disk"/*
run backup "$disk/kopia" || fail "the first backup"
fill 0
run labels add 'OK Nya' || fail "labels add"
if run backup "$disk/kopia"; then fail "a backup onto a full disk succeeded"; fi
grep -q "skivan är full" "$HOME/err" || fail "backup: the reason is not said"
"$cli" check "$disk/kopia" >/dev/null 2>&1 || fail "the earlier backup no longer passes the check"
"$cli" --datadir "$disk/kopia" labels list 2>/dev/null | grep -q "OK Nya" && fail "the earlier backup changed"

# The configuration file on a full disk: said, and the file stays whole.
rm -f "$disk"/fyllnad
rm -rf "$disk/kopia"
export XDG_CONFIG_HOME="$disk/config"
run config >/dev/null || fail "config"
cp "$disk/config/OlbraxW32/OlbraxW32.P32" "$HOME/config.before"
fill 0
if run config set print 3 name="Fullt"; then fail "config set onto a full disk succeeded"; fi
grep -q "skivan är full" "$HOME/err" || fail "config set: the reason is not said"
cmp -s "$disk/config/OlbraxW32/OlbraxW32.P32" "$HOME/config.before" || fail "config set: the file changed"
echo "full_disk: ok ($commands failures checked)"
