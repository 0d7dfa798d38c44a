#!/usr/bin/env bash
# Installs the Debian packages the build and the application need (cups-client: "lp", through which
# the application prints to a printer), only when some are missing.
set -euo pipefail

packages=(
    g++ lld cmake ninja-build ccache python3
    qt6-base-dev qt6-svg-dev qt6-translations-l10n qcoro-qt6-dev libsimdjson-dev qtkeychain-qt6-dev qt6-httpserver-dev
    fonts-material-design-icons-iconfont
    libbenchmark-dev libsqlite3-dev poppler-utils
    xvfb xauth
    cups-client
    dbus gnome-keyring
    clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
