#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# Usage: scripts/deps.sh run|test
set -euo pipefail

packages=(build-essential cmake pkg-config qt6-base-dev libzip-dev libdeflate-dev zlib1g-dev libssl-dev libgl-dev
          qt6-image-formats-plugins fonts-dejavu-core xdg-utils shared-mime-info)
if [ "${1:-run}" = test ]; then
  packages+=(libgtest-dev libgmock-dev xvfb xauth x11-utils openbox xdotool libxcb1-dev clang libclang-rt-14-dev
             sharutils uudeview macutils python3-yenc python3-sabyenc unzip zip 7zip libarchive-tools)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
