# Sourced by the scripts: installs the Debian packages the build needs when
# any is missing.
CARAPP_PACKAGES=(
  g++ cmake make pkg-config
  libcurl4-openssl-dev libsqlite3-dev libssl-dev libicu-dev
  libjpeg62-turbo-dev libpng-dev nlohmann-json3-dev libcpp-httplib-dev
  libpugixml-dev
  libcairo2-dev libpango1.0-dev libsdl2-dev fonts-noto-cjk fonts-noto-color-emoji
  openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  jq
)
# Fuzzing (scripts/fuzz) needs libFuzzer, which comes with clang.
CARAPP_FUZZ_PACKAGES=(clang libclang-rt-dev)

install_build_deps() {
  install_packages "${CARAPP_PACKAGES[@]}"
}

install_fuzz_deps() {
  install_packages "${CARAPP_PACKAGES[@]}" "${CARAPP_FUZZ_PACKAGES[@]}"
}

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
