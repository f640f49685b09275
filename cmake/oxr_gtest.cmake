# GoogleTest, found once for the whole build: Debian's package natively, its
# sources built for Windows in a cross build.
if(WIN32)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  set(OXR_GTEST gtest)
  set(OXR_GTEST_MAIN gtest_main)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(OXR_GTEST GTest::gtest)
  set(OXR_GTEST_MAIN GTest::gtest_main)
endif()

# oxr_add_gtest(NAME SOURCES... [LIBRARIES...] [DEFINITIONS...] [DEPENDS...] [WHOLE_RUN TEST])
# A test program of the project's own: its warnings, GoogleTest's main, and
# each of its tests a test of its own. WHOLE_RUN registers the program as the
# one test TEST instead, run in the build folder: the Win32 host under Wine,
# where a prefix costs seconds to make.
function(oxr_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WHOLE_RUN" "SOURCES;LIBRARIES;DEFINITIONS;DEPENDS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} ${OXR_GTEST_MAIN} oxr_warnings)
  target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  if(arg_WHOLE_RUN)
    add_test(NAME ${arg_WHOLE_RUN} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${arg_WHOLE_RUN} PROPERTIES WORKING_DIRECTORY "${PROJECT_BINARY_DIR}" TIMEOUT 600)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()
