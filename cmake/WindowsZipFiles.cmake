# cmake -D FORM=<web/TEST.HTM> -D SOURCES=<packaging/windows> -D LICENSE=<LICENSE>
#       -D OUTPUT=<folder> -P WindowsZipFiles.cmake
# Makes the Windows zip's own files: TEST.HTM from the repository's form,
# its action and link pointing at cgidemo.exe (a Windows server runs the
# program under its file name), and README.txt, the registration script and
# the license with CR LF line ends.
file(READ ${FORM} form)
foreach(link [[action="/cgi-bin/cgidemo?]] [[href="/cgi-bin/cgidemo"]])
  string(FIND "${form}" "${link}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${FORM} no longer has ${link}: the Windows copy cannot point it at cgidemo.exe")
  endif()
endforeach()
string(REPLACE [[action="/cgi-bin/cgidemo?]] [[action="/cgi-bin/cgidemo.exe?]] form "${form}")
string(REPLACE [[href="/cgi-bin/cgidemo"]] [[href="/cgi-bin/cgidemo.exe"]] form "${form}")
file(WRITE ${OUTPUT}/TEST.HTM "${form}")

foreach(source ${SOURCES}/README.txt ${SOURCES}/register-event-source.cmd ${LICENSE})
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  get_filename_component(name ${source} NAME)
  file(WRITE ${OUTPUT}/${name} "${text}")
endforeach()
