# The arm64 Linux build, cross-built with Debian's cross compilers
# (g++-aarch64-linux-gnu; scripts/install-deps.sh installs them):
#   cmake --preset linux-arm64 && cmake --build --preset linux-arm64
# (build/linux-arm64/, where the suite's run linux-arm64 builds it too).
# On an arm64 machine the build is native and needs no toolchain file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
