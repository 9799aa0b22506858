# The hardening and reproducibility flags of this project, set here only:
# for every target of every build (the package, ./run.sh, the tests, and the
# benchmark's C reference, which includes this file when built on its own),
# and the link bundles the program and the library take (control_flow_marked,
# trimmed_link, static_runtime, no_cxx_runtime). Each section says why its
# flags are there and what they cost at start-up, which a CGI program pays
# at every request (the measured figures: docs/performance.md). Included
# from the top CMakeLists.txt before any target.

# ---------------------------------------------------------------------------
# Reproducible builds (Debian's conventions, https://reproducible-builds.org;
# docs/hardening.md says how they are checked): no folder of the build
# machine in the binaries (-ffile-prefix-map maps the source folder to "."
# and the build folder to "build", for __FILE__, debug information and the
# generated headers alike; later maps win where two match, and the build
# folder may lie inside the source folder), -Wdate-time refuses __DATE__ and
# __TIME__, and no time stamp in the PE header (--no-insert-timestamp). The
# archives are made reproducible in Package.cmake and PackageWindows.cmake.
# No cost at run time.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build -Wdate-time)

# ---------------------------------------------------------------------------
# Hardening, Linux: Debian's hardening flags and the newer ones of its later
# dpkg (where each flag comes from: docs/hardening.md), so the program, the
# library, the tests and ./run.sh's build are hardened as Debian builds its
# own (armhf has no control-flow flag). Flag, and its cost at start-up:
#   PIE (-fPIE, -pie)           GCC's default on Debian, named so no compiler
#                               leaves it out: the program at a random address.
#                               Cost: its relative relocations, applied by the
#                               loader at each start (packed, below)
#   -fstack-protector-strong    a canary in functions with arrays or addresses
#                               taken. Cost: a load and a compare in each such
#                               call; the canary itself is set up by the loader
#                               for every program
#   -fstack-clash-protection    probes in frames larger than a page. Cost: none
#                               here, no function has such a frame (so
#                               hardening-check answers "unknown"); on 32-bit
#                               ARM, where GCC 12 has no probing of its own,
#                               every function with a frame first writes
#                               once at its frame's far end (three
#                               instructions)
#   -D_FORTIFY_SOURCE=2         glibc's checked string and memory functions
#                               where the compiler cannot prove a write fits.
#                               Cost: a size compare per checked call; each
#                               checked function is imported in place of the
#                               plain one, no more imports
#   -fcf-protection (x86-64)    ENDBR64 at every indirect branch target (a no-op
#                               where the processor has no CET), and the CET
#                               marks (control_flow_marked, below). Cost: one no-op
#                               instruction per such call; the marks' entry
#                               adds two instructions to the start
#   -mbranch-protection=standard (arm64)
#                               return addresses signed and checked (PAC, hint
#                               instructions that are no-ops where the processor
#                               lacks pointer authentication) and BTI landing
#                               pads, and the marks BTI, PAC of the program and
#                               the library (control_flow_marked, below). Cost:
#                               two instructions per non-leaf call, one per
#                               indirect branch target
#   -mno-outline-atomics (arm64) atomic operations inline (load and store
#                               exclusive) rather than calls to libgcc.a's
#                               helpers, which pick the LSE instructions at
#                               run time through a constructor of libgcc.a's
#                               without a landing pad (control_flow_marked).
#                               Cost: none at start; slower atomics under
#                               contention, which one request's one thread
#                               never has
#   -Wformat -Werror=format-security   compile time only
#   -Wl,-z,relro                the relocated data read-only once relocated.
#                               Cost: one mprotect by the loader
#   -Wl,-z,now                  every import bound at start (BIND_NOW), so the
#                               whole GOT can be read-only. Cost: about 600
#                               instructions per imported symbol, where lazy
#                               binding paid only for those called: the reason
#                               for the link trimming below
#
# The sanitizer builds (CGIDEMO_SANITIZE, the clang fuzz build) leave out
# _FORTIFY_SOURCE: its checked variants (__memcpy_chk and the like) are not
# what AddressSanitizer intercepts, so it would check less. So does a build
# without optimisation (Debug), for which glibc's headers warn that
# _FORTIFY_SOURCE does nothing, a warning -Werror turns into an error. The
# other flags stay in both.
#
# Windows (mingw-w64): ASLR (--dynamicbase, and --high-entropy-va for
# 64-bit) and DEP (--nxcompat) are binutils' defaults and named here so they
# stay; -fstack-protector-strong and _FORTIFY_SOURCE=2 take their run-time
# checks from libssp, which the static link (static_runtime: -static) puts
# into the program and the DLL rather than importing libssp-0.dll
# (tests/windows/check_files.sh fails on any import that is not a system
# DLL); the driver adds libssp to the link only when it is told of the stack
# protector there too. -fcf-protection and stack-clash probes are left out:
# CET on Windows is a different mark (CETCOMPAT) that this binutils cannot
# set, and mingw's GCC probes every frame larger than a page already
# (___chkstk).
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
set(fortify $<AND:$<NOT:$<BOOL:${CGIDEMO_SANITIZE}>>,$<NOT:$<CONFIG:Debug>>>)
add_compile_definitions($<${fortify}:_FORTIFY_SOURCE=2>)

