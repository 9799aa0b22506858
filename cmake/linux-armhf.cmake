# The armhf Linux build (32-bit ARM, hard float: 32-bit Raspberry Pi OS and
# many small servers), cross-built with Debian's cross compilers
# (g++-arm-linux-gnueabihf; scripts/install-deps.sh installs them):
#   cmake --preset linux-armhf && cmake --build --preset linux-armhf
# (build/linux-armhf/, where the suite's run linux-armhf builds it too).
# On an armhf machine the build is native and needs no toolchain file.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(debian_triple arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
