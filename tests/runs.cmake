# The runs of the test suite: each build the program is tested from, with
# what running it takes. tests/CMakeLists.txt registers every suite that
# runs against a build once for each run (the end-to-end tables, and a
# Windows build's checks): its tests are called <run>.<test>, carry the
# label <run> (and windows for a Windows build), and require the ctest
# fixture <run> when the run has a set-up.
#
#   linux   the Linux build, run directly
#   wine64  the 64-bit Windows build under Wine's 64-bit loader
#   wine32  the 32-bit Windows build under Wine's 32-bit loader
#
# A row is the variables <run>_<COLUMN>:
#   PLATFORM     linux or windows: the kind of build (its file names, its
#                loader's texts, where its log entries appear)
#   BUILD        the build folder: the program in cgi-bin/, the stand-in
#                libraries in fixtures/
#   TOOLCHAIN    (windows) the toolchain file tests/windows builds BUILD with
#   ARCH         (windows) Wine's architecture, win64 or win32 (the zip's
#                suffix too)
#   LOADER       the command the program starts under, or nothing
#   PREFIX       (windows) the Wine prefix the run's programs share
#   ENVIRONMENT  the entries the run adds to the program's environment
#   CLOCK        how a test puts the run at a chosen moment: faketime (the
#                program run here under faketime, its own process's clock)
#                or guest (the launcher sets the guest machine's clock,
#                which the run's tests share, so such tests run alone)
#   LAUNCHER     a command put in front of the loader that runs it elsewhere
#                (a guest machine), with the same environment, folder,
#                standard streams and exit status; nothing to run it here
#   TMPDIR       (with a launcher) a folder seen at the same path where the
#                launcher runs the loader: the end-to-end tables make their
#                temporary folders there (as their TMPDIR; not the program's
#                or Wine's, which would put its server's socket there)
#   PREPARE      the command of the test <run>.prepare, which <run>.start
#                waits for: a set-up made once and kept between test runs
#                (a guest machine's image), which may take long; or nothing
#   START, STOP  the commands of the tests <run>.start and <run>.stop, the
#                set-up and clean-up of the fixture <run>; nothing for none
#   SKIP         why this machine cannot run the run, or nothing: every test
#                of the run then ends as skipped with this reason
# run_tests() below hands each test its row, in the environment (see
# tests/support/Target.h for how the runner reads it).
option(CGIDEMO_WINDOWS_TESTS "Cross-build for Windows and run the end-to-end tables under Wine" ON)

set(CGIDEMO_RUNS linux)
set(linux_PLATFORM linux)
set(linux_BUILD ${CMAKE_BINARY_DIR})
set(linux_CLOCK faketime)

