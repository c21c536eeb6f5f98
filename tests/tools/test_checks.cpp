// The module graph check and the link order check, each failing on a deliberately wrong fixture and
// passing on a sound one (and the graph check on the real tree).
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/tools/toolrun.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using tarn::test::Outcome;
using tarn::test::RunCommand;
using tarn::test::ScratchDir;
using tarn::test::WriteTree;

namespace
{

// Ends in a slash, so a tool's name can follow directly. The tests run the real tools of the
// source tree and change only the folder these look at.
const std::string kTools = std::string(TARN_SOURCE_DIR) + "/tools/";

} // namespace

TEST(CheckDeps, FailsOnIncludesOutsideTheDepsClosureUnknownModulesCyclesAndUndeclaredSDL)
{
    // One source tree and what the tool must say about it. A new rule of the tool needs a case
    // that breaks it and, next to it, a sound one that comes close.
    struct Case
    {
        const char* what;
        // Pairs of a path below the scratch folder and the content of that file.
        std::vector<std::pair<std::string, std::string>> tree;
        int status;
        std::string expected; // a line the output holds
    };
    // Two modules, where mid names low in its DEPS and also includes it. This tree passes by
    // itself, so a failure in a case built on it comes from the files that case adds.
    const std::vector<std::pair<std::string, std::string>> base = {
        {"tarn/low/CMakeLists.txt", "tarn_module(DEPS)\n"},
        {"tarn/low/clow.h", "#pragma once\n"},
        {"tarn/mid/CMakeLists.txt", "tarn_module(DEPS low)\n"},
        {"tarn/mid/cmid.h", "#include \"tarn/low/clow.h\"\n"},
    };
    // Copies the base and appends the case's files, so base stays the same for every case. The
    // order matters: a case changes a base file by giving its path again, and the later entry has
    // to be written last.
    auto with = [&](std::vector<std::pair<std::string, std::string>> more)
    {
        std::vector<std::pair<std::string, std::string>> tree = base;
        tree.insert(tree.end(), more.begin(), more.end());
        return tree;
    };
    // DEPS work through other modules: top names mid and mid names low, so top may include low.
    // Naming low as well is an error unless a file of top includes it. THROUGH narrows this to one
    // file: with "THROUGH mid cadapter.cpp" no other file of top may include mid. Files in a
    // module's tests folder go by TARN_SELFTEST_DEPS and not by the module's own DEPS, so one
    // under tarn/low may include mid even though low does not name it.
    const std::vector<Case> cases = {
        {"sound tree", base, 0, "check-deps: 2 modules and 0 tests and benchmarks passed"},
        {"include beside the DEPS",
         with({{"tarn/top/CMakeLists.txt", "tarn_module(DEPS)\n"},
               {"tarn/top/ctop.cpp", "#include \"tarn/top/ctop.h\"\n#include \"tarn/low/clow.h\"\n"},
               {"tarn/top/ctop.h", "#pragma once\n"}}),
         1,
         "check-deps: tarn/top/ctop.cpp includes tarn/low/clow.h of the module low, which the DEPS of top do "
         "not reach: add low to DEPS in tarn/top/CMakeLists.txt"},
        {"reached through DEPS",
         with({{"tarn/top/CMakeLists.txt", "tarn_module(DEPS mid)\n"},
               {"tarn/top/ctop.cpp", "#include \"tarn/low/clow.h\"\n"},
               {"tarn/top/ctop.h", "#include \"tarn/mid/cmid.h\"\n"}}),
         0, "check-deps: 3 modules and 0 tests and benchmarks passed"},
        {"a DEPS entry no file uses",
         with({{"tarn/top/CMakeLists.txt", "tarn_module(DEPS mid low)\n"},
               {"tarn/top/ctop.cpp", "#include \"tarn/mid/cmid.h\"\n"}}),
         1,
         "check-deps: tarn/top/CMakeLists.txt: DEPS names the module low, which no file of top includes: "
         "remove it"},
        {"unknown module in DEPS", with({{"tarn/top/CMakeLists.txt", "tarn_module(DEPS mid lwo)\n"}}), 1,
         "check-deps: tarn/top/CMakeLists.txt: DEPS names the unknown module 'lwo'"},
        {"test through a helper header",
         with({{"tests/mid/CMakeLists.txt", "tarn_test(DEPS low)\n"},
               {"tests/mid/test_mid.cpp", "#include \"tests/support/helper.h\"\n"},
               {"tests/support/helper.h", "#include \"tarn/mid/cmid.h\"\n"}}),
         1,
         "check-deps: tests/mid/test_mid.cpp (through tests/support/helper.h) includes tarn/mid/cmid.h of "
         "the "
         "module mid, which the DEPS of tests/mid do not reach: add mid to DEPS in tests/mid/CMakeLists.txt"},
        // A later file of the same path replaces the base's.
        {"two modules in a cycle", with({{"tarn/low/CMakeLists.txt", "tarn_module(DEPS mid)\n"}}), 1,
         "check-deps: the DEPS of the modules low, mid form a cycle: low -> mid -> low; a module may not "
         "reach "
         "itself"},
        {"three modules in a cycle",
         with({{"tarn/low/CMakeLists.txt", "tarn_module(DEPS top)\n"},
               {"tarn/top/CMakeLists.txt", "tarn_module(DEPS mid)\n"}}),
         1,
         "check-deps: the DEPS of the modules low, mid, top form a cycle: low -> top -> mid -> low; a module "
         "may not reach itself"},
        {"a module naming itself", with({{"tarn/top/CMakeLists.txt", "tarn_module(DEPS mid top)\n"}}), 1,
         "check-deps: the DEPS of the modules top form a cycle: top -> top; a module may not reach itself"},
        {"SDL included without SDL declared", with({{"tarn/low/clow.cpp", "#include <SDL_mixer.h>\n"}}), 1,
         "check-deps: tarn/low/clow.cpp includes <SDL_mixer.h>, but the module low does not declare SDL: add "
         "SDL to tarn_module in tarn/low/CMakeLists.txt"},
        {"SDL included with SDL declared",
         with({{"tarn/top/CMakeLists.txt", "tarn_module(SDL DEPS mid)\n"},
               {"tarn/top/ctop.h", "#include <SDL.h>\n#include \"tarn/mid/cmid.h\"\n"}}),
         0, "check-deps: 3 modules and 0 tests and benchmarks passed"},
        {"a module reached through one file, included by another",
         with({{"tarn/top/CMakeLists.txt", "tarn_module(DEPS mid THROUGH mid cadapter.cpp)\n"},
               {"tarn/top/cadapter.cpp", "#include \"tarn/mid/cmid.h\"\n"},
               {"tarn/top/ctop.cpp", "#include \"tarn/top/cadapter.h\"\n#include \"tarn/mid/cmid.h\"\n"},
               {"tarn/top/cadapter.h", "#pragma once\n"}}),
         1,
         "check-deps: tarn/top/ctop.cpp includes tarn/mid/cmid.h of the module mid, which top reaches only "
         "through cadapter.cpp (THROUGH in tarn/top/CMakeLists.txt)"},
        {"a module reached through one file, included there alone",
         with({{"tarn/top/CMakeLists.txt", "tarn_module(DEPS mid THROUGH mid cadapter.cpp)\n"},
               {"tarn/top/cadapter.cpp", "#include \"tarn/mid/cmid.h\"\n"},
               {"tarn/top/ctop.cpp", "#include \"tarn/top/cadapter.h\"\n"},
               {"tarn/top/cadapter.h", "#pragma once\n"}}),
         0, "check-deps: 3 modules and 0 tests and benchmarks passed"},
        {"a module reached through a file, not in the DEPS",
         with({{"tarn/top/CMakeLists.txt", "tarn_module(DEPS mid THROUGH low cadapter.cpp)\n"},
               {"tarn/top/ctop.cpp", "#include \"tarn/mid/cmid.h\"\n"}}),
         1, "check-deps: THROUGH in tarn/top/CMakeLists.txt names the module low, which is not in its DEPS"},
        {"a module reached through a file that is not there",
         with({{"tarn/top/CMakeLists.txt", "tarn_module(DEPS mid THROUGH mid cadapter.cpp)\n"},
               {"tarn/top/ctop.cpp", "#include \"tarn/mid/cmid.h\"\n"}}),
         1,
         "check-deps: THROUGH in tarn/top/CMakeLists.txt names cadapter.cpp, which is no file of tarn/top"},
        {"self-test beside the self-test DEPS",
         with({{"cmake/selftests.cmake", "set(TARN_SELFTEST_DEPS\n    low\n)\n"},
               {"tarn/low/tests/clow_test.cpp", "#include \"tarn/mid/cmid.h\"\n"}}),
         1,
         "check-deps: tarn/low/tests/clow_test.cpp includes tarn/mid/cmid.h of the module mid, which the "
         "DEPS "
         "of the self-tests do not reach: add mid to TARN_SELFTEST_DEPS in cmake/selftests.cmake"},
        {"self-test within the self-test DEPS, outside its folder's module",
         with({{"cmake/selftests.cmake", "set(TARN_SELFTEST_DEPS mid)\n"},
               {"tarn/low/tests/clow_test.cpp", "#include \"tarn/mid/cmid.h\"\n"}}),
         0, "check-deps: 2 modules and 0 tests and benchmarks passed"},
    };
    for (const Case& c : cases)
    {
        // A new folder for each case, so no file of an earlier tree can take part in this check.
        ScratchDir dir;
        WriteTree(dir.Path(), c.tree);
        // The --root option points the real tool at the scratch tree instead of the repository.
        const Outcome got = RunCommand(kTools + "check-deps --root " + dir.Path());
        // Compared with the exact number and not just with zero, so a tool that ends with some
        // other status does not pass for one that found the planted error.
        EXPECT_EQ(c.status, got.status)
            << c.what << ": expected status " << c.status << ", got " << got.status << "\n"
            << got.output;
        // The newline ties the text to the end of a line, so a message that goes on after the
        // expected words fails. Other lines may stand before and after it.
        EXPECT_NE(std::string::npos, got.output.find(c.expected + "\n")) << c.what << ": expected the line\n"
                                                                         << c.expected << "\ngot\n"
                                                                         << got.output;
    }
}

