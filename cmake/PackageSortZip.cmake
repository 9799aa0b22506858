# Run by CPack on the finished zip (CPACK_POST_BUILD_SCRIPTS): CPack's ZIP
# generator stamps the entries with SOURCE_DATE_EPOCH (PackageDate.cmake)
# but lists them in the order the file system gives, which differs from
# folder to folder. strip-nondeterminism (Debian's reproducible-builds tool)
# sorts them by name and also fixes their times, modes and extra fields.
find_program(strip_nondeterminism strip-nondeterminism)
if(NOT strip_nondeterminism)
  message(FATAL_ERROR "The zip needs strip-nondeterminism (Debian package strip-nondeterminism) to list its files in a fixed order")
endif()
foreach(zip ${CPACK_PACKAGE_FILES})
  execute_process(COMMAND ${strip_nondeterminism} --type zip --timestamp $ENV{SOURCE_DATE_EPOCH} ${zip}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
