# Helpers that keep every area's CMakeLists.txt to a line or two.

# Warnings for every target of the tree: the product, tools, tests, benchmarks and fuzz
# targets. CI turns them into errors (DOTARIX_WERROR).
option(DOTARIX_WERROR "Treat compiler warnings as errors" OFF)
set(DOTARIX_WARNINGS -Wall -Wextra)
if(DOTARIX_WERROR)
  list(APPEND DOTARIX_WARNINGS -Werror)
endif()

# dotarix_add_library(<target> [DEPS <targets>...] [EXCLUDE <files>...])
# A static library of every .cpp/.h below the calling folder. Sources include
# each other from src/, e.g. #include "engines/dataset/Dataset.h".
function(dotarix_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_compile_options(${target} PRIVATE ${DOTARIX_WARNINGS})
  set_property(GLOBAL APPEND PROPERTY DOTARIX_LIBRARIES ${target})
endfunction()

# dotarix_add_test(<target> [GUI] [DEPS <targets>...])
# One GoogleTest binary of every .cpp in the calling folder. GUI tests get a
# QApplication on the offscreen platform, the others a QCoreApplication.
function(dotarix_add_test target)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${target} ${sources})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE dotarix_test_main_gui)
  else()
    target_link_libraries(${target} PRIVATE dotarix_test_main_core)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_options(${target} PRIVATE ${DOTARIX_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    DOTARIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DOTARIX_INSTALL_TREE="${DOTARIX_INSTALL_TREE}"
    DOTARIX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
               TIMEOUT 120)
endfunction()
