// Test helper: the built-in self-tests in the order they register, with their source files, and the
// report of the "unittest" task when every one of them passes.
#pragma once

#include <string>
#include <vector>

namespace tarn
{
namespace test
{

struct CSelfTestEntry
{
    const char* name;
    const char* file;
};

inline const std::vector<CSelfTestEntry>& SelfTests()
{
    static const std::vector<CSelfTestEntry> tests = {
        {"CSingletonTest", "tarn/designpatterns/singleton/tests/csingleton_test.cpp"},
        {"CStaticSingletonTest", "tarn/designpatterns/singleton/tests/csingleton_test.cpp"},
        {"StringTest", "tarn/utils/string/tests/string_test.cpp"},
        {"CArray2DTest", "tarn/utils/containers/array2d/tests/carray2d_test.cpp"},
        {"CMapHelperTest", "tarn/utils/containers/map/tests/cmaphelper_test.cpp"},
        {"CMapHelperSortedTest", "tarn/utils/containers/map/tests/cmaphelpersorted_test.cpp"},
        {"CAnyContainerTest", "tarn/utils/containers/anycontainer/tests/canycontainer_test.cpp"},
        {"CWeightedVectorTest", "tarn/utils/containers/weightedvector/tests/cweightedvectortest.cpp"},
        {"CTimerTest", "tarn/utils/timer/tests/ctimer_test.cpp"},
        {"CColorTest", "tarn/utils/color/tests/ccolor_test.cpp"},
        {"CProfilerTest", "tarn/utils/profiler/tests/cprofiler_test.cpp"},
        {"CXmlTest", "tarn/utils/xml/tests/xml_tester.cpp"},
        {"CSmartPtrTest", "tarn/utils/smartptr/tests/csmartptr_test.cpp"},
        {"CCalculatorTest", "tarn/utils/calculator/tests/ccalculator_test.cpp"},
        {"CInfixToPostfixTest", "tarn/utils/calculator/tests/cinfixtopostfix_test.cpp"},
        {"CPostfixTest", "tarn/utils/calculator/tests/cpostfix_test.cpp"},
        {"CPostfixAndInfixToPostfix", "tarn/utils/calculator/tests/cpostfix_test.cpp"},
        {"CPostfixSinCosinTest", "tarn/utils/calculator/tests/cpostfix_test.cpp"},
        {"CSSObjectTest", "tarn/utils/signalslot/tests/cssobject_test.cpp"},
        {"CSSObjectSerializeTest", "tarn/utils/signalslot/tests/cssobject_test.cpp"},
        {"SignalSlotTest", "tarn/utils/signalslot/tests/signalslot_test.cpp"},
        {"RandomTest", "tarn/utils/random/tests/random_test.cpp"},
        {"CFakeThreadTest", "tarn/tasks/tests/cfakethread_test.cpp"},
        {"CTextSpriteTest", "tarn/gfx/tests/ctextsprite_tester.cpp"},
        {"CTextureManagerTest", "tarn/gfx/tests/ctexturemanager_tester.cpp"},
        {"CWidgetTest", "tarn/ui/tests/cwidget_test.cpp"},
        {"CFileNameTest", "tarn/io/tests/cfilename_test.cpp"},
        {"CFileSystemTest", "tarn/io/tests/cfilesystem_test.cpp"},
        {"CFileSystemBasicImplTest", "tarn/io/tests/cfilesystembasicimpl_test.cpp"},
        {"CInputStreamTest", "tarn/io/tests/cinputstream_test.cpp"},
        {"CPathTest", "tarn/io/tests/cpath_test.cpp"},
    };
    return tests;
}

// "Registered test: <name>" for each, in order.
inline std::vector<std::string> RegistrationLines()
{
    std::vector<std::string> lines;
    for (const CSelfTestEntry& t : SelfTests())
        lines.push_back(std::string("Registered test: ") + t.name);
    return lines;
}

inline std::string SelfTestSeparator()
{
    return std::string(66, '-') + " ";
}

// The warning of the graphics facade that every test widget's picture load writes while no graphics
// factory is installed (before the gfx task has run).
const char* const kNoFactoryWarning =
    "Gfx::LoadImage() - no GFXFactory given, cannot create graphics surface.";

// The text ("\n"-ended lines) with every run of consecutive lines equal to line cut to one line.
inline std::string CollapseRuns(const std::string& text, const std::string& line)
{
    std::string out;
    std::string previous;
    std::string::size_type start = 0;
    while (start < text.size())
    {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string current = text.substr(start, end - start);
        if (current != line || previous != line)
            out += current + "\n";
        previous = current;
        start = end + 1;
    }
    return out;
}

} // namespace test
} // namespace tarn
