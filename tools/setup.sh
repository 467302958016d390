#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Orvane
# need. Installs only what is missing; needs root (or sudo) for that.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qtbase5-dev qttools5-dev qttools5-dev-tools qtconnectivity5-dev libqt5svg5-dev
    libkdsoap-dev libhidapi-dev libudev-dev libgif-dev zlib1g-dev umockdev libumockdev-dev
    xvfb xauth xdotool imagemagick
    fonts-noto-cjk fonts-liberation2 fonts-noto-color-emoji qttranslations5-l10n
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