TEST(CheckDeps, PassesOnTheTree)
{
    // Checks the status alone: the summary line counts modules and tests, which change as the tree
    // grows. The output is printed on failure and names the offending include.
    const Outcome got = RunCommand(kTools + "check-deps --root " + TARN_SOURCE_DIR);
    EXPECT_EQ(0, got.status) << got.output;
}

TEST(CheckLinkOrder, FailsWhenABinaryLinksModulesInAnotherOrder)
{
    // The program's link line sets the order the others are held to: tarn_a, tarn_b, tarn_c, read
    // from the .dir folders of the object files. main.o lies in no such folder and does not count
    // as a module.
    const std::string program =
        "c++ main.o modules/a/CMakeFiles/tarn_a.dir/x.o "
        "modules/b/CMakeFiles/tarn_b.dir/y.o modules/c/CMakeFiles/tarn_c.dir/z.o -o tarn\n";
    struct Case
    {
        const char* what;
        // The link line of the one test binary in the fixture, test_one.
        std::string testLink;
        int status;
        std::string expected;
    };
    // A binary may leave modules out as long as the rest keep their order: a, c passes against a,
    // b, c, while c, a fails. A module the program does not link has no place in that order and
    // gets a message of its own.
    const std::vector<Case> cases = {
        {"same relative order",
         "c++ t.o modules/a/CMakeFiles/tarn_a.dir/x.o modules/c/CMakeFiles/tarn_c.dir/z.o -o test_one\n", 0,
         "check-link-order: 1 binaries link their modules in the program's order (3 modules)"},
        {"swapped",
         "c++ t.o modules/c/CMakeFiles/tarn_c.dir/z.o modules/a/CMakeFiles/tarn_a.dir/x.o -o test_one\n", 1,
         "check-link-order: test_one links its modules as tarn_c tarn_a; the program's order is tarn_a "
         "tarn_c"},
        {"module the program lacks", "c++ t.o modules/d/CMakeFiles/tarn_d.dir/w.o -o test_one\n", 1,
         "check-link-order: test_one links tarn_d, which the program does not link"},
    };
    for (const Case& c : cases)
    {
        ScratchDir dir;
        // The tool takes a build folder, not a source tree, so the fixture imitates what CMake
        // leaves in one and nothing is compiled or linked.
        const std::string build = dir.Path() + "/build";
        // Three files make up the fixture: a link.txt for the program, another for the test, and
        // TargetDirectories.txt, which lists the folders of both targets by full path. A further
        // binary would need its link.txt and its line in that list.
        WriteTree(build, {{"CMakeFiles/tarn.dir/link.txt", program},
                          {"tests/one/CMakeFiles/test_one.dir/link.txt", c.testLink},
                          {"CMakeFiles/TargetDirectories.txt", build + "/CMakeFiles/tarn.dir\n" + build +
                                                                   "/tests/one/CMakeFiles/test_one.dir\n"}});
        const Outcome got = RunCommand(kTools + "check-link-order " + build);
        EXPECT_EQ(c.status, got.status) << c.what << "\n" << got.output;
        // As in the test above, the text must reach to the end of a line.
        EXPECT_NE(std::string::npos, got.output.find(c.expected + "\n")) << c.what << ": expected the line\n"
                                                                         << c.expected << "\ngot\n"
                                                                         << got.output;
    }
}

