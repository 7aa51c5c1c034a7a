#!/usr/bin/env bash
# Starts a private cupsd for the tests: its own ServerRoot and spool in a new
# temporary directory, listening only on a Unix socket there, no browsing and
# no web interface. Writes the socket's path to BUILD_DIR/cups-server and the
# daemon's pid to BUILD_DIR/cups-pid (stop.sh stops it by that pid).
#   start.sh BUILD_DIR
set -euo pipefail
build="$1"
"$(dirname "$0")/stop.sh" "$build"

# A short path: a Unix socket's name has room for about 100 bytes.
R=$(mktemp -d /tmp/zvx-cups.XXXXXX)
chmod 755 "$R"
mkdir -p "$R"/root "$R"/spool "$R"/tmp "$R"/cache "$R"/state "$R"/log
# cupsd runs its backends as lp.
chgrp -R lp "$R"
chmod 1777 "$R"/tmp
chmod 770 "$R"/spool "$R"/cache "$R"/state
chmod 775 "$R"/log
cat > "$R"/root/cups-files.conf <<CONF
ServerRoot $R/root
RequestRoot $R/spool
TempDir $R/tmp
CacheDir $R/cache
StateDir $R/state
AccessLog $R/log/access_log
ErrorLog $R/log/error_log
PageLog $R/log/page_log
Sandboxing Relaxed
User lp
Group lp
CONF
cat > "$R"/root/cupsd.conf <<CONF
Listen $R/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
/usr/sbin/cupsd -f -c "$R"/root/cupsd.conf -s "$R"/root/cups-files.conf \
  </dev/null >"$R"/log/stdout 2>&1 &
echo $! > "$build/cups-pid"
echo "$R" > "$build/cups-dir"
echo "$R/cups.sock" > "$build/cups-server"
for _ in $(seq 100); do
  if [ -S "$R/cups.sock" ] && CUPS_SERVER="$R/cups.sock" lpstat -r >/dev/null 2>&1; then exit 0; fi
  kill -0 "$(cat "$build/cups-pid")" 2>/dev/null || break
  sleep 0.1
done
echo "cupsd did not start; its log:" >&2
cat "$R"/log/* >&2 || true
exit 1
