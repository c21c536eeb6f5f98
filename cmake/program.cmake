# The program: build/tarn. The self-tests (cmake/selftests.cmake) link first, then every module in the
# one order of cmake/modules.cmake, which is the order of static initialisation.
include(cmake/selftests.cmake)
get_property(TARN_PROGRAM_MODULES GLOBAL PROPERTY TARN_ALL_MODULES)
add_library(tarn_selftests OBJECT)
tarn_add_selftests(tarn_selftests)
target_link_libraries(tarn_selftests PUBLIC PkgConfig::SDL)
file(GLOB TARN_MAIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tarn/tasks/main/*.cpp)
add_executable(tarn ${TARN_MAIN_SOURCES})
target_include_directories(tarn PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tarn PRIVATE tarn_selftests ${TARN_PROGRAM_MODULES} PkgConfig::SDL Threads::Threads)
set_target_properties(tarn PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
