/*
 * These tests pin down the path rules, first on plain strings (absolute test, normalising,
 * joining, relative form) and then on CPath and CFileName, which build on the same rules. Most are
 * tables of input and expected text, with the input repeated in the failure message. The path
 * objects depend on the process-wide current root, so those tests call SetCurrentRoot before they
 * build any path. None of them needs the files to exist.
 */
#include "tarn/io/cfilename.h"
#include "tarn/io/cpath.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarn;

TEST(Paths, IsAbsolutePath)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    // Leading blanks and tabs are skipped. One letter and a colon are enough to be absolute, even
    // without a slash as in "C:x", while a digit or a missing letter before the colon is not.
    const Case cases[] = {
        {"/x", true}, {"A:/x", true}, {"z:", true},   {"  /x", true}, {"\t/x", true},  {"C:x", true},
        {"", false},  {"   ", false}, {"x/y", false}, {":x", false},  {"1:/x", false}, {"x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsolutePath(c.text), c.expected)
            << "'" << c.text << "': expected " << c.expected << ", got " << !c.expected;
}

TEST(Paths, IsPathComponentAndFirstComponent)
{
    struct Component
    {
        const char* text;
        bool expected;
    };
    // A dot counts as no component even with blanks around it, but a lone blank is a component,
    // and so is "..".
    const Component components[] = {{"", false},  {".", false}, {" . ", false},
                                    {"..", true}, {"a", true},  {" ", true}};
    for (const Component& c : components)
        EXPECT_EQ(IsPathComponent(c.text), c.expected) << "'" << c.text << "': expected " << c.expected;

    struct First
    {
        const char* text;
        const char* expected;
    };
    // The first component is the text before the first "/", so a leading slash gives an empty one
    // and a text without a slash is returned whole.
    const First firsts[] = {{"a/b", "a"}, {"/a/b", ""}, {"abc", "abc"}, {"", ""}, {"C:/x", "C:"}};
    for (const First& c : firsts)
        EXPECT_EQ(GetFirstComponent(c.text), c.expected) << "'" << c.text << "': expected '" << c.expected
                                                         << "', got '" << GetFirstComponent(c.text) << "'";
}

TEST(Paths, NormalizePath)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // In the first row "." and the empty part are dropped and ".." removes "c", leaving "/a/b". A
    // ".." with nothing left to climb stays when it ends the path ("a/../.." gives "/..") but goes
    // when a name follows ("../x" gives "/x"). A drive takes no leading slash, and ".." can remove
    // it like any other component.
    const Case cases[] = {
        {"/a/./b//c/../", "/a/b"},
        {"", "/"},
        {"/", "/"},
        {"../..", "/../.."},
        {"../x", "/x"},
        {"a/../..", "/.."},
        {"..", "/.."},
        {"a/b/../../c", "/c"},
        {" a / b ", "/a/b"},
        {"C:/game/../x", "C:/x"},
        {"/C:/x", "C:/x"},
        {"C:", "C:"},
        {"C:/..", "/"},
        {"./.", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizePath(c.path), c.expected)
            << "'" << c.path << "': expected '" << c.expected << "', got '" << NormalizePath(c.path) << "'";
}

TEST(Paths, MakeAbsolutePathAndBackslashes)
{
    // Each backslash becomes one slash; doubled separators are left for NormalizePath to collapse.
    EXPECT_EQ(ConvertBackslashes("a\\b\\\\c/d"), "a/b//c/d");

    struct Case
    {
        const char* path;
        const char* root;
        const char* expected;
    };
    // An absolute path ignores the root, with or without a drive. Others are joined to it and
    // normalised: "../../up" on "/a" climbs past "a", the surplus ".." is dropped, and "/up"
    // remains.
    const Case cases[] = {
        {"data\\gfx\\..\\sfx/a.wav", "C:/game", "C:/game/data/sfx/a.wav"},
        {"/abs/x", "/root", "/abs/x"},
        {"D:\\x\\y", "/root", "D:/x/y"},
        {"rel", "/root/", "/root/rel"},
        {"", "/root", "/root"},
        {"..", "/", "/.."},
        {"../../up", "/a", "/up"},
    };
    for (const Case& c : cases)
    {
        const std::string got = MakeAbsolutePath(c.path, c.root);
        EXPECT_EQ(got, c.expected) << "'" << c.path << "' on '" << c.root << "': expected '" << c.expected
                                   << "', got '" << got << "'";
    }
}

TEST(Paths, MakeRelativePath)
{
    struct Case
    {
        const char* target;
        const char* base;
        const char* expected;
    };
    // The shared leading components are dropped, each one left in the base becomes "..", and the
    // rest of the target follows: from "/a/d" to "/a/b/c" is one step up from "d", then "b/c".
    // Whole components are compared, so "/ab" and "/a" share nothing. Equal paths give ".".
    const Case cases[] = {
        {"/a/b/c", "/a/d", "../b/c"},
        {"/a", "/a", "."},
        {"/a/b", "/", "a/b"},
        {"/x/y", "/a/b", "../../x/y"},
        {"/a/b", "/a", "b"},
        {"/a", "/a/b/c", "../../"}, // the climb keeps its trailing "/"
        {"C:/game/data/sfx/a.wav", "C:/game", "data/sfx/a.wav"},
        {"/ab", "/a", "../ab"},
    };
    for (const Case& c : cases)
    {
        const std::string got = MakeRelativePath(c.target, c.base);
        EXPECT_EQ(got, c.expected) << "'" << c.target << "' from '" << c.base << "': expected '" << c.expected
                                   << "', got '" << got << "'";
    }
}

TEST(Paths, PathAgainstDriveRoot)
{
    // The root is given with a backslash, so this also checks that roots are converted like paths.
    SetCurrentRoot("C:\\game");
    CPath p("data\\gfx\\..\\sfx/a.wav");
    EXPECT_EQ(p.GetAbsolute(), "C:/game/data/sfx/a.wav");
    EXPECT_EQ(p.GetRelativeToRoot(), "data/sfx/a.wav");
    EXPECT_EQ(CPath().GetAbsolute(), "C:/game") << "a default path is the root";
    EXPECT_EQ(CPath().GetRelativeToRoot(), ".");
    EXPECT_EQ(CPath(static_cast<const char*>(nullptr)).GetAbsolute(), "C:/game")
        << "a null text reads as empty";
}

TEST(Paths, Comparison)
{
    SetCurrentRoot("/root");
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    };
    // Paths are equal when their absolute forms are: "x" matches "/root/x" under this root. Letter
    // case counts.
    const Case cases[] = {
        {"/a", "/a/b/..", true}, {"/a", "/A", false}, {"x", "/root/x", true},
        {"x/./y", "x/y/", true}, {"x", "y", false},
    };
    for (const Case& c : cases)
    {
        const CPath a(c.a), b(c.b);
        EXPECT_EQ(a == b, c.equal) << "'" << c.a << "' == '" << c.b << "': expected " << c.equal;
        EXPECT_EQ(a != b, !c.equal) << "'" << c.a << "' != '" << c.b << "'";
        // A string on the left takes a different operator from the one between two paths, so both
        // forms are checked for each pair.
        EXPECT_EQ(std::string(c.a) == b, c.equal) << "string '" << c.a << "' == '" << c.b << "'";
        EXPECT_EQ(std::string(c.a) != b, !c.equal) << "string '" << c.a << "' != '" << c.b << "'";
    }
}

