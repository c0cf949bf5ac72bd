# SPDX-License-Identifier: MIT
# Sourced first by the desktop tests that need a session bus: re-runs the calling script inside a
# private one. The bus's services (dconf-service, xfconfd) take their store's folder and the runtime
# folder they flag changes in from the bus's environment, so both are made fresh before it starts.
if [ -z "${RIMOK_IN_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is not installed" >&2; exit 1; }
    XDG_CONFIG_HOME=$(mktemp -d /tmp/rimok-bus.XXXXXX)
    XDG_RUNTIME_DIR=$XDG_CONFIG_HOME/run
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export XDG_CONFIG_HOME XDG_RUNTIME_DIR
    RIMOK_IN_SESSION=1 dbus-run-session -- bash "$0" 2> >(grep -v -e 'Failed to set fd limit' -e 'Name org.xfce.Xfconf lost' >&2)
    status=$?
    # What the bus started for a desktop (kactivitymanagerd, kio workers, xfconfd) may outlive it; each
    # carries our fresh XDG_CONFIG_HOME, which names exactly the processes of this test.
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" != $$ ] || continue
        if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -Fx "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" >/dev/null; then
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    # A service may still be writing its store as the bus goes down.
    rm -rf "$XDG_CONFIG_HOME" 2>/dev/null || { sleep 1; rm -rf "$XDG_CONFIG_HOME"; }
    exit $status
fi
