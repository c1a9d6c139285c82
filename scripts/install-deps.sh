#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Packages that are already present are left alone, so a second run costs nothing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # the linker (CMakeLists.txt uses it where the compiler can)
  lld
  # GUI, event loop, sockets, timers
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  # embedded encrypted database
  libsqlcipher-dev
  # compression
  zlib1g-dev libbz2-dev
  # speech and video codecs
  libbcg729-dev libvpx-dev libyuv-dev
  # peer session (and its key exchange and sealing)
  libenet-dev libsodium-dev
  # sound devices
  libpulse-dev pulseaudio pulseaudio-utils
  # camera
  linux-libc-dev
  # remote desktop
  libx11-dev libxext-dev libxtst-dev libxi-dev
  # upgrade signatures
  libssl-dev
  # tests
  libgtest-dev libgmock-dev xvfb xauth tinyproxy dante-server
  # the window order under a window manager (the full-screen scenario's own X server)
  openbox x11-utils
  # the check of the setup's menu and desktop entries
  desktop-file-utils
  # the NAT tests' network namespaces, links and address translation (they run as root)
  iproute2 nftables
  # the sanitizer builds and the fuzz targets (clang, its sanitizer runtimes and libFuzzer)
  clang libclang-rt-14-dev
  # benchmarks
  libbenchmark-dev
  # fonts for the Chinese interface
  fonts-wqy-microhei
  # Qt's own texts (file dialogs, message boxes) in Chinese; the build copies two of them
  # into the program folder
  qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The proxy daemons are started by the tests themselves on loopback, never as services.
for svc in tinyproxy danted; do
  if command -v systemctl >/dev/null 2>&1; then $SUDO systemctl disable --now "$svc" >/dev/null 2>&1 || true; fi
done