if(CGIDEMO_WINDOWS_TESTS)
  find_program(CGIDEMO_MINGW64_CXX x86_64-w64-mingw32-g++-win32)
  find_program(CGIDEMO_MINGW32_CXX i686-w64-mingw32-g++-win32)
  find_program(CGIDEMO_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(CGIDEMO_WINE64 wine64)
  # Wine's 32-bit loader (Debian: wine32, of the i386 architecture).
  # /usr/bin/wine is a script that picks a loader by the program; the runs
  # name theirs.
  find_program(CGIDEMO_WINE32 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(CGIDEMO_MINGW64_OBJDUMP x86_64-w64-mingw32-objdump)
  find_program(CGIDEMO_FILE file)
  if(CGIDEMO_MINGW64_CXX AND CGIDEMO_MINGW32_CXX AND CGIDEMO_WINE64 AND CGIDEMO_WINE32
     AND CGIDEMO_MINGW64_OBJDUMP AND CGIDEMO_FILE)
    list(APPEND CGIDEMO_RUNS wine64 wine32)
  else()
    set(missing "The Windows runs need g++-mingw-w64-i686, g++-mingw-w64-x86-64, wine64, wine32:i386 and file "
                "(scripts/install-deps.sh installs them)")
    if(CGIDEMO_TESTS_REQUIRED)
      message(FATAL_ERROR "${missing}")
    endif()
    message(STATUS "${missing}: left out")
  endif()
endif()

set(wine64_LOADER ${CGIDEMO_WINE64})
set(wine64_ARCH win64)
set(wine64_TOOLCHAIN mingw-w64-x86_64)
set(wine32_LOADER ${CGIDEMO_WINE32})
set(wine32_ARCH win32)
set(wine32_TOOLCHAIN mingw-w64-i686)
foreach(run wine64 wine32)
  set(${run}_PLATFORM windows)
  set(${run}_BUILD ${CMAKE_BINARY_DIR}/${run})
  set(${run}_PREFIX ${CMAKE_BINARY_DIR}/${run}-prefix)
  # Wine's trace of the event log (the program's log entries) on standard
  # error, and nothing else of Wine's.
  set(${run}_ENVIRONMENT WINEDEBUG=-all,+eventlog)
  set(${run}_CLOCK faketime)
  # The prefix made once and a Wine server with Wine's services kept up
  # between the tests, stopped after the last (see wine_prefix.sh).
  set(${run}_START ${PROJECT_SOURCE_DIR}/tests/windows/wine_prefix.sh start ${${run}_ARCH}
                   ${${run}_BUILD}/fixtures/wine_session.exe)
  set(${run}_STOP ${PROJECT_SOURCE_DIR}/tests/windows/wine_prefix.sh stop)
endforeach()

# Whether this kernel runs 32-bit programs: a 64-bit Linux built without
# IA-32 emulation, or started with ia32_emulation=off, refuses Wine's 32-bit
# loader with "Exec format error" (bash's exit code 126). Asked at each
# configure.
if(wine32 IN_LIST CGIDEMO_RUNS)
  execute_process(COMMAND bash -c "exec \"$0\" --version" ${wine32_LOADER}
                  RESULT_VARIABLE code OUTPUT_VARIABLE said ERROR_VARIABLE said TIMEOUT 120)
  set(cannot OFF)
  if(code EQUAL 126 AND said MATCHES "Exec format error")
    set(cannot ON)
  endif()
  # CGIDEMO_WINE32_GUEST: AUTO (the guest where the kernel cannot), ON (the
  # guest even where it could) or OFF (no guest).
  set(CGIDEMO_WINE32_GUEST AUTO CACHE STRING "Run the wine32 tests in a qemu guest: AUTO, ON or OFF")
  set(guest_wanted OFF)
  if((cannot AND CGIDEMO_WINE32_GUEST STREQUAL "AUTO") OR CGIDEMO_WINE32_GUEST STREQUAL "ON")
    find_program(CGIDEMO_QEMU qemu-system-x86_64)
    find_program(CGIDEMO_DEBOOTSTRAP debootstrap PATHS /usr/sbin /sbin)
    set(guest_wanted ON)
    if(NOT (CGIDEMO_QEMU AND CGIDEMO_DEBOOTSTRAP))
      set(guest_wanted OFF)
      set(missing "The wine32 run's guest machine needs qemu-system-x86 and debootstrap "
                  "(scripts/install-deps.sh installs them)")
      if(CGIDEMO_TESTS_REQUIRED)
        message(FATAL_ERROR ${missing})
      endif()
      message(STATUS "${missing}: no guest")
    endif()
  endif()
  if(guest_wanted)
    # Where the kernel cannot, a launcher may run the loader elsewhere: a
    # guest machine whose kernel can (tests/guest, docs/guest.md), with the
    # build tree at the same path. Its image is made once and cached outside
    # the build (wine32.prepare); its start and stop boot the guest and shut
    # it down, in place of the prefix's set-up here; its prefix is the one
    # made in the image; and a test's chosen moment is the guest's clock.
    set(guest ${PROJECT_SOURCE_DIR}/tests/guest)
    set(CGIDEMO_GUEST_STATE ${CMAKE_BINARY_DIR}/guest)
    add_subdirectory(guest)
    set(wine32_LAUNCHER ${CMAKE_BINARY_DIR}/tests/guest/guest_run)
    set(wine32_PREFIX /var/lib/cgidemo/wine32-prefix)
    set(wine32_TMPDIR ${CGIDEMO_GUEST_STATE}/tmp)
    set(wine32_PREPARE ${guest}/image.sh)
    set(wine32_START ${guest}/guest.sh start ${CGIDEMO_GUEST_STATE} ${CMAKE_BINARY_DIR}
                     ${wine32_BUILD}/fixtures/wine_session.exe)
    set(wine32_STOP ${guest}/guest.sh stop ${CGIDEMO_GUEST_STATE} ${CMAKE_BINARY_DIR})
    # A test's chosen moment is the guest's clock (the launcher honours
    # CGIDEMO_GUEST_CLOCK).
    set(wine32_CLOCK guest)
    message(STATUS "The wine32 run goes through a qemu guest (${guest})")
  elseif(cannot)
    string(CONCAT wine32_SKIP "this kernel does not run 32-bit programs: starting Wine's loader ${wine32_LOADER} "
                  "gave \"Exec format error\" (Linux built without IA-32 emulation or started with "
                  "ia32_emulation=off), and there is no guest machine to run it in (docs/guest.md)")
    message(STATUS "The wine32 run's tests will be skipped: ${wine32_SKIP}")
  endif()
endif()

# run_environment(<run> <variable>): the environment a test of the run gets,
# as a list: the row's columns as CGIDEMO_RUN, CGIDEMO_PLATFORM,
# CGIDEMO_BUILD, CGIDEMO_LAUNCHER, CGIDEMO_LOADER, CGIDEMO_CLOCK and
# CGIDEMO_SKIP, the entries the run adds to the program's environment
# themselves (WINEPREFIX from PREFIX first, then ENVIRONMENT), and their
# names, in order, in CGIDEMO_ADDED.
function(run_environment run variable)
  set(added)
  if(${run}_PREFIX)
    list(APPEND added WINEPREFIX=${${run}_PREFIX})
  endif()
  list(APPEND added ${${run}_ENVIRONMENT})
  set(names)
  foreach(entry ${added})
    string(REGEX REPLACE "=.*" "" name "${entry}")
    list(APPEND names ${name})
  endforeach()
  list(JOIN names " " names)
  set(${variable}
    CGIDEMO_RUN=${run}
    CGIDEMO_PLATFORM=${${run}_PLATFORM}
    CGIDEMO_BUILD=${${run}_BUILD}
    CGIDEMO_LAUNCHER=${${run}_LAUNCHER}
    CGIDEMO_LOADER=${${run}_LOADER}
    CGIDEMO_CLOCK=${${run}_CLOCK}
    CGIDEMO_SKIP=${${run}_SKIP}
    "CGIDEMO_ADDED=${names}"
    ${added}
    PARENT_SCOPE)
endfunction()

# run_labels(<run> <variable>): the labels of the run's tests: <run>, and
# windows for a Windows build.
function(run_labels run variable)
  set(labels ${run})
  if(${run}_PLATFORM STREQUAL windows)
    list(APPEND labels windows)
  endif()
  set(${variable} ${labels} PARENT_SCOPE)
endfunction()

# run_tests(<run> TESTS <names...> | TEST_LIST <variable>
#           [ENVIRONMENT <entries...>] [LABELS <labels...>] [PROPERTIES <name> <value>...])
# Makes tests part of the run: its environment (plus the given entries),
# the labels <run> and, for a Windows build, windows (plus the given ones),
# the fixture <run> when the run has a set-up, and the given properties
# (single values). TEST_LIST names the variable in which
# gtest_discover_tests lists the tests it finds; their properties are set
# when ctest reads the tests, by a file included after gtest_discover_tests'
# own.
function(run_tests run)
  cmake_parse_arguments(R "" "TEST_LIST" "TESTS;ENVIRONMENT;LABELS;PROPERTIES" ${ARGN})
  run_environment(${run} environment)
  list(APPEND environment ${R_ENVIRONMENT})
  run_labels(${run} labels)
  list(APPEND labels ${R_LABELS})
  set(single ${R_PROPERTIES})
  if(${run}_START)
    list(APPEND single FIXTURES_REQUIRED ${run})
  endif()
  if(R_TESTS)
    set_tests_properties(${R_TESTS} PROPERTIES ENVIRONMENT "${environment}" LABELS "${labels}" ${single})
  endif()
  if(R_TEST_LIST)
    set(quoted)
    foreach(item IN LISTS single)
      string(APPEND quoted " [==[${item}]==]")
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${R_TEST_LIST}_run.cmake)
    file(WRITE ${file}
      "# The run ${run} for the tests in ${R_TEST_LIST} (tests/runs.cmake).\n"
      "if(${R_TEST_LIST})\n"
      "  set_tests_properties(\${${R_TEST_LIST}} PROPERTIES\n"
      "    ENVIRONMENT [==[${environment}]==]\n"
      "    LABELS [==[${labels}]==]${quoted})\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
endfunction()

# run_start_stop(<run>): the set-up and clean-up tests of the run's fixture,
# where it has one, and the preparation the set-up waits for. The set-up and
# clean-up run in the run's environment and skip where the run does.
function(run_start_stop run)
  if(NOT ${run}_START)
    return()
  endif()
  add_test(NAME ${run}.start COMMAND ${${run}_START})
  add_test(NAME ${run}.stop COMMAND ${${run}_STOP})
  run_environment(${run} environment)
  run_labels(${run} labels)
  if(${run}_PREPARE)
    add_test(NAME ${run}.prepare COMMAND ${${run}_PREPARE})
    set_tests_properties(${run}.prepare PROPERTIES FIXTURES_SETUP ${run}.prepare LABELS "${labels}" TIMEOUT 3600)
    set_tests_properties(${run}.start PROPERTIES FIXTURES_REQUIRED ${run}.prepare)
  endif()
  set_tests_properties(${run}.start PROPERTIES FIXTURES_SETUP ${run} ENVIRONMENT "${environment}"
    LABELS "${labels}" TIMEOUT 600 SKIP_RETURN_CODE 77)
  set_tests_properties(${run}.stop PROPERTIES FIXTURES_CLEANUP ${run} ENVIRONMENT "${environment}"
    LABELS "${labels}" SKIP_RETURN_CODE 77)
endfunction()