TEST(Paths, AppendAndPlus)
{
    SetCurrentRoot("/root");
    struct Case
    {
        const char* name;
        CPath got;
        const char* expected;
    };
    // The sums are evaluated while this table is being built, so the root must be set before it. A
    // relative result is placed under the root, as "a" + "b" becomes "/root/a/b", and ".." in the
    // right side can climb into the left, as "/a" + "../b" becomes "/b".
    const Case cases[] = {
        {"member +", CPath("/a") + CPath("b/c"), "/a/b/c"},
        {"string +", std::string("/a") + CPath("../b"), "/b"},
        {"char* +", "a" + CPath("b"), "/root/a/b"},
        {"absolute text is appended too", CPath("/a") + CPath("/b"), "/a/b"},
        {"the other's text, not its absolute form", CPath("/a") + CPath("sub"), "/a/sub"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got.GetAbsolute(), c.expected)
            << c.name << ": expected '" << c.expected << "', got '" << c.got.GetAbsolute() << "'";

    CPath p("/a");
    const CPath sum = p + CPath("b");
    EXPECT_EQ(p.GetAbsolute(), "/a") << "+ leaves its left side alone";
    // Append changes the path itself and returns it, so calls can be chained; sum was made earlier
    // and must not follow the change.
    EXPECT_EQ(&p.Append(CPath("c")), &p);
    EXPECT_EQ(p.GetAbsolute(), "/a/c");
    EXPECT_EQ(sum.GetAbsolute(), "/a/b");
}

TEST(Paths, AssignmentKeepsTextCopyTakesIt)
{
    SetCurrentRoot("/root");
    CPath assigned("old");
    // A path holds its given text as well as its absolute form. Assignment replaces the absolute
    // form but leaves the text "old", and appending uses the text, hence "/base/old".
    assigned = CPath("/elsewhere/new");
    EXPECT_EQ(assigned.GetAbsolute(), "/elsewhere/new");
    EXPECT_EQ((CPath("/base") + assigned).GetAbsolute(), "/base/old")
        << "appending an assigned path appends its old text";

    const CPath source("fresh");
    // Copy construction takes both parts, unlike assignment.
    const CPath copy(source);
    EXPECT_EQ((CPath("/base") + copy).GetAbsolute(), "/base/fresh") << "a copy takes the text";

    // CFileName must follow the same assignment rule as CPath.
    CFileName file("kept.txt");
    file = CFileName("/other/given.txt");
    EXPECT_EQ(file.GetAbsolute(), "/other/given.txt");
    EXPECT_EQ((CPath("/base") + file).GetAbsolute(), "/base/kept.txt");
}

TEST(Paths, PathKeepsRootOfItsConstruction)
{
    SetCurrentRoot("/first");
    const CPath p("a/b");
    // Changing the root later must not move an existing path: p stays under "/first", and its
    // relative form is still measured from there, while a new path uses "/second".
    SetCurrentRoot("/second");
    EXPECT_EQ(p.GetAbsolute(), "/first/a/b");
    EXPECT_EQ(p.GetRelativeToRoot(), "a/b");
    EXPECT_EQ(CPath("x").GetAbsolute(), "/second/x");
    // Both paths lie under "/first", so the way from "c" is one step up and then "a/b".
    EXPECT_EQ(p.GetRelativeTo(CPath("/first/c")), "../a/b");
    EXPECT_EQ(p.GetRelativeTo(p), ".");
}

TEST(Paths, FilenameAndExtension)
{
    SetCurrentRoot("/game");
    struct Case
    {
        const char* text;
        const char* filename;
        const char* extension;
    };
    // The extension is whatever follows the last dot of the path, even when that dot belongs to a
    // folder: "data.old/readme" gives "old/readme". With several dots the last one counts, so
    // "y.tar.gz" gives "gz", and without a dot it is empty.
    const Case cases[] = {
        {"readme.txt", "", "txt"}, // directly in the root: the relative text has no "/"
        {"data/readme.txt", "readme.txt", "txt"},
        {"data.old/readme", "readme", "old/readme"},
        {"a/b", "b", ""},
        {"/game/x/y.tar.gz", "y.tar.gz", "gz"},
        {"/elsewhere/f.c", "f.c", "c"},
    };
    for (const Case& c : cases)
    {
        const CFileName f(c.text);
        EXPECT_EQ(f.GetFilename(), c.filename) << "'" << c.text << "': expected filename '" << c.filename
                                               << "', got '" << f.GetFilename() << "'";
        EXPECT_EQ(f.GetExtension(), c.extension) << "'" << c.text << "': expected extension '" << c.extension
                                                 << "', got '" << f.GetExtension() << "'";
    }
}
