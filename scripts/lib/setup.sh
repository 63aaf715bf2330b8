# Shared by the scripts in scripts/: installs missing Debian packages, configures and
# builds. Source it; do not run it.

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Packages every build needs; the test and demo scripts add their own.
build_packages=(cmake ninja-build g++ pkg-config zlib1g-dev libdeflate-dev libsdl2-dev libfreetype-dev
                libgtest-dev libbenchmark-dev libpng-dev libpixman-1-dev libsdl2-ttf-dev)

# ensure_packages PKG...: installs those that dpkg does not know as installed, with
# apt-get, through sudo when not root.
ensure_packages() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local run=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            run=(sudo)
        else
            echo "error: packages ${missing[*]} are missing, and installing them needs root" >&2
            echo "       or sudo; install them with: apt-get install ${missing[*]}" >&2
            exit 1
        fi
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "error: apt-get not found; install these packages by hand: ${missing[*]}" >&2
        exit 1
    fi
    "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" ||
        { "${run[@]}" apt-get update -q && "${run[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -q "${missing[@]}"; } || {
        echo "error: could not install ${missing[*]}" >&2
        exit 1
    }
}

# configure_and_build DIR CMAKE-ARGS...: configures DIR with Ninja and builds everything.
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$project_root" -B "$dir" -G Ninja "$@" >/dev/null || exit 1
    cmake --build "$dir" || exit 1
}
