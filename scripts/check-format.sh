#!/usr/bin/env bash
# Fails when clang-format (with the repository's .clang-format) would change
# any C or C++ file of the plugin, the stand-in platform or the tests; names
# each such file. Installs clang-format when it is missing (Debian, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-packages.sh
install_packages check-format clang-format

mapfile -t files < <(git ls-files 'src/*' 'include/*' 'platform/*' 'tests/*' | grep -E '\.(c|cc|cpp|h|hpp)$')
# One clang-format per file, several at a time: a file it would change prints its name.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
    xargs -0 -P "$(nproc)" -I{} sh -c 'clang-format --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} | sort)
if ((${#unformatted[@]})); then
    echo "check-format: clang-format would change ${#unformatted[@]} file(s); run clang-format -i on them:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files as clang-format writes them"
