# Installs the build into a scratch prefix and checks that an installed Tollmarch has what it
# needs where it looks for it: the two programs in bin, the help pages, the method library
# and the examples in share/tollmarch, the menu entry in share/applications; and that the
# installed command line rings an installed example (writing its table files beside itself).
# Run as: cmake -DBUILD_DIR=... -P CheckInstall.cmake
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

foreach(file
    bin/tollmarch
    bin/tollmarch-cli
    share/tollmarch/help/help0.txt
    share/tollmarch/help/help3.txt
    share/tollmarch/library/S8
    share/tollmarch/examples/plain-bob-minor-720.txt
    share/applications/tollmarch.desktop)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(
  COMMAND "${prefix}/bin/tollmarch-cli" ring "${prefix}/share/tollmarch/examples/plain-bob-minor-720.txt"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE status)
if(NOT rc EQUAL 0 OR NOT status MATCHES "True Touch 720 Changes")
  message(FATAL_ERROR "the installed tollmarch-cli did not ring the example: ${rc} ${status}")
endif()
file(REMOVE_RECURSE "${prefix}")
