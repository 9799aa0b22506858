# The runs of the test suite: each build the program is tested from, with
# what running it takes, a row each. docs/testing.md lists the runs, what
# each is and where it runs, and how a run's name is used; this file
# describes the columns of a row, once (tests/support/Target.h points here).
#
# tests/CMakeLists.txt registers each suite a row names (SUITES) once for
# the run, through run_tests() below.
#
# A row is the variables <run>_<COLUMN>, written as data below; the probes
# after the rows fill what depends on this machine (LOADER, GUEST, SKIP) and
# what follows from the others (OWN_TABLES, RUNNER).
#   OPTION       the option that lists the run (a cache variable), or
#                nothing: always listed
#   PLATFORM     linux or windows: the kind of build (its file names, its
#                loader's texts, where its log entries appear)
#   BUILD        the build folder: the program in cgi-bin/, the stand-in
#                libraries in fixtures/
#   CROSS        ON for a build of its own, made from cmake/<run>.cmake by
#                this build (run_cross_build() below), with its fixtures and
#                its unit tables, which run through the emulator that file
#                names (CMAKE_CROSSCOMPILING_EMULATOR) as tests of the run;
#                the C compiler and the emulator are read from that file,
#                ARTEFACT_ARCH from that compiler (cmake/ArtefactArch.cmake)
#   OWN_TABLES   (filled: a Linux CROSS run) the run's end-to-end and
#                bad-input tables are its own build's, built for its machine
#                (tests/CMakeLists.txt), and run there, starting the program
#                themselves; every other run's are this build's, which start
#                the program through the run's launcher and loader (the
#                runner is a Linux program: a Windows run's stays here)
#   RUNNER       (filled, OWN_TABLES) what the run's tables run through: its
#                guest's launcher (tests/guest/tables_in_guest.sh, which lists
#                them through the emulator), or nothing where this machine
#                is of the run's processor
#   PACKAGE      (CROSS) the package the cross build makes in its folder
#                (a cpack generator: ZIP), or nothing
#   SUITES       the suites that run against the build: e2e (the end-to-end
#                tables, tests/e2e), bad_input (large and odd input and a
#                client that hangs up, tests/bad_input; Linux builds),
#                windows (a Windows build's checks and zip, tests/windows)
#                and package (a cross build's Debian package: its files,
#                lintian and hardening, tests/package)
#   LOADER       the command the program starts under, or nothing
#   PREFIX       (windows) the Wine prefix the run's programs share
#   ENVIRONMENT  the entries the run adds to the program's environment
#   TEST_ENVIRONMENT  entries for the run's tests themselves (the runner's
#                settings), not handed to the program
#   CLOCK        how a test puts the run at a chosen moment: faketime (the
#                program run here under faketime, its own process's clock),
#                guest (clock_at, started in the guest in front of the
#                program, sets the guest machine's clock, which the run's
#                tests share, so such tests run alone) or none (it cannot:
#                those tests skip, saying why)
#   GUEST        the guest machine the run goes through (tests/guest,
#                docs/guest.md), named by its Debian architecture, or
#                nothing; run_through_guest() below fills LAUNCHER, TMPDIR,
#                PREPARE, START, STOP, CLOCK and PREFIX from it
#   LAUNCHER     a command that runs what follows it elsewhere (a guest
#                machine), with the same environment, folder, standard
#                streams and exit status; nothing to run it here. It runs
#                the run's tables (OWN_TABLES), or else each start of the
#                program, in front of the loader; then a test's own program
#                that starts the program (clock_at, a Windows run's only
#                such) runs behind it, built for the guest's machine
#   TMPDIR       (with a launcher, not OWN_TABLES) a folder seen at the same
#                path where the launcher runs the loader: the end-to-end
#                tables make their temporary folders there (as their TMPDIR;
#                not the program's or Wine's, which would put its server's
#                socket there)
#   PREPARE      the command of the test <run>.prepare, which <run>.start
#                waits for: a set-up made once and kept between test runs
#                (a guest machine's image), which may take long; or nothing
#   START, STOP  the commands of the tests <run>.start and <run>.stop, the
#                set-up and clean-up of the fixture <run>; nothing for none
#   FIXTURE      the fixture the run's tests require: <run>, or, for a run
#                whose guest an earlier run goes through too, that run's
#                (the guest is booted once for both; its START and STOP
#                then stay empty)
#   SKIP         why this machine cannot run the run, or nothing: every test
#                of the run then ends as skipped with this reason
# run_tests() below hands each test its row, in the environment (see
# tests/support/Target.h for how the runner reads it).
option(CGIDEMO_WINDOWS_TESTS "Cross-build for Windows and run the end-to-end tables under Wine" ON)
option(CGIDEMO_ARM64_TESTS "Build for Linux on arm64 and run the end-to-end tables in an arm64 guest" ON)
option(CGIDEMO_ARMHF_TESTS "Build for Linux on armhf and run the end-to-end tables in the arm64 guest" ON)
# valgrind and the sanitizers do not mix.
if(CGIDEMO_SANITIZE)
  set(CGIDEMO_VALGRIND_TESTS OFF)
