# Sourced by scripts/run, scripts/test and .ci/run: installs the Debian packages the build needs.
QM_PACKAGES=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  nlohmann-json3-dev libglm-dev libcli11-dev libbullet-dev librecast-dev libstb-dev
  libcurl4-openssl-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libimgui-dev fonts-dejavu-core libgl1-mesa-dri xvfb xauth)

qm_install_deps() {
  local missing=()
  for p in "${QM_PACKAGES[@]}" "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
