# The compiler and linker flags every build of this project gets, set here
# only (included from the top CMakeLists.txt, before any target, and by the
# benchmark's reference), and the settings that make two builds of one commit
# give the same files. Besides the hardening below: one section per function
# and datum, which lets the link drop unused code.
#
# Linux: what Debian's dpkg-buildflags gives a package built with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all, so the program, the library, the
# tests and ./run.sh's build are hardened as Debian builds its own:
#   PIE                         GCC's and clang's default on Debian; named
#                               here so no compiler leaves it out
#   -fstack-protector-strong    canaries in functions with arrays or addresses taken
#   -fstack-clash-protection    stack probes in large or variable frames
#   -D_FORTIFY_SOURCE=2         glibc's checked string and memory functions
#   -fcf-protection             CET: ENDBR64 landing pads, shadow-stack marking
#   -Wformat -Werror=format-security
#   -Wl,-z,relro -Wl,-z,now     the whole GOT read-only after start (BIND_NOW)
# and -Wdate-time, which refuses __DATE__ and __TIME__ (they would make the
# binaries differ from build to build).
#
# The sanitizer builds (CGIDEMO_SANITIZE, the clang fuzz build) leave out
# _FORTIFY_SOURCE: its checked variants (__memcpy_chk and the like) are not
# what AddressSanitizer intercepts, so it would check less. So does a build
# without optimisation (Debug), for which glibc's headers warn that
# _FORTIFY_SOURCE does nothing, a warning -Werror turns into an error.
#
# Windows (mingw-w64): ASLR (--dynamicbase, and --high-entropy-va for
# 64-bit) and DEP (--nxcompat) are binutils' defaults and named here so they
# stay; -fstack-protector-strong and _FORTIFY_SOURCE=2 take their run-time
# checks from libssp, which the static link (static_runtime: -static) puts
# into the program and the DLL rather than importing libssp-0.dll
# (tests/windows/check_files.sh fails on any import that is not a system
# DLL). -fcf-protection and stack-clash probes are left out: CET on Windows
# is a different mark (CETCOMPAT) that this binutils cannot set, and mingw's
# GCC probes every frame larger than a page already (___chkstk).
#
# Reproducible builds (Debian's conventions, https://reproducible-builds.org):
# no folder of the build machine in the binaries (-ffile-prefix-map maps the
# source folder to "." and the build folder to "build", for __FILE__, debug
# information and the generated headers alike), no time stamp in the PE
# header (--no-insert-timestamp). The archives are made reproducible in
# Package.cmake and PackageWindows.cmake.

# Later maps win where two match: the build folder may lie inside the source
# folder.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
# One section per function and datum, so the link drops what is not called,
# and with it the imports only that code needed (trimmed_link).
add_compile_options(-ffunction-sections -fdata-sections)
set(fortify $<AND:$<NOT:$<BOOL:${CGIDEMO_SANITIZE}>>,$<NOT:$<CONFIG:Debug>>>)
add_compile_definitions($<${fortify}:_FORTIFY_SOURCE=2>)

if(WIN32)
  # The driver adds libssp to the link only when it is told of the stack
  # protector there too.
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-insert-timestamp)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_link_options(-Wl,--high-entropy-va)
  endif()
else()
  add_compile_options(-fstack-clash-protection -fcf-protection)
  # PIE: position-independent code in everything that is not already
  # position-independent (the shared libraries and what goes into them get
  # -fPIC from CMake), and executables linked as PIE.
  set(type $<TARGET_PROPERTY:TYPE>)
  set(pic $<OR:$<STREQUAL:${type},SHARED_LIBRARY>,$<STREQUAL:${type},MODULE_LIBRARY>,$<BOOL:$<TARGET_PROPERTY:POSITION_INDEPENDENT_CODE>>>)
  add_compile_options($<$<NOT:${pic}>:-fPIE>)
  add_link_options($<$<STREQUAL:${type},EXECUTABLE>:-pie> -Wl,-z,relro -Wl,-z,now)
endif()

# cet_marked: for the program and the library the package ships. GCC and
# libstdc++ are built for CET, but Debian 12's glibc start files (Scrt1.o,
# crti.o, crtn.o) carry no CET property note, so the linker, which marks an
# output only when every input is marked, marks none. These files are
# shadow-stack safe (plain calls and returns), so the mark is forced
# (-z shstk). For IBT it is not enough: crti.o's _init and crtn.o's _fini have
# no ENDBR64 and are called indirectly, through DT_INIT and DT_FINI, by the
# loader. The linker is pointed at two empty functions of our own instead
# (compiled with -fcf-protection, so they start with ENDBR64); _init and
# _fini are then never called, and the IBT mark (-z ibt) is true.
add_library(cet_marked INTERFACE)
if(NOT WIN32 AND NOT CGIDEMO_SANITIZE AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  target_sources(cet_marked INTERFACE ${CMAKE_CURRENT_LIST_DIR}/../platform/cxx_runtime/cet_init_fini.c)
  target_link_options(cet_marked INTERFACE -Wl,-z,ibt -Wl,-z,shstk
    -Wl,-init=cgidemo_cet_init -Wl,-fini=cgidemo_cet_fini)
endif()
