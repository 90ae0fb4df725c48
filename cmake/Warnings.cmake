# Warnings are on for our own targets and must stay clean.
function(reinpay_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                                           -Wnon-virtual-dtor -Woverloaded-virtual)
endfunction()

# A platform library: shared, default visibility through PLATFORM_API.
function(reinpay_platform_library target)
  add_library(${target} SHARED ${ARGN})
  reinpay_warnings(${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
endfunction()

# A test executable registered with ctest; widgets run offscreen.
function(reinpay_test target)
  add_executable(${target} ${ARGN})
  reinpay_warnings(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;REINPAY_SOURCE_DIR=${PROJECT_SOURCE_DIR};REINPAY_BINARY_DIR=${PROJECT_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

function(reinpay_bench target)
  add_executable(${target} ${ARGN})
  reinpay_warnings(${target})
  target_link_libraries(${target} PRIVATE benchmark::benchmark benchmark::benchmark_main)
endfunction()
