# Helpers that keep the per-folder CMakeLists short.
#
# Source layout rule: a folder named "win32" holds the Windows side of its
# parent module and is compiled only in the win64 build; a folder named
# "posix" holds the POSIX side and is compiled only in the host build.

# vesk_glob_sources(OUT DIR...) - the .cpp files below DIRs that belong to
# this build.
function(vesk_glob_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(f ${files})
      if(VESK_WIN64 AND f MATCHES "/posix/")
        continue()
      endif()
      if(NOT VESK_WIN64 AND f MATCHES "/win32/")
        continue()
      endif()
      list(APPEND result ${f})
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# vesk_add_test(NAME DIR LIBS...) - one test executable from the *.cpp files
# below tests/DIR, registered as one ctest test (under Wine in the win64 build:
# every Wine start costs time, so whole executables, not single cases).
function(vesk_add_test name dir)
  vesk_glob_sources(srcs ${PROJECT_SOURCE_DIR}/tests/${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} vesk_test_main vesk_options)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-results)
  set(report ${CMAKE_BINARY_DIR}/test-results/${name}.xml)
  if(VESK_WIN64)
    string(REPLACE "/" "\\" report "Z:${report}")
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_output=xml:${report})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "VESK_BUILD_DIR=${CMAKE_BINARY_DIR};VESK_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    TIMEOUT 600)
endfunction()

# vesk_add_display_test(NAME TARGET [ENV...]) - runs the display tests of
# TARGET (those marked VESK_DISPLAY_TEST, tests/support/display_test.h) in the
# display prefix, whose windows are drawn on the build tree's Xvfb (win64
# only). There a missing display fails the run; the other runs of TARGET
# leave those tests out.
function(vesk_add_display_test name target)
  set(report "Z:${CMAKE_BINARY_DIR}/test-results/${name}.xml")
  string(REPLACE "/" "\\" report "${report}")
  add_test(NAME ${name} COMMAND ${target} --gtest_brief=1 --gtest_output=xml:${report})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "VESK_BUILD_DIR=${CMAKE_BINARY_DIR};VESK_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;VESK_WINE_DISPLAY=1;${ARGN}"
    TIMEOUT 600
    # One prefix for all of them: the windows one starts, another's setup run would close.
    RESOURCE_LOCK vesk_display_prefix)
endfunction()
