# Installs the Debian packages that building, running and testing need, when
# any is missing. Sourced by scripts/run and scripts/test.
VANTORA_PACKAGES="cmake g++ ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libsodium-dev libsqlite3-dev libpq-dev libxlsxwriter-dev zlib1g-dev libcairo2-dev qt6-l10n-tools qt6-tools-dev qt6-translations-l10n fonts-dejavu-core poppler-utils unzip dbus"

vantora_install_deps() {
    local missing=()
    for pkg in $VANTORA_PACKAGES; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
