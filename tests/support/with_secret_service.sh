#!/bin/sh
# Runs a test on its own session bus with an unlocked Secret Service in a throw-away home, the way
# the keychain works on a desktop. The keyring daemon ends with the bus.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home" \
    dbus-run-session -- sh -c 'printf "velto-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "$@"' sh "$@"
