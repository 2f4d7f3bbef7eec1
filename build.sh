#!/usr/bin/env bash
# Builds Vesk for 32-bit Windows with mingw-w64 and runs it through Wine.
#
#   ./build.sh test    install what is missing, build, run every test
#   ./build.sh demo [--page NAME]
#                      install what is missing, build, run the sample host
#                      (with no DISPLAY: saves build/sample.png and prints it,
#                      and without --page build/sample-buttons.png too);
#                      --page opens it on a page (Macros, Settings, ...)
#   ./build.sh tree    build the sample host and print the tree screen
#                      readers see of its window
#   ./build.sh build   build only
#   ./build.sh package build, install into a kit and zip it:
#                      $build/vesk-<version>-win32.zip (prints its path)
#   ./build.sh docs    the reference of the public headers with Doxygen
#                      (installed for this command only): $build/docs/html/
#   ./build.sh bench [ARGS...]
#                      build and run the benchmark program (vesk_bench.exe,
#                      not part of test) in its own Wine session,
#                      $build/wine-bench; ARGS go to the program: --quick,
#                      --n 100,1000,5000, --soak SECONDS [--seed S]
#
# VESK_BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
root=$(pwd)
build=${VESK_BUILD_DIR:-build}
command=${1:-test}

scripts/setup.sh "$command"

configure() {
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw.cmake" \
      -DVESK_GTEST_SOURCE_DIR=/usr/src/googletest
  fi
}

case "$command" in
  build)
    configure
    cmake --build "$build"
    ;;
  test)
    configure
    cmake --build "$build"
    ctest --test-dir "$build" --output-on-failure
    ;;
  demo)
    configure
    cmake --build "$build" --target vesk_sample
    sample="$build/bin/vesk_sample.exe"
    shift
    if [ -n "${DISPLAY:-}" ]; then
      VESK_TEST_DISPLAY=$DISPLAY cmake/wine-session.sh run "$build/wine-demo" "$sample" "$@"
    else
      shot="$(cd "$build" && pwd)/sample.png"
      rm -f "$shot"
      # Wine maps the Linux root to drive Z:.
      cmake/wine-session.sh run "$build/wine-demo" "$sample" --screenshot "Z:${shot//\//\\}" "$@"
      [ -s "$shot" ] || { echo "the sample did not write $shot" >&2; exit 1; }
      echo "$shot"
      # Without a page asked for, the Buttons page too, for the README.
      if [ $# -eq 0 ]; then
        shot="$(cd "$build" && pwd)/sample-buttons.png"
        rm -f "$shot"
        cmake/wine-session.sh run "$build/wine-demo" "$sample" --screenshot "Z:${shot//\//\\}" --page Buttons
        [ -s "$shot" ] || { echo "the sample did not write $shot" >&2; exit 1; }
        echo "$shot"
      fi
    fi
    ;;
  tree)
    configure
    cmake --build "$build" --target vesk_sample
    cmake/wine-session.sh run "$build/wine-demo" "$build/bin/vesk_sample.exe" --accessibility-tree
    ;;
  bench)
    configure
    cmake --build "$build" --target vesk_bench
    shift
    cmake/wine-session.sh run "$build/wine-bench" "$build/bin/vesk_bench.exe" "$@"
    ;;
  package)
    configure
    cmake --build "$build"
    version=$(sed -n 's/^project(Vesk VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    name="vesk-$version-win32"
    out="$(cd "$build" && pwd)"
    rm -rf "$out/package" "$out/$name.zip"
    cmake --install "$build" --prefix "$out/package/$name" >/dev/null
    cp docs/kit.md "$out/package/$name/README.md"
    (cd "$out/package" && cmake -E tar cf "$out/$name.zip" --format=zip "$name")
    echo "$out/$name.zip"
    ;;
  docs)
    configure
    cmake --build "$build" --target vesk_docs
    echo "$(cd "$build" && pwd)/docs/html/index.html"
    ;;
  *)
    echo "usage: ./build.sh test|demo|tree|build|bench|package|docs [ARGS...]" >&2
    exit 2
    ;;
esac
