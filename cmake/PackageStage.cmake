# Run by CPack on the staged tree before it becomes the Debian package: adds
# the Apache snippet with its link in /etc and the documentation Debian
# expects.
set(root ${CPACK_TEMPORARY_DIRECTORY})
set(doc ${root}/usr/share/doc/cgidemo)
file(MAKE_DIRECTORY ${root}/etc/apache2/conf-available ${doc})
file(COPY_FILE ${CPACK_CGIDEMO_APACHE_SNIPPET} ${root}/usr/share/cgidemo/apache2.conf)
file(CREATE_LINK /usr/share/cgidemo/apache2.conf ${root}/etc/apache2/conf-available/cgidemo.conf SYMBOLIC)
file(COPY ${CPACK_CGIDEMO_DOC}/ DESTINATION ${doc})
# Debian wants the changelog compressed the reproducible way: gzip -9n.
execute_process(COMMAND gzip -9nc ${CPACK_CGIDEMO_CHANGELOG} OUTPUT_FILE ${doc}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
