# The armhf Linux build (32-bit ARM, hard float: 32-bit Raspberry Pi OS and
# many small servers), cross-built with Debian's cross compilers
# (g++-arm-linux-gnueabihf; scripts/install-deps.sh installs them):
#   cmake --preset linux-armhf && cmake --build --preset linux-armhf
# (build/linux-armhf/, where the suite's run linux-armhf builds it too).
# On an armhf machine the build is native and needs no toolchain file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
