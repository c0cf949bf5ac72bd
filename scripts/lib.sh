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

# The source tree as it would be committed (the tracked files and the new ones git does not ignore),
# copied into the folder $1, which is made.
rimok_source_copy() (
    local dest=$1 file
    # The same modes whatever the caller's umask: the folders and files go into the source package.
    umask 022
    mkdir -p "$dest"
    git -C "$RIMOK_ROOT" rev-parse --git-dir >/dev/null 2>&1 || { echo "rimok: $RIMOK_ROOT is no git checkout" >&2; return 1; }
    while IFS= read -r -d '' file; do
        # A tracked file deleted in the working tree is not part of it.
        [ -e "$RIMOK_ROOT/$file" ] || [ -L "$RIMOK_ROOT/$file" ] || continue
        mkdir -p "$dest/$(dirname "$file")"
        cp -P "$RIMOK_ROOT/$file" "$dest/$file"
    done < <(git -C "$RIMOK_ROOT" ls-files -z --cached --others --exclude-standard)
)

# Builds the source package and the binary packages from debian/ as Debian builds them, with
# dpkg-buildpackage in $1/rimok-VERSION (made afresh); the results land in $1, the log in $1/build.log.
# DEB_BUILD_OPTIONS as the caller sets it; nocheck also selects the build profile of that name, which
# leaves out what only the tests need.
rimok_build_package() {
    local folder=$1 version profiles=()
    version=$(dpkg-parsechangelog -l "$RIMOK_ROOT/debian/changelog" -S Version)
    case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) profiles=(-Pnocheck) ;; esac
    rm -rf "$folder"
    rimok_source_copy "$folder/rimok-$version"
    if ! (cd "$folder/rimok-$version" && dpkg-buildpackage -us -uc "${profiles[@]}") >"$folder/build.log" 2>&1; then
        tail -n 40 "$folder/build.log" >&2
        echo "rimok: dpkg-buildpackage failed in $folder/rimok-$version; its log is $folder/build.log" >&2
        return 1
    fi
}
