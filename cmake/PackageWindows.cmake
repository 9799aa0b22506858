# What a Windows user downloads: `cpack -G ZIP` in a Windows build folder
# gives cgidemo-<version>-<CGIDEMO_ARTEFACT_ARCH>.zip (win32 or win64, from
# the compiler: cmake/ArtefactArch.cmake), which holds, in its top folder,
#   cgidemo.exe, quenmark.dll    the program and its library, side by side
#   TEST.HTM                     the companion form, posting to cgidemo.exe
#   README.txt                   placing and serving it, the event source
#   register-event-source.cmd    registers the event source, once, as an administrator
#   LICENSE
# TEST.HTM is made from web/TEST.HTM at build time, and README.txt, the
# script and LICENSE get the CR LF line ends Windows tools expect (see
# WindowsZipFiles.cmake).
set(zip_files ${CMAKE_BINARY_DIR}/packaging/windows)
add_custom_command(
  OUTPUT ${zip_files}/TEST.HTM ${zip_files}/README.txt ${zip_files}/register-event-source.cmd ${zip_files}/LICENSE
  COMMAND ${CMAKE_COMMAND} -D FORM=${PROJECT_SOURCE_DIR}/web/TEST.HTM
          -D SOURCES=${PROJECT_SOURCE_DIR}/packaging/windows -D LICENSE=${PROJECT_SOURCE_DIR}/LICENSE
          -D OUTPUT=${zip_files}
          -P ${PROJECT_SOURCE_DIR}/cmake/WindowsZipFiles.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/web/TEST.HTM ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
          ${PROJECT_SOURCE_DIR}/packaging/windows/register-event-source.cmd ${PROJECT_SOURCE_DIR}/LICENSE
          ${PROJECT_SOURCE_DIR}/cmake/WindowsZipFiles.cmake
  COMMENT "The zip's form, README.txt, registration script and license")
add_custom_target(windows_zip_files ALL
  DEPENDS ${zip_files}/TEST.HTM ${zip_files}/README.txt ${zip_files}/register-event-source.cmd ${zip_files}/LICENSE)
install(FILES ${zip_files}/TEST.HTM ${zip_files}/README.txt ${zip_files}/register-event-source.cmd
  ${zip_files}/LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME cgidemo)
set(CPACK_PACKAGE_VENDOR "The cgidemo developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(NOT CGIDEMO_ARTEFACT_ARCH)
  message(FATAL_ERROR "No zip suffix for a Windows build with the compiler ${CMAKE_C_COMPILER} "
                      "(an x86 or x86-64 target has win32 or win64; cmake/ArtefactArch.cmake)")
endif()
set(CPACK_SYSTEM_NAME ${CGIDEMO_ARTEFACT_ARCH})
set(CPACK_PACKAGE_FILE_NAME cgidemo-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
# The files at the zip's top: unpacked into the server's CGI folder, they
# are where they belong.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
# Reproducible: the entries' times, modes and order (see the files).
set(CPACK_CGIDEMO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageDate.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageModes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageSortZip.cmake)
include(CPack)
