# The built-in self-tests (the "unittest" task, tarn/selftest): one list of sources, in the order their
# tests register, which is the order their static initialisers run. The program links them as one
# object library ahead of every module, so their registration lines follow the log header; the
# switch-on host target (tests/selftest/on) compiles the same list with the checks on. The "unittest"
# task type registers at its place in the list.
set(TARN_SELFTEST_SOURCES
    tarn/designpatterns/singleton/tests/csingleton_test.cpp
    tarn/utils/string/tests/string_test.cpp
    tarn/utils/containers/array2d/tests/carray2d_test.cpp
    tarn/utils/containers/map/tests/cmaphelper_test.cpp
    tarn/utils/containers/map/tests/cmaphelpersorted_test.cpp
    tarn/utils/containers/anycontainer/tests/canycontainer_test.cpp
    tarn/utils/containers/weightedvector/tests/cweightedvectortest.cpp
    tarn/utils/timer/tests/ctimer_test.cpp
    tarn/utils/color/tests/ccolor_test.cpp
    tarn/utils/profiler/tests/cprofiler_test.cpp
    tarn/utils/xml/tests/xml_tester.cpp
    tarn/utils/smartptr/tests/csmartptr_test.cpp
    tarn/utils/calculator/tests/ccalculator_test.cpp
    tarn/utils/calculator/tests/cinfixtopostfix_test.cpp
    tarn/utils/calculator/tests/cpostfix_test.cpp
    tarn/utils/signalslot/tests/cssobject_test.cpp
    tarn/utils/signalslot/tests/signalslot_test.cpp
    tarn/utils/random/tests/random_test.cpp
    tarn/tasks/tests/cfakethread_test.cpp
    tarn/gfx/tests/ctextsprite_tester.cpp
    tarn/gfx/tests/ctexturemanager_tester.cpp
    tarn/selftest/registrar/unittest_registrar.cpp
    tarn/ui/tests/cwidget_test.cpp
    tarn/io/tests/cfilename_test.cpp
    tarn/io/tests/cfilesystem_test.cpp
    tarn/io/tests/cfilesystembasicimpl_test.cpp
    tarn/io/tests/cinputstream_test.cpp
    tarn/io/tests/cpath_test.cpp
)
# The modules the list includes (tools/check-deps checks its files against them).
set(TARN_SELFTEST_DEPS
    selftest designpatterns/singleton utils/string utils/containers/array2d utils/containers/map
    utils/containers/anycontainer utils/containers/weightedvector utils/timer utils/color utils/profiler
    utils/xml utils/smartptr utils/calculator utils/signalslot utils/random tasks gfx io ui
)

# Adds the list to a target.
function(tarn_add_selftests target)
  set(sources "")
  foreach(source ${TARN_SELFTEST_SOURCES})
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${source})
  endforeach()
  target_sources(${target} PRIVATE ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