include(${CMAKE_CURRENT_LIST_DIR}/Processor.cmake)
set(CGIDEMO_X86_64 OFF)
if(CGIDEMO_PROCESSOR STREQUAL "x86_64")
  set(CGIDEMO_X86_64 ON)
elseif(CGIDEMO_PROCESSOR STREQUAL "arm64")
  set(CGIDEMO_ARM64 ON)
endif()

if(WIN32)
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-insert-timestamp)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_link_options(-Wl,--high-entropy-va)
  endif()
else()
  add_compile_options(-fstack-clash-protection)
  if(CGIDEMO_X86_64)
    add_compile_options(-fcf-protection)
  elseif(CGIDEMO_ARM64)
    add_compile_options(-mbranch-protection=standard -mno-outline-atomics)
  endif()
  # PIE: position-independent code in everything that is not already
  # position-independent (the shared libraries and what goes into them get
  # -fPIC from CMake), and executables linked as PIE.
  set(type $<TARGET_PROPERTY:TYPE>)
  set(pic $<OR:$<STREQUAL:${type},SHARED_LIBRARY>,$<STREQUAL:${type},MODULE_LIBRARY>,$<BOOL:$<TARGET_PROPERTY:POSITION_INDEPENDENT_CODE>>>)
  add_compile_options($<$<NOT:${pic}>:-fPIE>)
  add_link_options($<$<STREQUAL:${type},EXECUTABLE>:-pie> -Wl,-z,relro -Wl,-z,now)
endif()

