# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE): the
# time stamp of every entry of the .deb and the zips is SOURCE_DATE_EPOCH,
# which CPack's DEB and ZIP generators honour. Unset, it is taken, as
# Debian's reproducible-builds conventions ask, from the source: the time of
# the last commit in a git checkout, else the date of the package's latest
# changelog entry (packaging/debian/changelog.in, as dpkg-buildpackage
# takes it from debian/changelog). Two builds of one commit then stamp
# their packages alike, whenever they run.
# Only a checkout whose top is the source itself counts: a source unpacked
# inside another repository (a build folder's copy, a tarball in someone's
# checkout) would take that repository's last commit.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch)
  execute_process(COMMAND git -C ${CPACK_CGIDEMO_SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  file(REAL_PATH "${CPACK_CGIDEMO_SOURCE_DIR}" source)
  if(NOT failed AND top)
    file(REAL_PATH "${top}" top)
  endif()
  if(NOT failed AND top STREQUAL source)
    execute_process(COMMAND git -C ${CPACK_CGIDEMO_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  endif()
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    file(STRINGS ${CPACK_CGIDEMO_SOURCE_DIR}/packaging/debian/changelog.in trailer REGEX "^ -- .*  ")
    list(GET trailer 0 trailer)
    string(REGEX REPLACE "^ -- .*  " "" changelog_date "${trailer}")
    execute_process(COMMAND date -u -d "${changelog_date}" +%s
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
