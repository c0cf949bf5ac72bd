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

# Installs those of the given package lists that are not installed yet, as root or through sudo.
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
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

rimok_build() {
    cmake -S "$RIMOK_ROOT" -B "$RIMOK_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$RIMOK_BUILD" --parallel
}
