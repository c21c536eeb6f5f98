# The program: build/tarn, linked with every module in the one order of cmake/modules.cmake, which is the
# order of static initialisation.
get_property(TARN_PROGRAM_MODULES GLOBAL PROPERTY TARN_ALL_MODULES)
file(GLOB TARN_MAIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tarn/tasks/main/*.cpp)
add_executable(tarn ${TARN_MAIN_SOURCES})
target_include_directories(tarn PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tarn PRIVATE ${TARN_PROGRAM_MODULES} PkgConfig::SDL Threads::Threads)
set_target_properties(tarn PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
