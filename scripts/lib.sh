# Shared by scripts/run and scripts/test: installs what is missing and builds.
# shellcheck shell=bash

raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

paquetes=(g++ cmake ninja-build pkg-config qt6-base-dev libsqlite3-dev libpq-dev postgresql
          libgtest-dev libbenchmark-dev libxlsxwriter-dev python3 python3-openpyxl libreoffice-calc-nogui
          poppler-utils qt6-translations-l10n sqlite3 clang libclang-rt-14-dev)

instalar_faltantes() {
  local faltan=()
  for p in "${paquetes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
  done
  [ ${#faltan[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${faltan[*]}"
  local sudo=()
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install: ${faltan[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q >/dev/null
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${faltan[@]}" >/dev/null
}

# compilar DIR TYPE [cmake options...]
compilar() {
  local dir=$1 tipo=$2
  shift 2
  cmake -S "$raiz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$tipo" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
