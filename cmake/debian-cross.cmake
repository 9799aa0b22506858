# What a Linux cross build with Debian's cross compilers for one target
# takes: the compilers named by the target's triple (debian_triple, set by
# the toolchain file that includes this), libraries and headers looked for
# in that target's folder only, programs on this machine, and what runs the
# build's own programs here (its unit tables, tests/CMakeLists.txt): qemu's
# user-mode emulator of the target's processor (Debian: qemu-user, whose
# programs are named by CMAKE_SYSTEM_PROCESSOR), with the target's C library
# from that folder.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${debian_triple}-gcc)
set(CMAKE_CXX_COMPILER ${debian_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${debian_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR} -L /usr/${debian_triple})
