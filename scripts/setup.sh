#!/usr/bin/env bash
# Installs every Debian package the program, its tests and its benchmarks need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # DejaVu Sans is the default desktop font the windows are laid out for: without it the
  # fonts the other packages bring in give a taller default font, which cuts small captions.
  fonts-liberation2 fonts-dejavu-core libasound2-dev
  xvfb x11-utils xdg-utils imagemagick libxcb1-dev xdotool
  libreoffice-calc libreoffice-dev
  cups poppler-utils
  strace libxxhash-dev
  # systemd writes /etc/machine-id, by which a lock note tells this computer from another;
  # without it a lock that an ended process of this computer left is never taken over.
  systemd
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  # Through env: sudo does not pass the caller's environment on.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
