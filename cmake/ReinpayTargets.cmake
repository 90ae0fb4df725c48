# How the project's own targets are made: the warning flags every one of them is built
# with (they must stay clean), and one helper per kind of target (platform library,
# test, benchmark, library of the module, module the host loads).

# Warnings are on for our own targets and must stay clean. Shadowed locals are
# reported by GCC's own option (clang builds only the fuzz targets' configuration).
function(reinpay_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                                           -Wnon-virtual-dtor -Woverloaded-virtual)
endfunction()

# A platform library: shared, default visibility through PLATFORM_API.
function(reinpay_platform_library target)
  add_library(${target} SHARED ${ARGN})
  reinpay_warnings(${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
endfunction()

# A test executable registered with ctest (gtest_main); widgets run offscreen.
function(reinpay_test target)
  reinpay_qt_test(${target} SOURCES ${ARGN})
endfunction()

function(reinpay_bench target)
  add_executable(${target} ${ARGN})
  reinpay_warnings(${target})
  target_link_libraries(${target} PRIVATE benchmark::benchmark benchmark::benchmark_main)
endfunction()

# A libFuzzer target (clang only), registered with ctest under the label "fuzz" for a
# run of a few seconds. The inputs it finds go to a corpus folder of the build tree;
# it starts from the inputs in seeds/<target> beside its sources.
#   reinpay_fuzz_target(target LIBRARIES library... SOURCES source...)
function(reinpay_fuzz_target target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "LIBRARIES;SOURCES")
  add_executable(${target} ${ARG_SOURCES})
  reinpay_warnings(${target})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  set(corpus "${CMAKE_CURRENT_BINARY_DIR}/corpus/${target}")
  file(MAKE_DIRECTORY "${corpus}")
  add_test(NAME ${target}
           COMMAND ${target} -max_total_time=5 -max_len=65536 -timeout=10 -rss_limit_mb=2048
                   "${corpus}" "${CMAKE_CURRENT_SOURCE_DIR}/seeds/${target}")
  set_tests_properties(${target} PROPERTIES LABELS fuzz ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# As reinpay_test, for tests that need more: OWN_MAIN when the test writes its own
# main() (to make a QApplication first), LABELS for ctest labels.
#   reinpay_qt_test(target [OWN_MAIN] [LABELS label...] SOURCES source...)
function(reinpay_qt_test target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "OWN_MAIN" "" "LABELS;SOURCES")
  add_executable(${target} ${ARG_SOURCES})
  reinpay_warnings(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  # Properties handed to gtest_discover_tests lose the ";" between list items, so the
  # environment (three variables) and the labels are set by a file that ctest reads
  # after the discovered tests.
  set(properties "ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;REINPAY_SOURCE_DIR=${PROJECT_SOURCE_DIR};REINPAY_BINARY_DIR=${PROJECT_BINARY_DIR}\"")
  if(ARG_LABELS)
    string(APPEND properties " LABELS \"${ARG_LABELS}\"")
  endif()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
  file(WRITE "${file}" "if(DEFINED ${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ${properties})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# A static library of the module (library/, settlement/). Everything in it is linked
# into the host module only, so it is compiled hidden: nothing of it leaves the module
# but the export list.
function(reinpay_module_library target)
  add_library(${target} STATIC ${ARGN})
  reinpay_warnings(${target})
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC platform_report platform_hostlib platform_data platform_vcl
                                          platform_oleauto platform_rtl)
endfunction()

# A module the host loads: NAME.qmod, no "lib" prefix, hidden by default, exporting
# exactly the global names of its linker version script. Everything it uses is
# linked in (no undefined symbol is left for the host to provide).
#   reinpay_host_module(target OUTPUT_NAME name VERSION_SCRIPT file SOURCES source...)
function(reinpay_host_module target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT_NAME;VERSION_SCRIPT" "SOURCES")
  add_library(${target} MODULE ${ARG_SOURCES})
  reinpay_warnings(${target})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${ARG_OUTPUT_NAME}"
    PREFIX ""
    SUFFIX ".qmod"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS "${ARG_VERSION_SCRIPT}")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_options(${target} PRIVATE
    "LINKER:--version-script=${ARG_VERSION_SCRIPT}"
    "LINKER:--no-undefined")
endfunction()
