# Helpers shared by the folders of the package.
#
# Sources that keep a translation unit of their own in unity builds: their
# file-local names clash with a neighbour's in the same batch.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/unity_skip.txt zolm_unity_skip REGEX "^[^#]")
function(zolm_unity_skip)
  foreach(f IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    if(rel IN_LIST zolm_unity_skip)
      set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# zolm_check_deps(NAME DEP ...)
#   Stops the configuration at a dependency that names nothing: each DEP must
#   be a library already defined (so a library of the package comes from a
#   folder earlier in ZOLM_FOLDERS), an imported target, or a library of the
#   system the linker finds. A misspelt name would otherwise show only as a
#   link error far from its cause, or not at all.
function(zolm_check_deps name)
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      continue()
    endif()
    if(NOT dep MATCHES "::")
      string(MAKE_C_IDENTIFIER "ZOLM_SYSLIB_${dep}" var)
      find_library(${var} ${dep})
      if(${var})
        continue()
      endif()
    endif()
    message(FATAL_ERROR "${name}: the dependency \"${dep}\" is no library: neither one of the package defined "
                        "before it (mind the order of ZOLM_FOLDERS) nor one of the system")
  endforeach()
endfunction()

# zolm_library(NAME [DEPS ...])
#   A static library from every *.cpp of the calling folder (tests/ and the
#   programs' main files, *_main.cpp, excluded),
#   with the folder's parent of the source tree as include root, so code
#   includes "platform/units/units.h", "flib/runtime/base/chars.h" and so on.
#   When the folder has tests/*.cpp, one test executable NAME_tests runs them.
function(zolm_library name)
  cmake_parse_arguments(Z "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_main\\.cpp$")
  if(NOT srcs)
    return()
  endif()
  zolm_unity_skip(${srcs})
  add_library(${name} STATIC ${srcs})
  if(ZOLM_FUZZ)
    # Coverage for the fuzz targets, which link these libraries.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    if(NOT ZOLM_FUZZ_TRACE_CMP)
      target_compile_options(${name} PRIVATE -fno-sanitize-coverage=trace-cmp)
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY ZOLM_LIBS ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  zolm_check_deps(${name} ${Z_DEPS})
  target_link_libraries(${name} PUBLIC ${Z_DEPS})
  zolm_tests(${name} ${name} ${Z_TEST_DEPS})
endfunction()

# zolm_tests(NAME LIBS...): the one test executable NAME_tests of the calling
# folder, from its tests/*.cpp, linking LIBS and the tests' shared support
# (testkit/).
function(zolm_tests name)
  set(libs ${ARGN})
  file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tsrcs AND ZOLM_TESTS)
    zolm_check_deps(${name}_tests ${libs})
    zolm_unity_skip(${tsrcs})
    add_executable(${name}_tests ${tsrcs})
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name}_tests PRIVATE ${libs} testkit GTest::gtest GTest::gtest_main)
    # Above the platform, the library's tests run without the layers above
    # it: the services those answer for get stand-ins (testkit/stand_ins).
    if(NOT name MATCHES "^(platform_|testkit)")
      target_link_libraries(${name}_tests PRIVATE zolm_stand_ins)
    endif()
    # Test code is mostly the test macros' expansion: optimising it costs two
    # to three times its build time and saves little when the tests run,
    # since the code under test keeps the build's optimisation.
    target_compile_options(${name}_tests PRIVATE -O0)
    if(ZOLM_WERROR AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # The g++ build holds the tests to no warning; in the clang build (the
      # sanitizer tests) a warning of test code is shown, not fatal, while
      # the package's code and the fuzz targets stay held to none.
      target_compile_options(${name}_tests PRIVATE -Wno-error)
    endif()
    target_compile_definitions(${name}_tests PRIVATE
      ZOLM_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      ZOLM_BIN_DIR="${ZOLM_BIN_DIR}"
      ZOLM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${name}_tests
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_TIMEOUT 60
      NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "ZOLM_SCREEN=headless")
  endif()
endfunction()

# zolm_group(NAME PARTS ... [TEST_DEPS ...])
#   A folder whose code lies in subfolders, one library each (its layers):
#   NAME is an INTERFACE library linking them all, so that DEPS elsewhere name
#   the folder as before, and the folder's tests/*.cpp make one NAME_tests.
function(zolm_group name)
  cmake_parse_arguments(Z "" "" "PARTS;TEST_DEPS" ${ARGN})
  zolm_check_deps(${name} ${Z_PARTS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${Z_PARTS})
  set_property(TARGET ${name} PROPERTY ZOLM_PARTS ${Z_PARTS})
  zolm_tests(${name} ${name} ${Z_TEST_DEPS})
endfunction()

# zolm_archives(VAR LIBS...): the static libraries behind LIBS, a group's
# parts in place of the group (for linking whole archives).
function(zolm_archives var)
  set(out)
  foreach(lib IN LISTS ARGN)
    get_target_property(parts ${lib} ZOLM_PARTS)
    if(parts)
      list(APPEND out ${parts})
    else()
      list(APPEND out ${lib})
    endif()
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# zolm_program(NAME SOURCES ... [DEPS ...]): an executable of the package in build/bin.
function(zolm_program name)
  cmake_parse_arguments(Z "" "" "SOURCES;DEPS" ${ARGN})
  zolm_check_deps(${name} ${Z_DEPS})
  add_executable(${name} ${Z_SOURCES})
  target_link_libraries(${name} PRIVATE ${Z_DEPS})
endfunction()
