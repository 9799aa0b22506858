# Run by CPack on the staged tree of every package (CPACK_PRE_BUILD_SCRIPTS,
# after the package's own staging): modes that do not depend on the umask
# of whoever built it. Folders 755, files 755 when their owner may run them,
# else 644; links are left as they are.
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -type d -exec chmod 755 {} +
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -type f -perm -u+x -exec chmod 755 {} +
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -type f ! -perm -u+x -exec chmod 644 {} +
                COMMAND_ERROR_IS_FATAL ANY)
