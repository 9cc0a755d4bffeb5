# Shared set-up of tools/run and tools/test: install what is missing, then configure and build.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

install_packages() {
  local missing=()
  local pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$ROOT/tools/packages.txt"
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# build DIR [cmake options...]
build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$(nproc)"
}

# make_data BUILD_DIR: writes the default data set into BUILD_DIR/data
make_data() {
  local dir=$1
  if [[ -x "$dir/makedata" ]]; then
    "$dir/makedata" "$dir/data"
  else
    mkdir -p "$dir/data"
  fi
}

# What tools/run builds and starts: the machine's default compiler, without the tests.
RUN_DIR="$ROOT/build/release"
build_for_run() {
  build "$RUN_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVALE_TESTS=OFF
  make_data "$RUN_DIR"
}