// This runs CMake itself, so it needs cmake on the path, and it shows that a wrong module list
// stops the configuration before anything is built.
TEST(ModuleConfiguration, UnknownDepsAndUnlistedModulesStopTheConfiguration)
{
    // A fixture project of header-only modules, configured with the real cmake/tarn.cmake.
    struct Case
    {
        const char* what;
        // Names separated by blanks, pasted as they are into the set() command of the fixture.
        const char* modules; // the TARN_MODULES list
        // The DEPS of top, the only module file that differs between the cases.
        const char* topDeps;
        // Whether cmake must succeed. For a failure any status other than 0 will do.
        bool configures;
        std::string expected; // in the output, blanks and line breaks collapsed
    };
    // The folders low and top exist in every case, so the list alone decides the last two: "low"
    // leaves out top, which has a folder, and "low ghost top" names ghost, which has none.
    const std::vector<Case> cases = {
        {"sound", "low top", "low", true, ""},
        {"unknown module in DEPS", "low top", "low lwo", false,
         "tarn/top/CMakeLists.txt: DEPS names the unknown module 'lwo'"},
        {"module folder missing from the list", "low", "low", false,
         "tarn/top/CMakeLists.txt makes the module 'top', which is missing from TARN_MODULES in "
         "cmake/modules.cmake: add it there"},
        {"listed module without a folder", "low ghost top", "low", false,
         "cmake/modules.cmake lists the module 'ghost', but tarn/ghost/CMakeLists.txt does not exist"},
    };
    for (const Case& c : cases)
    {
        ScratchDir dir;
        // NONE keeps CMake from looking for a compiler, which header-only modules do not need. The
        // set() has to stand after the include and before tarn_add_modules(), so that the
        // fixture's list is the one in force when the modules are added.
        WriteTree(dir.Path(),
                  {{"CMakeLists.txt", std::string("cmake_minimum_required(VERSION 3.16)\n"
                                                  "project(fixture NONE)\n"
                                                  "include(") +
                                          TARN_SOURCE_DIR + "/cmake/tarn.cmake)\n" + "set(TARN_MODULES " +
                                          c.modules + ")\ntarn_add_modules()\n"},
                   {"tarn/low/CMakeLists.txt", "tarn_module(DEPS)\n"},
                   {"tarn/top/CMakeLists.txt", std::string("tarn_module(DEPS ") + c.topDeps + ")\n"}});
        // The build folder lies inside the scratch folder, so configuring writes nothing into the
        // source tree.
        const Outcome got = RunCommand("cmake -S " + dir.Path() + " -B " + dir.Path() + "/build");
        // CMake wraps and indents long messages, so an expected sentence can be broken at any
        // blank. Runs of blanks and newlines become one blank here: "names the\n  unknown" turns
        // into "names the unknown".
        std::string flat;
        for (char ch : got.output)
        {
            const bool blank = ch == ' ' || ch == '\n';
            // A blank is kept only after a character that is not one, which also drops blanks at
            // the start of the output.
            if (!blank || (!flat.empty() && flat.back() != ' '))
                flat += blank ? ' ' : ch;
        }
        // Compares two truth values, so a case that should fail but configures is reported just
        // like the reverse.
        EXPECT_EQ(c.configures, got.status == 0) << c.what << "\n" << got.output;
        EXPECT_NE(std::string::npos, flat.find(c.expected)) << c.what << ": expected\n"
                                                            << c.expected << "\ngot\n"
                                                            << got.output;
    }
}

