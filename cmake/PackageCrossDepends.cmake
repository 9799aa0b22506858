# Run by CPack on the staged tree of a cross build (an arm64 package made on
# an amd64 machine), where dpkg-shlibdeps cannot work out the dependencies:
# the target's C library is not installed as a Debian package of its
# architecture, only as the cross compiler's copy. The binaries need the C
# library alone (the C++ runtime is linked in), so the dependency is libc6
# at the newest symbol version they ask for, which is what dpkg-shlibdeps
# derives from libc6's symbols file.
set(newest 0)
foreach(file usr/lib/cgi-bin/cgidemo ${CPACK_CGIDEMO_PRIVATE_DIR}/libquenmark.so)
  execute_process(COMMAND ${CPACK_CGIDEMO_READELF} -VW ${CPACK_TEMPORARY_DIRECTORY}/${file}
                  OUTPUT_VARIABLE versions COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" names "${versions}")
  foreach(name ${names})
    string(REPLACE "Name: GLIBC_" "" version "${name}")
    if(version VERSION_GREATER newest)
      set(newest ${version})
    endif()
  endforeach()
endforeach()
if(newest STREQUAL "0")
  message(FATAL_ERROR "The staged binaries ask for no version of the C library")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${newest})")
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
