# The real device stacks of a test run, sourced by scripts/test.sh (run as root): a PC/SC
# daemon with a virtual reader, and a print server with a queue that keeps what it prints.
# Each runs in a network namespace of its own, so that the ports they use are on that
# namespace's loopback only and never meet another run's or the machine's; their sockets and
# files are in folders of their own under /tmp. The tests find them by the variables exported
# here.

pcsc_work=
pcsc_pid=
cups_work=
cups_pid=
printer_pid=

# Kills a process this script started and waits for it.
stop_started() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
stop_devices() {
  stop_started "$printer_pid"
  stop_started "$cups_pid"
  stop_started "$pcsc_pid"
  [ -z "$pcsc_work" ] || rm -rf "$pcsc_work"
  [ -z "$cups_work" ] || rm -rf "$cups_work"
}

# Waits up to 10 s for a daemon's socket to appear.
wait_for_socket() {
  local tries=100
  while [ ! -S "$1" ] && ((tries--)); do sleep 0.1; done
  [ -S "$1" ] || { echo "$2 did not start; its log: $3" >&2; cat "$3" >&2; return 1; }
}

# pcscd with the virtual reader vpcd alone. pcscd's socket is always /run/pcscd/pcscd.comm: it
# runs in a mount namespace where that folder is this run's, and the programs reach it by
# PCSCLITE_CSOCK_NAME. $ZUR_TEST_PCSC_CARD puts a card on the reader while it runs
# (tests/devices/contactless_card.py, in the reader's network namespace).
start_pcscd() {
  pcsc_work=$(mktemp -d /tmp/zur-pcsc.XXXXXX)
  mkdir -p "$pcsc_work/run" "$pcsc_work/readers" /run/pcscd
  local port=35963
  printf '%s\n' 'FRIENDLYNAME "Virtual PCD"' "DEVICENAME /dev/null:$port" \
    'LIBPATH /usr/lib/pcsc/drivers/serial/libifdvpcd.so' "CHANNELID $port" > "$pcsc_work/readers/vpcd"
  unshare --mount --net --propagation private sh -c \
    'ip link set lo up && mount --bind "$1/run" /run/pcscd && exec pcscd --foreground --config "$1/readers"' \
    sh "$pcsc_work" > "$pcsc_work/pcscd.log" 2>&1 &
  pcsc_pid=$!
  wait_for_socket "$pcsc_work/run/pcscd.comm" pcscd "$pcsc_work/pcscd.log"
  printf '#!/bin/sh\nexec nsenter --net=/proc/%s/ns/net /usr/bin/python3 %s --port %s "$@"\n' \
    "$pcsc_pid" "$root/tests/devices/contactless_card.py" "$port" > "$pcsc_work/card"
  chmod 755 "$pcsc_work/card"
  export PCSCLITE_CSOCK_NAME=$pcsc_work/run/pcscd.comm ZUR_TEST_PCSC_CARD=$pcsc_work/card
}

# CUPS on a socket of its own with one raw queue, zur-test, whose device is a listener in the
# server's network namespace (as a receipt printer on the network is) that keeps each job
# whole as a file in $ZUR_TEST_CUPS_JOBS. The queue is not the server's default (a test that
# prints names it) unless ZUR_TEST_DEFAULT_PRINTER is set, which runs the suite as on a desk PC
# whose CUPS has a default printer. The programs of the run see this server alone
# (CUPS_SERVER), whatever printers the machine has.
start_cups() {
  cups_work=$(mktemp -d /tmp/zur-cups.XXXXXX)
  chmod 755 "$cups_work" # the filters and the backend run as lp
  mkdir -p "$cups_work"/{conf,cache,state,log,jobs}
  mkdir -m 1777 "$cups_work/spool" "$cups_work/tmp"
  cat > "$cups_work/conf/cupsd.conf" <<EOF
Listen $cups_work/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat > "$cups_work/conf/cups-files.conf" <<EOF
ServerRoot $cups_work/conf
RequestRoot $cups_work/spool
CacheDir $cups_work/cache
StateDir $cups_work/state
TempDir $cups_work/tmp
AccessLog $cups_work/log/access_log
ErrorLog $cups_work/log/error_log
PageLog $cups_work/log/page_log
Printcap $cups_work/printcap
SystemGroup root
EOF
  unshare --net sh -c 'ip link set lo up && exec cupsd -f -c "$1/conf/cupsd.conf" -s "$1/conf/cups-files.conf"' \
    sh "$cups_work" > "$cups_work/log/cupsd.out" 2>&1 &
  cups_pid=$!
  wait_for_socket "$cups_work/cups.sock" cupsd "$cups_work/log/cupsd.out"
  # A job is written under a name of its own and takes its .pdf name when it is whole.
  local jobs=$cups_work/jobs
  nsenter --net=/proc/$cups_pid/ns/net socat TCP-LISTEN:9100,bind=127.0.0.1,reuseaddr,fork \
    SYSTEM:"cat > $jobs/job-\$\$.tmp && mv $jobs/job-\$\$.tmp $jobs/job-\$\$.pdf" &
  printer_pid=$!
  export CUPS_SERVER=$cups_work/cups.sock
  lpadmin -p zur-test -v socket://127.0.0.1:9100 -m raw -E 2>/dev/null
  [ -z "${ZUR_TEST_DEFAULT_PRINTER:-}" ] || lpadmin -d zur-test
  export ZUR_TEST_CUPS_PRINTER=zur-test ZUR_TEST_CUPS_JOBS=$jobs
}