# ---------------------------------------------------------------------------
# 32-bit Linux (armhf): time and file offsets in 64 bits. glibc's 32-bit
# time_t, its default there, ends at 2038-01-19 03:14:07 UTC; past it the
# clock fails (EOVERFLOW) and no date can be broken down. _TIME_BITS=64
# (glibc 2.34 and later; it needs _FILE_OFFSET_BITS=64) makes time_t 64-bit
# and points the calls at glibc's 64-bit time entries, which ask the kernel's
# *_time64 calls where the vDSO does not answer (the confinement's filter
# lets those through). Debian builds its 32-bit architectures so from
# Debian 13 on (dpkg-buildflags' abi=+time64). No cost at run time.
# Not on Windows, whose local-time layer counts in FILETIME, not time_t.
if(NOT WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_definitions(_TIME_BITS=64 _FILE_OFFSET_BITS=64)
endif()

# ---------------------------------------------------------------------------
# control_flow_marked: the control-flow marks of the Linux program and
# library, which tell a loader that enforces them to turn them on: on
# x86-64 the CET marks (IBT, shadow stack), on arm64 BTI (every page of a
# marked binary guarded: an indirect branch must land on a BTI instruction)
# and PAC (return addresses signed). The linker marks an output only when
# every object it loads is marked.
#
# x86-64, the program and the library. GCC's start files and runtime
# (crtbeginS.o, libstdc++, libgcc) and our code (-fcf-protection) are
# marked; these inputs are not, and are explained:
#   Scrt1.o   (the program) _start: plain calls, it never returns, so it is
#             shadow-stack safe; but it has no ENDBR64 and the loader enters
#             the program by an indirect jump. The program's entry is
#             therefore cgidemo_ibt_entry (platform/cxx_runtime/ibt_entry.c),
#             ENDBR64 and a direct jump to _start.
#   crti.o, crtn.o   _init and _fini: plain prologue and epilogue, without
#             ENDBR64, and called indirectly by the loader through DT_INIT and
#             DT_FINI. Those point at two empty functions of our own instead
#             (platform/cxx_runtime/cet_init_fini.c, compiled with ENDBR64), so
#             _init and _fini are never called. Constructors and destructors
#             run through .init_array and .fini_array, from crtbeginS.o.
#   libc_nonshared.a(atexit.oS)   atexit, linked into each binary that calls
#             it (the library's console, at start): a tail jump to
#             __cxa_atexit. Called directly, never through a pointer, so it
#             needs no ENDBR64, and it leaves the return address alone.
# With those, both marks are true, and they are forced (-z ibt, -z shstk).
#
# arm64, the program and the library. Debian 12 builds nothing of glibc's
# or GCC's for arm64 with BTI: the start files (Scrt1.o, crti.o, crtbegin.o
# and crtbeginS.o, whose frame_dummy and __do_global_dtors_aux, the first
# .init_array and .fini_array entries, have no landing pad), libgcc.a,
# libstdc++.a and libc_nonshared.a are all unmarked. Both binaries are
# linked without the start files (-nostartfiles), and a file of ours,
# compiled with landing pads, gives what they used of them:
#   the library   platform/cxx_runtime/shared_object_start.c: __dso_handle,
#                 the call of __cxa_finalize when it is unloaded
#                 (crtbeginS.o's), and atexit (libc_nonshared.a's)
#   the program   platform/cxx_runtime/program_start.c: the entry (_start,
#                 with BTI c: the loader enters it through a register) and
#                 __dso_handle. glibc runs the program's .init_array itself
#                 when its start is given no init function, and the loader
#                 its .fini_array. The program calls no atexit, whose
#                 libc_nonshared.a copy is unmarked (the package test would
#                 see the mark gone)
# Neither has a DT_INIT or DT_FINI. The program takes the shared C++ runtime
# (libstdc++.so.6, libgcc_s.so.1: static_runtime, below, links it in
# everywhere else), whose code is outside the program: the kernel guards the
# pages of the marked binaries only, so the runtime's unmarked code runs
# unguarded, and where it enters the program (a catch block, a function
# given it through a pointer) the compiler has put a landing pad, as it has
# for every other indirect branch target of ours. The inline atomics
# (-mno-outline-atomics, above) keep libgcc.a's helpers out. Every input is
# then marked, and the linker marks both binaries BTI, PAC unforced; no
# input needs explaining.
#
# Every link of the build goes through cmake/marked_link.sh, which fails it
# when its output carries a mark one of the objects the linker loaded lacks
# (each mark on its own), unless that object is one of the explained inputs
# above, named by the full path the compiler gives (its test:
# tests/package/marks_guard). The package test checks the landing pads at
# the program's entry and at every address in DT_INIT, DT_FINI, .init_array
# and .fini_array.
#
# Not in the sanitizer builds: their runtimes are not marked.
# The processors whose Linux builds carry the marks (the tests' list too).
set(CGIDEMO_CONTROL_FLOW_PROCESSORS x86_64 arm64)
add_library(control_flow_marked INTERFACE)
if(NOT WIN32 AND NOT CGIDEMO_SANITIZE AND CGIDEMO_PROCESSOR IN_LIST CGIDEMO_CONTROL_FLOW_PROCESSORS)
  set(cxx_runtime ${CMAKE_CURRENT_LIST_DIR}/../platform/cxx_runtime)
  set(executable $<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>)
  set(shared $<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>)
  set(explained)
  if(CGIDEMO_X86_64)
    target_sources(control_flow_marked INTERFACE ${cxx_runtime}/cet_init_fini.c
      $<${executable}:${cxx_runtime}/ibt_entry.c>)
    target_link_options(control_flow_marked INTERFACE -Wl,-z,ibt -Wl,-z,shstk
      -Wl,-init=cgidemo_cet_init -Wl,-fini=cgidemo_cet_fini $<${executable}:-Wl,-e,cgidemo_ibt_entry>)
    foreach(file Scrt1.o crti.o crtn.o libc_nonshared.a)
      execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=${file}
                      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      list(APPEND explained ${path})
    endforeach()
    list(TRANSFORM explained APPEND "(atexit.oS)" REGEX "libc_nonshared\\.a$")
  else()
    target_sources(control_flow_marked INTERFACE $<${shared}:${cxx_runtime}/shared_object_start.c>
      $<${executable}:${cxx_runtime}/program_start.c>)
    target_link_options(control_flow_marked INTERFACE -nostartfiles)
  endif()
  list(JOIN explained "," CGIDEMO_MARK_EXPLAINED)
  foreach(lang C CXX)
    set(CMAKE_${lang}_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/marked_link.sh ${CMAKE_READELF}
      "${CGIDEMO_MARK_EXPLAINED}")
  endforeach()
  set(CGIDEMO_MARKS_GUARDED ON)
endif()

# ---------------------------------------------------------------------------
# The start-up link. A CGI program starts once per request, and with
# BIND_NOW each imported symbol costs the loader about 600 instructions at
# every start; so do a weak reference nothing defines and each library and
# folder the loader searches. What each of these saved is measured in
# docs/performance.md (the cuts table).
#   -ffunction-sections -fdata-sections, --gc-sections (trimmed_link)
#             one section per function and datum, so the link drops what is
#             not called, and with it the imports only that code needed
#   -z pack-relative-relocs (trimmed_link, x86-64)
#             PIE's relative relocations in a packed table (RELR): fewer
#             bytes to read and a tighter loop
#   -z nodynamic-undefined-weak (trimmed_link, x86-64)
#             weak references nothing defines (the start files' hooks for
#             the profiler and for transactional memory, __gmon_start__ and
#             _ITM_*) settled as absent at link time, not searched for in
#             every library at each start
#             (binutils 2.40's arm64 linker ignores both, with a warning)
#   -static-libstdc++ -static-libgcc (static_runtime, not arm64)
#             the program carries the C++ runtime, so no start loads the
#             shared libstdc++ (the package test checks that neither binary
#             needs libstdc++ or libgcc_s); its terminate handler is replaced
#             by one that does not link the demangler
#             (platform/cxx_runtime/verbose_terminate_handler_libstdcxx.cpp).
#             On arm64 the program and the test programs take the shared
#             runtime instead, for the program's BTI mark
#             (control_flow_marked, above), and the arm64 package depends on
#             libstdc++6 and libgcc-s1. Cost: two more libraries to load and
#             relocate at each start (measured: docs/hardening.md)
#   __tls_get_addr, hidden (static_runtime, x86-64 executables)
#             the runtime's unused import of it, which brings the loader in
#             as a dependency (platform/cxx_runtime/tls_get_addr_relaxed.c).
#             arm64's runtime reaches thread-local storage through TLS
#             descriptors, which an executable's link turns into direct
#             accesses without an import; there both binaries depend on the
#             loader anyway, for the stack protector's canary
#             (__stack_chk_guard, which glibc keeps in the loader on arm64)
#   no_cxx_runtime, the library linked by the C driver with -z defs
#             (quenmark/CMakeLists.txt)
#             the library carries no C++ runtime at all: the exception
#             runtime alone would add about ten imports, thread-local
#             storage and a dependency on the loader. Its code uses the
#             language and header-only parts of the standard library
#             (string_view, templates, <algorithm>), no std::string or
#             containers, no exceptions; -z defs makes any use of the runtime
#             fail the link. Windows keeps the runtime: its DLL is one static
#             file either way.
#   the library's exports (quenmark/CMakeLists.txt)
#             a version script exports the entries and the functions that
#             release and read their results only, so the static layers'
#             other symbols stay out of the dynamic table, and --as-needed
#             drops libraries nothing uses: fewer symbols for each lookup, no
#             needless library to load
#   RUNPATH, one folder (cgi-bin/CMakeLists.txt)
#             the loader looks for libc.so.6 in every RUNPATH folder (and ten
#             hardware subfolders of each) before its cache, at every start.
#             The build tree's is padded to the installed one's length so
#             that installing can rewrite it in place, which costs a little
# The sanitizer builds keep the shared runtime, which the sanitizer runtimes
# need, and no trimming.
add_compile_options(-ffunction-sections -fdata-sections)
add_library(trimmed_link INTERFACE)
add_library(static_runtime INTERFACE)
add_library(no_cxx_runtime INTERFACE)
if(WIN32)
  # The program and the DLL import system DLLs only: the compiler's C and
  # C++ runtimes are linked in.
  target_link_options(static_runtime INTERFACE -static -static-libgcc -static-libstdc++)
else()
  target_compile_options(no_cxx_runtime INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
  if(NOT CGIDEMO_SANITIZE)
    set(cxx_runtime ${CMAKE_CURRENT_LIST_DIR}/../platform/cxx_runtime)
    target_link_options(trimmed_link INTERFACE -Wl,--gc-sections)
    target_link_libraries(static_runtime INTERFACE trimmed_link)
    if(NOT CGIDEMO_ARM64)
      target_link_options(static_runtime INTERFACE -static-libstdc++ -static-libgcc)
      target_sources(static_runtime INTERFACE ${cxx_runtime}/verbose_terminate_handler_libstdcxx.cpp)
    endif()
    if(CGIDEMO_X86_64)
      target_link_options(trimmed_link INTERFACE -Wl,-z,pack-relative-relocs -Wl,-z,nodynamic-undefined-weak)
      target_sources(static_runtime INTERFACE
        $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${cxx_runtime}/tls_get_addr_relaxed.c>)
    endif()
  endif()
endif()
