# Sourced by scripts/fuzz: configures and builds the fuzz
# targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in a build folder of their own, "$fuzz_build".
fuzz_build=${FUZZ_BUILD_DIR:-build/fuzz}

build_fuzz_targets() {
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  fi
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 \
    -DCARAPP_FUZZ=ON -DCARAPP_SANITIZE=OFF -DCARAPP_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$fuzz_build" -j "${BUILD_JOBS:-$(nproc)}" --target fuzz_targets
}
