# Run by CPack on the finished .deb (CPACK_POST_BUILD_SCRIPTS): unpacks it
# and builds it again with dpkg-deb, Debian's own tool. CPack's DEB
# generator gives the ar members of the .deb the modes its temporary files
# got from the builder's umask; dpkg-deb writes them with fixed modes, and,
# as CPack does, stamps every entry with SOURCE_DATE_EPOCH (set in
# PackageDate.cmake) and lists the tree in a fixed order. Two builds of one
# commit then give the same .deb, byte for byte.
foreach(deb ${CPACK_PACKAGE_FILES})
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD ${tree} ${tree}/DEBIAN PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