else()
  set(CGIDEMO_VALGRIND_TESTS ON)
endif()
set(tools ${PROJECT_SOURCE_DIR}/tests/windows)

set(CGIDEMO_ALL_RUNS linux linux-arm64 linux-armhf valgrind windows-x64 windows-x86)

set(linux_PLATFORM linux)
set(linux_BUILD ${CMAKE_BINARY_DIR})
set(linux_SUITES e2e bad_input)
set(linux_CLOCK faketime)

set(linux-arm64_OPTION CGIDEMO_ARM64_TESTS)
set(linux-arm64_PLATFORM linux)
set(linux-arm64_BUILD ${CMAKE_BINARY_DIR}/linux-arm64)
set(linux-arm64_CROSS ON)
set(linux-arm64_SUITES e2e bad_input package)
set(linux-arm64_CLOCK faketime)
set(linux-arm64_GUEST arm64)

set(linux-armhf_OPTION CGIDEMO_ARMHF_TESTS)
set(linux-armhf_PLATFORM linux)
set(linux-armhf_BUILD ${CMAKE_BINARY_DIR}/linux-armhf)
set(linux-armhf_CROSS ON)
set(linux-armhf_SUITES e2e bad_input package)
set(linux-armhf_CLOCK faketime)
set(linux-armhf_GUEST arm64)

set(valgrind_OPTION CGIDEMO_VALGRIND_TESTS)
set(valgrind_PLATFORM linux)
set(valgrind_BUILD ${CMAKE_BINARY_DIR})
set(valgrind_SUITES e2e)
set(valgrind_TEST_ENVIRONMENT CGIDEMO_VALGRIND=1)
set(valgrind_CLOCK faketime)

foreach(run windows-x64 windows-x86)
  set(${run}_OPTION CGIDEMO_WINDOWS_TESTS)
  set(${run}_PLATFORM windows)
  set(${run}_BUILD ${CMAKE_BINARY_DIR}/${run})
  set(${run}_CROSS ON)
  set(${run}_PACKAGE ZIP)
  set(${run}_SUITES e2e windows)
  set(${run}_PREFIX ${CMAKE_BINARY_DIR}/${run}-prefix)
  # Wine's trace of the event log (the program's log entries) on standard
  # error, and nothing else of Wine's.
  set(${run}_ENVIRONMENT WINEDEBUG=-all,+eventlog)
  set(${run}_CLOCK faketime)
  # The prefix made once and a Wine server with Wine's services kept up
  # between the tests, stopped after the last (see wine_prefix.sh); the
  # prefix's architecture is Wine's name, the zip's.
  set(${run}_START ${tools}/wine_prefix.sh start @ARTEFACT_ARCH@ ${CMAKE_BINARY_DIR}/${run}/fixtures/wine_session.exe)
  set(${run}_STOP ${tools}/wine_prefix.sh stop)
endforeach()

# The system, compilers and emulator a cross build's toolchain file names:
# read in a scope of its own, so nothing else it sets reaches this build.
function(read_toolchain run)
  include(${PROJECT_SOURCE_DIR}/cmake/${run}.cmake)
  set(${run}_SYSTEM_NAME ${CMAKE_SYSTEM_NAME} PARENT_SCOPE)
  set(${run}_C_COMPILER ${CMAKE_C_COMPILER} PARENT_SCOPE)
  set(${run}_CXX_COMPILER ${CMAKE_CXX_COMPILER} PARENT_SCOPE)
  set(${run}_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR} PARENT_SCOPE)
endfunction()

# The probes: the tools a listed run needs on this machine.
# missing_tool(<message>): one is missing: an error where the tests are
# required (CGIDEMO_TESTS_REQUIRED), else said; the caller leaves out what
# needs it.
function(missing_tool message)
  if(CGIDEMO_TESTS_REQUIRED)
    message(FATAL_ERROR "${message}")
  endif()
  message(STATUS "${message}: left out")