// The naming check on a scratch tree with the repository's .clang-tidy: a planted name breaking the rule
// fails it with its file and line, in tarn/ and in game/; the tests' own sources are not its business.
TEST(CheckNames, APlantedGlobalWithoutItsPrefixFailsWithItsPlace)
{
    struct Case
    {
        const char* what;
        // Pairs of path and content. Each file is written to the tree and also gets an entry in
        // the compile commands.
        std::vector<std::pair<std::string, std::string>> sources;
        int status;
        // Each is looked for by itself, so neither their order nor further lines matter.
        std::vector<std::string> expected; // lines the output holds
    };
    // Has both a variable with the s_ prefix and a constant with the k prefix, so the sound case
    // covers the two kinds of name.
    const std::string good = "namespace tarn\n{\nint s_good;\nconst int kGood = 1;\n} // namespace tarn\n";
    // The declaration stands on the third line, after the namespace and its brace, which is where
    // the :3: in the expected messages comes from. Adding a line above it changes those numbers.
    const std::string bad = "namespace tarn\n{\nint g_bad;\n} // namespace tarn\n";
    // In the last case the test source breaks the rule and is listed in the compile commands, yet
    // the tool counts one source and passes: it leaves the file out because of its folder, not
    // because it does not know it.
    const std::vector<Case> cases = {
        {"sound names", {{"tarn/m/cm.cpp", good}}, 0, {"check-names: 1 sources passed"}},
        {"a planted g_bad in a module",
         {{"tarn/m/cm.cpp", good}, {"tarn/m/cbad.cpp", bad}},
         1,
         {"check-names: tarn/m/cbad.cpp:3: invalid case style for global variable 'g_bad'",
          "check-names: 1 names break the naming rule of README.md (.clang-tidy)"}},
        {"a planted g_bad in the game",
         {{"game/cgame.cpp", bad}},
         1,
         {"check-names: game/cgame.cpp:3: invalid case style for global variable 'g_bad'"}},
        {"tests are not checked",
         {{"tarn/m/cm.cpp", good}, {"tests/m/test_m.cpp", bad}},
         0,
         {"check-names: 1 sources passed"}},
    };
    for (const Case& c : cases)
    {
        ScratchDir dir;
        std::vector<std::pair<std::string, std::string>> tree = {
            {".clang-tidy", tarn::test::ReadFile(std::string(TARN_SOURCE_DIR) + "/.clang-tidy")}};
        // Builds the JSON array of a compilation database by hand, one object for each source.
        std::string commands = "[";
        for (const auto& source : c.sources)
        {
            tree.push_back(source);
            // With only the opening bracket in it the string has size 1, so the first entry gets
            // no comma and each later one does. The file names are relative, and "directory" gives
            // the scratch folder they are resolved against.
            commands += std::string(commands.size() > 1 ? "," : "") + "{\"directory\": \"" + dir.Path() +
                        "\", \"command\": \"c++ -std=c++17 -c " + source.first + "\", \"file\": \"" +
                        source.first + "\"}";
        }
        // The closing bracket is added only here, after the last entry. The file goes into build/
        // below the root, as the command line names no other place for it.
        tree.push_back({"build/compile_commands.json", commands + "]"});
        WriteTree(dir.Path(), tree);
        // Only the root and the number of jobs are passed; everything else the tool needs has to
        // be in the scratch tree.
        const Outcome got = RunCommand(kTools + "check-names --root " + dir.Path() + " --jobs 2");
        EXPECT_EQ(c.status, got.status)
            << c.what << ": expected status " << c.status << ", got " << got.status << "\n"
            << got.output;
        // Some cases list only part of the output: the one for the game expects the line with the
        // place of the name but not the summary.
        for (const std::string& line : c.expected)
            EXPECT_NE(std::string::npos, got.output.find(line + "\n")) << c.what << ": expected the line\n"
                                                                       << line << "\ngot\n"
                                                                       << got.output;
    }
}
