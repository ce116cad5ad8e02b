# Sourced by the tests that print on CUPS: a private cupsd on a socket of its own, with cups-pdf
# queues that write every job as a PDF file into a folder per queue. The caller defines skip()
# (exit 77 with a reason) and fail(); T is the test's folder and CUPS_SERVER points at the socket.
#
#   cups_start                  checks what is needed (root, cupsd, lpadmin, cups-pdf) and starts it
#   cups_queue NAME [DPI [PPD]] a cups-pdf queue (with its PPD, or another) whose default resolution
#                               is DPI; jobs in $T/out/NAME, each file named after the job's title
#                               and id: TITLE-job_ID.pdf
#   cups_wait NAME N            waits until the queue is empty and N files have been written
#   cups_files NAME             the queue's files in the order they were printed
#
# The cupsd and the queues' settings go when the shell exits.

cups_start() {
  [ "$(id -u)" = 0 ] || skip "not root: cupsd and the cups-pdf backend need root"
  command -v cupsd >/dev/null || skip "cupsd is not installed (scripts/install-deps installs cups)"
  command -v lpadmin >/dev/null || skip "lpadmin is not installed"
  [ -x /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is not installed (printer-driver-cups-pdf)"
  CUPS_PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  [ -f "$CUPS_PPD" ] || skip "the cups-pdf PPD is missing"
  [ -w /etc/cups ] || skip "/etc/cups is not writable for the cups-pdf queues' settings"
  CUPS_QUEUES=""
  trap cups_stop EXIT
  mkdir -p "$T/root/ppd" "$T/spool" "$T/cache" "$T/state" "$T/log" "$T/tmp" "$T/out"
  chmod 755 "$T" "$T/root"
  chmod 1777 "$T/tmp"  # the filters run as lp
  cat > "$T/root/cupsd.conf" <<CONF
Listen $T/cups.sock
LogLevel warn
Browsing Off
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
  cat > "$T/root/cups-files.conf" <<CONF
ServerRoot $T/root
RequestRoot $T/spool
CacheDir $T/cache
StateDir $T/state
TempDir $T/tmp
AccessLog $T/log/access_log
ErrorLog $T/log/error_log
PageLog $T/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
CONF
  CUPS_SERVER="$T/cups.sock"
  export CUPS_SERVER
  cupsd -f -c "$T/root/cupsd.conf" -s "$T/root/cups-files.conf" >"$T/log/stdout" 2>&1 &
  echo $! > "$T/cupsd.pid"
  i=0
  until [ -S "$T/cups.sock" ] && lpstat -r >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -le 50 ] || skip "cupsd did not start: $(cat "$T/log/stdout" "$T/log/error_log" 2>/dev/null | tail -3)"
    sleep 0.2
  done
}

cups_queue() {
  mkdir -p "$T/out/$1"
  chmod 777 "$T/out/$1"
  # cups-pdf reads the settings of a queue named in its device URI from this file.
  printf 'Out %s\nAnonDirName %s\nLabel 2\n' "$T/out/$1" "$T/out/$1" > "/etc/cups/cups-pdf-$1.conf"
  CUPS_QUEUES="$CUPS_QUEUES $1"
  # The job reaches cups-pdf as PostScript; made by cairo it keeps the texts' letters, so that
  # pdftotext reads the PDF cups-pdf writes (ghostscript's PostScript loses them).
  lpadmin -p "$1" -E -v "cups-pdf:/$1" -P "${3:-$CUPS_PPD}" -o pdftops-renderer-default=pdftocairo 2>/dev/null ||
    fail "lpadmin $1"
  if [ -n "${2:-}" ]; then lpadmin -p "$1" -o "Resolution=${2}dpi" 2>/dev/null || fail "lpadmin $1 Resolution=${2}dpi"; fi
}

cups_wait() {
  i=0
  until [ -z "$(lpstat -o "$1" 2>/dev/null)" ] && [ "$(ls "$T/out/$1" | grep -c '\.pdf$')" -ge "$2" ]; do
    i=$((i + 1))
    [ $i -le 300 ] || fail "cups-pdf wrote $(ls "$T/out/$1" | grep -c '\.pdf$') of $2 files on $1"
    sleep 0.2
  done
}

cups_files() {
  ls "$T/out/$1" | sed -n 's/.*-job_\([0-9]*\)\.pdf$/\1 &/p' | sort -n | while read -r _ f; do echo "$T/out/$1/$f"; done
}

cups_stop() {
  # cupsd writes its cache while it ends: the folder goes only after the process has gone, so
  # that a test that passed does not fail in its clean-up.
  if [ -f "$T/cupsd.pid" ]; then
    pid=$(cat "$T/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do
      i=$((i + 1))
      sleep 0.1
    done
  fi
  for q in $CUPS_QUEUES; do rm -f "/etc/cups/cups-pdf-$q.conf"; done
  rm -rf "$T" 2>/dev/null || true
}
