#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [debug|release|asan] [--no-build | --target T...]
set -euo pipefail

preset="${1:-release}"
build=1
targets=()
[ "${2:-}" = "--no-build" ] && build=0
[ "${2:-}" = "--target" ] && targets=("${@:3}")

packages=(
    build-essential cmake ninja-build pkg-config git
    libglm-dev libbullet-dev libenet-dev nlohmann-json3-dev libopus-dev
    libsdl2-dev libimgui-dev libstb-dev libfontconfig-dev fonts-dejavu-core libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev libcli11-dev libspdlog-dev
    libgtest-dev libgmock-dev libbenchmark-dev libtinygltf-dev
    libgl-dev libgl1-mesa-dri xvfb xauth
    libhiredis-dev redis-server
    clang clang-format libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "$build" -eq 1 ] || exit 0
# Presets are read from the working folder, so the build runs from the repository's root.
cd "$(dirname "$0")/.."
# Configured once; later builds re-run CMake by themselves when a CMakeLists.txt changes.
[ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
