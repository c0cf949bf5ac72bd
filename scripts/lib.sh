# SPDX-License-Identifier: MIT
# Shared by the scripts: installing what is missing, configuring and building.

RIMOK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RIMOK_BUILD=${RIMOK_BUILD:-$RIMOK_ROOT/build}

# The packages listed in scripts/packages/NAME.txt (comments and blank lines left out).
rimok_packages() {
    local name
    for name in "$@"; do
        sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$RIMOK_ROOT/scripts/packages/$name.txt"
    done
}

# Installs those of the given package lists that are not installed yet, as root or through sudo. It
# says in one line what it installs; apt-get's own output goes to a log that is shown only when it
# fails.
rimok_install() {
    local missing=() pkg
    for pkg in $(rimok_packages "$@"); do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "rimok: need root or sudo to install: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    echo "rimok: installing with apt-get: ${missing[*]}"
    local log
    log=$(mktemp "${TMPDIR:-/tmp}/rimok-apt.XXXXXX")
    # env inside sudo: sudo would drop DEBIAN_FRONTEND from the environment it was given.
    if ! { "${sudo[@]}" apt-get update -q &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    } >"$log" 2>&1 </dev/null; then
        cat "$log" >&2
        echo "rimok: apt-get failed; its output is above and in $log" >&2
        return 1
    fi
    rm -f "$log"
}

rimok_build() {
    cmake -S "$RIMOK_ROOT" -B "$RIMOK_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$RIMOK_BUILD" --parallel
}
