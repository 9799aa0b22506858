# The arm64 Linux build, cross-built with Debian's cross compilers
# (g++-aarch64-linux-gnu; scripts/install-deps.sh installs them):
#   cmake --preset linux-arm64 && cmake --build --preset linux-arm64
# (build/linux-arm64/, where the suite's run linux-arm64 builds it too).
# On an arm64 machine the build is native and needs no toolchain file.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(debian_triple aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
