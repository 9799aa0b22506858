# The Debian package: `cpack -G DEB` in the build folder gives
# cgidemo_<version>_<arch>.deb. It installs
#   /usr/lib/cgi-bin/cgidemo                   the program (Debian's CGI folder)
#   /usr/lib/<multiarch>/cgidemo/libquenmark.so  its library, out of the server's reach
#   /usr/share/cgidemo/TEST.HTM                the companion form
#   /usr/share/cgidemo/apache2.conf            the Apache snippet, enabled by
#   /etc/apache2/conf-available/cgidemo.conf     this link (a2enconf cgidemo)
#   /usr/share/doc/cgidemo/                    copyright, changelog, examples for
#                                              lighttpd and nginx with fcgiwrap
# The snippet is reached through a link rather than kept in /etc as a
# conffile, and the package has no postrm, so removing it leaves nothing
# behind (no "rc" state). For the same reason the library is not in a folder
# for which CPack adds ldconfig calls: it is private and needs none.

# The files below belong to the package only, not to a plain `cmake
# --install` (the Apache snippet names the package's paths).
set(deb_doc ${CMAKE_BINARY_DIR}/packaging/doc)
file(REMOVE_RECURSE ${deb_doc})
file(MAKE_DIRECTORY ${deb_doc}/examples)
configure_file(${PROJECT_SOURCE_DIR}/packaging/apache2/cgidemo.conf ${CMAKE_BINARY_DIR}/packaging/apache2.conf COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${deb_doc}/copyright COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/lighttpd/50-cgidemo.conf
  ${deb_doc}/examples/lighttpd-50-cgidemo.conf COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/nginx/cgidemo.conf
  ${deb_doc}/examples/nginx-cgidemo.conf COPYONLY)

# The package carries the program, not what other programs are built with:
# CPack installs only the files no install() rule gave a component (CMake
# names them Unspecified), so the header and quenmark.pc (component
# development, quenmark/CMakeLists.txt) stay out, as Debian keeps a private
# library's (docs/library.md).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cgidemo)
set(CPACK_PACKAGE_VENDOR "The cgidemo developers")
set(CPACK_PACKAGE_CONTACT "The cgidemo developers <cgidemo@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "demonstration CGI program for the quenmark support library")
set(CPACK_PACKAGE_DESCRIPTION
"cgidemo is a CGI/1.1 program: the web server runs it once per request and
it answers with one HTML page showing what the server handed it: the
support library's version and the date, the posted form value (URL-decoded
and raw), the query-string entries, the command line and the whole
environment. Every byte of the page goes through its support library,
libquenmark, which the package keeps in a folder of its own.
.
With Apache installed, the package enables its snippet for the companion
form at http://host/cgidemo/; after a2enmod cgid the program answers at
http://host/cgi-bin/cgidemo.
Examples for lighttpd and for nginx with fcgiwrap are in
/usr/share/doc/cgidemo/examples.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian architecture the compiler builds for (CGIDEMO_ARTEFACT_ARCH,
# cmake/ArtefactArch.cmake); CPack would ask dpkg, which names this
# machine's. Where the compiler's target is not Debian's, this machine's.
if(CGIDEMO_ARTEFACT_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CGIDEMO_ARTEFACT_ARCH})
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.quenmark.example/")
# The dependencies, from what the binaries need: dpkg-shlibdeps, which needs
# the C library installed as a package of the build's architecture; so a
# cross build works them out itself (cmake/PackageCrossDepends.cmake).
if(CMAKE_CROSSCOMPILING)
  set(CPACK_CGIDEMO_READELF ${CMAKE_READELF})
  string(REGEX MATCH "^[0-9]+" CPACK_CGIDEMO_CXX_RUNTIME_VERSION ${CMAKE_CXX_COMPILER_VERSION})
  set(CPACK_CGIDEMO_PRIVATE_DIR usr/${CGIDEMO_PRIVATE_DIR})
  set(cross_depends ${PROJECT_SOURCE_DIR}/cmake/PackageCrossDepends.cmake)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "apache2 | lighttpd | nginx")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
  ${PROJECT_SOURCE_DIR}/packaging/debian/triggers
  ${PROJECT_SOURCE_DIR}/packaging/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Adds the link and the Debian files to the staged tree (CPack passes on only
# CPACK_ variables).
set(CPACK_CGIDEMO_DOC ${deb_doc})
set(CPACK_CGIDEMO_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
set(CPACK_CGIDEMO_APACHE_SNIPPET ${CMAKE_BINARY_DIR}/packaging/apache2.conf)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageStage.cmake
  ${PROJECT_SOURCE_DIR}/cmake/PackageModes.cmake ${cross_depends})
# Reproducible: the entries' times and modes, and the .deb made again by
# dpkg-deb (see the files).
set(CPACK_CGIDEMO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageDate.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageRebuildDeb.cmake)
include(CPack)
