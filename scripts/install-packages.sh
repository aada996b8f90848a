# Sourced by the set-up scripts: installs the Debian packages of the list that
# are missing (with apt-get, as root); without root it names them and fails.
#
#   install_packages NAME PACKAGE...   NAME starts the script's lines

install_packages() {
    local name="$1"
    shift
    # One query for all of them: the installed ones are listed with their status.
    local installed missing=() p
    installed="$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null | grep " install ok installed$" || true)"
    for p in "$@"; do
        grep -q "^$p " <<<"$installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "$name: installing ${missing[*]}"
        if [[ $(id -u) -ne 0 ]]; then
            echo "$name: these packages are missing and installing them needs root: ${missing[*]}" >&2
            exit 1
        fi
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
}