endfunction()
set(CGIDEMO_RUNS)
foreach(run ${CGIDEMO_ALL_RUNS})
  if(NOT ${run}_OPTION OR "${${${run}_OPTION}}")
    list(APPEND CGIDEMO_RUNS ${run})
  endif()
endforeach()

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
  if(NOT (CGIDEMO_MINGW64_CXX AND CGIDEMO_MINGW32_CXX AND CGIDEMO_WINE64 AND CGIDEMO_WINE32
          AND CGIDEMO_MINGW64_OBJDUMP AND CGIDEMO_FILE))
    missing_tool("The Windows runs need g++-mingw-w64-i686, g++-mingw-w64-x86-64, wine64, wine32:i386 and file \
(scripts/install-deps.sh installs them)")
    list(REMOVE_ITEM CGIDEMO_RUNS windows-x64 windows-x86)
  endif()
endif()
set(windows-x64_LOADER ${CGIDEMO_WINE64})
set(windows-x86_LOADER ${CGIDEMO_WINE32})

# The windows-x86 run goes through the amd64 guest: Wine's 32-bit loader
# never starts under faketime (Debian 12's libfaketime:i386, whatever the
# moment), so the rows that put the run at a chosen moment need the guest's
# own clock, and many kernels run no 32-bit programs at all.
# CGIDEMO_WINDOWS_X86_GUEST OFF runs it here instead, where this kernel runs
# 32-bit programs, with those rows skipped (CLOCK none); where it does not
# (a 64-bit Linux built without IA-32 emulation, or started with
# ia32_emulation=off, refuses the loader with "Exec format error", bash's
# exit code 126), the whole run is skipped.
option(CGIDEMO_WINDOWS_X86_GUEST "Run the windows-x86 tests in the amd64 qemu guest" ON)
if(windows-x86 IN_LIST CGIDEMO_RUNS)
  if(CGIDEMO_WINDOWS_X86_GUEST)
    set(windows-x86_GUEST amd64)
  else()
    execute_process(COMMAND bash -c "exec \"$0\" --version" ${windows-x86_LOADER}
                    RESULT_VARIABLE code OUTPUT_VARIABLE said ERROR_VARIABLE said TIMEOUT 120)
    if(code EQUAL 126 AND said MATCHES "Exec format error")
      string(CONCAT windows-x86_SKIP "this kernel does not run 32-bit programs: starting Wine's loader "
                    "${windows-x86_LOADER} gave \"Exec format error\" (Linux built without IA-32 emulation or "
                    "started with ia32_emulation=off), and CGIDEMO_WINDOWS_X86_GUEST is OFF (docs/guest.md)")
    else()
      set(windows-x86_CLOCK none)
    endif()
  endif()
endif()

# The cross builds' columns from their toolchain files. A cross Linux run
# goes through its guest only where this machine is of another processor
# (cmake/linux-arm64.cmake, cmake/linux-armhf.cmake: Debian's cross
# compilers); on its own processor its programs run here.
cgidemo_processor(host "${CMAKE_HOST_SYSTEM_PROCESSOR}")
foreach(run ${CGIDEMO_RUNS})
  if(${run}_CROSS)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/cmake/${run}.cmake)
      message(STATUS "The ${run} run is left out: no toolchain file cmake/${run}.cmake")
      list(REMOVE_ITEM CGIDEMO_RUNS ${run})
      continue()
    endif()
    read_toolchain(${run})
    find_program(CGIDEMO_${run}_C_COMPILER ${${run}_C_COMPILER})
    if(NOT CGIDEMO_${run}_C_COMPILER)
      missing_tool("The ${run} run needs the compiler ${${run}_C_COMPILER} (scripts/install-deps.sh installs it)")
      list(REMOVE_ITEM CGIDEMO_RUNS ${run})
      continue()
    endif()
    # Its processor, our name for its compiler's target (cmake/Processor.cmake).
    cgidemo_target(${run}_PROCESSOR triple ${CGIDEMO_${run}_C_COMPILER})
    # The emulator the toolchain file names, which runs the unit tables here.
    set(emulator)
    if(${run}_EMULATOR)
      list(GET ${run}_EMULATOR 0 emulator)
      find_program(CGIDEMO_${run}_EMULATOR ${emulator})
    endif()
    if(${run}_PLATFORM STREQUAL "linux")
      # A Linux build's tables are its own, built with its unit tables and
      # listed through that emulator.
      if(NOT emulator OR NOT CGIDEMO_${run}_EMULATOR)
        missing_tool("The ${run} run's tables are built for its machine and listed through the emulator \
its toolchain file names (CMAKE_CROSSCOMPILING_EMULATOR): cmake/${run}.cmake names '${emulator}', \
not found (scripts/install-deps.sh installs qemu-user)")
        list(REMOVE_ITEM CGIDEMO_RUNS ${run})
        continue()
      endif()
      set(${run}_OWN_TABLES ON)
      if(${run}_PROCESSOR STREQUAL host)
        set(${run}_GUEST)
      endif()
    elseif(emulator AND NOT CGIDEMO_${run}_EMULATOR)
      missing_tool("The ${run} run's unit tables need ${emulator} (scripts/install-deps.sh installs it)")
      set(${run}_EMULATOR)
    endif()
    # The artefacts' architecture, as the cross build works it out.
    cgidemo_artefact_arch(${run}_ARTEFACT_ARCH ${CGIDEMO_${run}_C_COMPILER})
    string(REPLACE @ARTEFACT_ARCH@ "${${run}_ARTEFACT_ARCH}" ${run}_START "${${run}_START}")
  endif()
