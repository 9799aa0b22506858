# cmake -DNM=<nm> -DOBJECTS=<object|object...> -P avx2_object_symbols.cmake
#
# Fails when an object built for AVX2 defines a symbol that other objects
# could link to, beyond its loops (functions taking a platform::Avx2Width
# first). A weak or common definition there is the danger: an inline
# function or template the linker keeps from this object in place of an
# ordinary copy, so that code which runs without AVX2 would call it. Local
# symbols (the object's own constants and functions in an unnamed
# namespace) serve this object only and may stay.
string(REPLACE "|" ";" objects "${OBJECTS}")
if(NOT objects)
  message(FATAL_ERROR "no AVX2 objects given")
endif()
set(faults "")
foreach(object ${objects})
  if(NOT EXISTS "${object}")
    message(FATAL_ERROR "${object} does not exist")
  endif()
  execute_process(COMMAND ${NM} --defined-only --demangle ${object}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  set(loops 0)
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  foreach(line ${lines})
    if(NOT line MATCHES "^[0-9a-fA-F]* ([A-Za-z?]) (.*)$")
      message(FATAL_ERROR "${object}: unreadable line of ${NM}: ${line}")
    endif()
    set(type ${CMAKE_MATCH_1})
    set(name "${CMAKE_MATCH_2}")
    # Lower case is local, except the weak and unique kinds.
    if(type MATCHES "^[a-z]$" AND NOT type MATCHES "^[wvui]$")
      continue()
    endif()
    if(type STREQUAL "T" AND name MATCHES "^[A-Za-z_:]+\\(platform::Avx2Width[,)]")
      math(EXPR loops "${loops} + 1")
      continue()
    endif()
    string(APPEND faults "  ${object}: ${type} ${name}\n")
  endforeach()
  if(loops EQUAL 0)
    string(APPEND faults "  ${object}: no AVX2 loop defined\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "Objects built for AVX2 define more than their loops:\n${faults}")
endif()