endforeach()

# run_through_guest(<run>): the run goes through its GUEST, a qemu guest
# machine (tests/guest, docs/guest.md) whose kernel can run it, with the
# build tree at the same path. Its image is made once and cached outside the
# build (<run>.prepare); its start and stop boot the guest and shut it down
# (for a Windows run also starting Wine's server and services there, in
# place of the prefix's set-up here); its prefix is the one made in the
# image; and a test's chosen moment is the guest's clock (the launcher
# honours CGIDEMO_GUEST_CLOCK).
set(CGIDEMO_GUESTS)
function(run_through_guest run)
  set(guest ${${run}_GUEST})
  foreach(earlier ${CGIDEMO_RUNS})
    if(earlier STREQUAL run)
      break()
    elseif("${${earlier}_GUEST}" STREQUAL guest AND ${earlier}_START)
      set(${run}_FIXTURE ${earlier} PARENT_SCOPE)
      set(${run}_LAUNCHER ${${earlier}_LAUNCHER} PARENT_SCOPE)
      set(${run}_TMPDIR ${${earlier}_TMPDIR} PARENT_SCOPE)
      set(${run}_CLOCK guest PARENT_SCOPE)
      message(STATUS "The ${run} run goes through the qemu guest ${guest} that ${earlier} starts")
      return()
    endif()
  endforeach()
  set(here ${PROJECT_SOURCE_DIR}/tests/guest)
  set(state ${CMAKE_BINARY_DIR}/guest/${guest})
  find_program(CGIDEMO_DEBOOTSTRAP debootstrap PATHS /usr/sbin /sbin)
  execute_process(COMMAND ${here}/machine.sh ${guest} qemu OUTPUT_VARIABLE qemu OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(CGIDEMO_QEMU_${guest} ${qemu})
  if(NOT (CGIDEMO_QEMU_${guest} AND CGIDEMO_DEBOOTSTRAP))
    set(missing "The ${run} run's guest machine needs ${qemu} and debootstrap (scripts/install-deps.sh installs them)")
    if(CGIDEMO_TESTS_REQUIRED)
      message(FATAL_ERROR ${missing})
    endif()
    set(${run}_SKIP "${missing}" PARENT_SCOPE)
    message(STATUS "${missing}: its tests will be skipped")
    return()
  endif()
  set(CGIDEMO_GUESTS ${CGIDEMO_GUESTS} ${guest} PARENT_SCOPE)
  set(${run}_LAUNCHER ${CMAKE_BINARY_DIR}/tests/guest/guest_run_${guest} PARENT_SCOPE)
  set(${run}_TMPDIR ${state}/tmp PARENT_SCOPE)
  set(${run}_PREPARE ${here}/image.sh ${guest} PARENT_SCOPE)
  set(start ${here}/guest.sh start ${guest} ${state} ${CMAKE_BINARY_DIR})
  if(${run}_PLATFORM STREQUAL windows)
    set(${run}_PREFIX /var/lib/cgidemo/wine-prefix PARENT_SCOPE)
    list(APPEND start ${${run}_BUILD}/fixtures/wine_session.exe)
  endif()
  set(${run}_START ${start} PARENT_SCOPE)
  set(${run}_STOP ${here}/guest.sh stop ${guest} ${state} ${CMAKE_BINARY_DIR} PARENT_SCOPE)
  set(${run}_CLOCK guest PARENT_SCOPE)
  message(STATUS "The ${run} run goes through a qemu guest (${guest}, tests/guest)")
endfunction()
foreach(run ${CGIDEMO_RUNS})
  if(${run}_GUEST)
    run_through_guest(${run})
  endif()
  if(${run}_SKIP)
    message(STATUS "The ${run} run's tests will be skipped: ${${run}_SKIP}")
  endif()
  # What the run's own tables run through: in its guest, listed through its
  # emulator; where the guest cannot run (SKIP), the emulator, in which they
  # only say they are skipped; here, where this machine is of its processor.
  if(${run}_OWN_TABLES AND ${run}_LAUNCHER)
    set(${run}_RUNNER ${PROJECT_SOURCE_DIR}/tests/guest/tables_in_guest.sh ${${run}_LAUNCHER} ${${run}_EMULATOR} --)
  elseif(${run}_OWN_TABLES AND ${run}_SKIP)
    set(${run}_RUNNER ${${run}_EMULATOR})
  endif()
endforeach()
if(CGIDEMO_GUESTS)
  list(REMOVE_DUPLICATES CGIDEMO_GUESTS)
  add_subdirectory(guest)
endif()

# run_environment(<run> <variable>): the environment a test of the run gets,
# as a list: the row's columns as CGIDEMO_RUN, CGIDEMO_PLATFORM,
# CGIDEMO_BUILD, CGIDEMO_LAUNCHER (none for tables that run where the program
# does: OWN_TABLES), CGIDEMO_LOADER, CGIDEMO_CLOCK and CGIDEMO_SKIP, the
# row's TEST_ENVIRONMENT, the entries the
# run adds to the program's environment themselves (WINEPREFIX from PREFIX
# first, then ENVIRONMENT), and their names, in order, in CGIDEMO_ADDED.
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
  set(launcher ${${run}_LAUNCHER})
  if(${run}_OWN_TABLES)
    set(launcher)
  endif()
  set(${variable}
    CGIDEMO_RUN=${run}
    CGIDEMO_PLATFORM=${${run}_PLATFORM}
    CGIDEMO_BUILD=${${run}_BUILD}
    CGIDEMO_LAUNCHER=${launcher}
    CGIDEMO_LOADER=${${run}_LOADER}
    CGIDEMO_CLOCK=${${run}_CLOCK}
    CGIDEMO_SKIP=${${run}_SKIP}
    ${${run}_TEST_ENVIRONMENT}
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

# run_tests(<run> TESTS <names...> | TEST_LIST <variable> [FIXTURE <role>]
#           [ENVIRONMENT <entries...>] [LABELS <labels...>] [PROPERTIES <name> <value>...])
# Makes tests part of the run: its environment (plus the given entries),
# the labels <run> and, for a Windows build, windows (plus the given ones),
# the fixture <run> when the run has a set-up (or, with FIXTURE SETUP or
# CLEANUP, that role in it), exit code 77 as skipped (a test of a run this
# machine cannot run ends so, saying why), and the given properties (single
# values). TEST_LIST names the variable in which gtest_discover_tests lists
# the tests it finds; their properties are set when ctest reads the tests,
# by a file included after gtest_discover_tests' own.
function(run_tests run)
  cmake_parse_arguments(R "" "TEST_LIST;FIXTURE" "TESTS;ENVIRONMENT;LABELS;PROPERTIES" ${ARGN})
  run_environment(${run} environment)
  list(APPEND environment ${R_ENVIRONMENT})
  run_labels(${run} labels)
  list(APPEND labels ${R_LABELS})
  set(single SKIP_RETURN_CODE 77 ${R_PROPERTIES})
  if(R_FIXTURE)
    list(APPEND single FIXTURES_${R_FIXTURE} ${run})
  elseif(${run}_FIXTURE)
    list(APPEND single FIXTURES_REQUIRED ${${run}_FIXTURE})
  elseif(${run}_START)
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

# run_gtest(<run> <program> <list> [FILTER <filter>] [LABELS <labels...>]
#           [PROPERTIES <name> <value>...])
# A GoogleTest program's tests as tests of the run, <run>.<test>, those the
# GoogleTest filter leaves in: listed when ctest starts (DISCOVERY_MODE
# PRE_TEST, which lets the loop over the runs in tests/CMakeLists.txt
# register them) in the variable <list>, and made part of the run by
# run_tests() with the given labels and properties. A GTEST_SKIP shows as
# skipped (gtest_discover_tests gives each test a SKIP_REGULAR_EXPRESSION
# for GoogleTest's "[  SKIPPED ]").
# For a run with its OWN_TABLES the program is the run's build's, in the
# same folder there, run through the run's RUNNER (as its emulator: the
# target <run>.<program> stands for it); else this build's, built after the
# run's cross build, with its temporary folders where the run's launcher
# sees them too (TMPDIR).
function(run_gtest run program list)
  cmake_parse_arguments(G "" "FILTER" "LABELS;PROPERTIES" ${ARGN})
  get_target_property(folder ${program} BINARY_DIR)
  set(tmp)
  if(${run}_OWN_TABLES)
    file(RELATIVE_PATH path ${CMAKE_BINARY_DIR} ${folder})
    set(folder ${${run}_BUILD}/${path})
    set(tables ${run}.${program})
    if(NOT TARGET ${tables})
      add_executable(${tables} IMPORTED)
    endif()
    set_target_properties(${tables} PROPERTIES IMPORTED_LOCATION ${folder}/${program}
                                               CROSSCOMPILING_EMULATOR "${${run}_RUNNER}")
    set(program ${tables})
  else()
    if(${run}_CROSS)
      add_dependencies(${program} ${run})
    endif()
    if(${run}_TMPDIR)
      set(tmp TMPDIR=${${run}_TMPDIR})
    endif()
  endif()
  set(filter)
  if(G_FILTER)
    set(filter TEST_FILTER ${G_FILTER})
  endif()
  gtest_discover_tests(${program}
    TEST_PREFIX ${run}.
    ${filter}
    TEST_LIST ${list}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    WORKING_DIRECTORY ${folder})
  run_tests(${run} TEST_LIST ${list} ENVIRONMENT ${tmp} LABELS ${G_LABELS} PROPERTIES ${G_PROPERTIES})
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
  set(prepared)
  if(${run}_PREPARE)
    add_test(NAME ${run}.prepare COMMAND ${${run}_PREPARE})
    run_labels(${run} labels)
    set_tests_properties(${run}.prepare PROPERTIES FIXTURES_SETUP ${run}.prepare LABELS "${labels}" TIMEOUT 3600)
    set(prepared FIXTURES_REQUIRED ${run}.prepare)
  endif()
  run_tests(${run} TESTS ${run}.start FIXTURE SETUP PROPERTIES TIMEOUT 600 ${prepared})
  run_tests(${run} TESTS ${run}.stop FIXTURE CLEANUP)
endfunction()

# run_cross_build(<run>): a CROSS run's build, configured by its configure
# preset <run> (CMakePresets.json: the toolchain file cmake/<run>.cmake)
# with its fixtures and its own tests added (where its toolchain file names
# an emulator, EMULATOR: its unit tables, and a Linux build's end-to-end and
# bad-input tables, OWN_TABLES), in the run's build folder, the preset's
# own folder in the build build/, so that the preset and the suite make one
# build (configuring by the preset alone leaves the tests out again, and
# rebuilds nothing else); then its package (PACKAGE). The target is named
# after the run; this build's tables against the build wait for it
# (run_gtest).
include(ExternalProject)
function(run_cross_build run)
  if(NOT ${run}_CROSS)
    return()
  endif()
  ExternalProject_Add(${run}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    PREFIX ${CMAKE_BINARY_DIR}/external/${run}
    BINARY_DIR ${${run}_BUILD}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${${run}_BUILD} --preset ${run}
                      -DCGIDEMO_BUILD_FIXTURES=ON -DBUILD_TESTING=ON -DCGIDEMO_RUN=${run}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  # Its unit tables, run through its toolchain's emulator (tests/unit), are
  # the run's tests too: listed from its build folder when ctest starts; a
  # build that has not made them shows as a failing test, as
  # gtest_discover_tests shows a program not built.
  if(${run}_EMULATOR)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${run}_unit_tables.cmake)
    set(tables ${${run}_BUILD}/tests/unit/CTestTestfile.cmake)
    file(WRITE ${file} "if(EXISTS [==[${tables}]==])\n  include([==[${tables}]==])\n"
                       "else()\n  add_test(${run}.unit_tables_NOT_BUILT ${run}.unit_tables_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
  if(${run}_PACKAGE)
    ExternalProject_Add_Step(${run} package
      COMMAND ${CMAKE_CPACK_COMMAND} -G ${${run}_PACKAGE}
      WORKING_DIRECTORY ${${run}_BUILD}
      DEPENDEES build
      ALWAYS ON)
  endif()
endfunction()
