/*
 * Runs the include checker both on the project's own tree and on small trees written to a
 * temporary folder. The rules go from ReadLayerTable into CheckLayers, and Describe turns a
 * violation into readable text. Each test takes its rules from the real cmake/layers.txt, so a
 * change to that table can also change what the small trees must report.
 */
#include "tests/layers/layer_check.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = CALDERINE_SOURCE_DIR;

std::vector<LayerRule> RealTable()
{
    return ReadLayerTable(kRoot / "cmake/layers.txt");
}

TEST(Layers, TreeFollowsTheTable)
{
    const std::vector<LayerViolation> found = CheckLayers(kRoot, RealTable());
    // ADD_FAILURE does not end the test, so one run lists each breach found instead of stopping at
    // the first.
    for (const LayerViolation& v : found)
        ADD_FAILURE() << Describe(v);
}

TEST(Layers, TableIsInRankOrderAndNamesExistingFolders)
{
    const std::vector<LayerRule> rules = RealTable();
    // An empty table would let both loops below pass without checking anything.
    ASSERT_FALSE(rules.empty());
    // Equal ranks may follow one another: 1, 1, 2 passes, while 2, 1 fails.
    for (size_t i = 1; i < rules.size(); ++i)
        EXPECT_LE(rules[i - 1].rank, rules[i].rank) << rules[i].folder;
    for (const LayerRule& rule : rules) {
        for (const std::string& other : rule.only) {
            EXPECT_TRUE(std::any_of(rules.begin(), rules.end(),
                                    [&](const LayerRule& r) { return r.folder == other; }))
                << rule.folder << " names " << other;
        }
    }
}

// One small tree per broken rule, next to files that keep the rules.
TEST(Layers, ReportsEveryKindOfBreach)
{
    // Each pair is a path below the root and the text of that file. The blanks in "  #  include"
    // must not hide the include, the ring.cpp files show that neither of the two folders may
    // include the other, and stray/x.cpp must be reported although it includes nothing.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"engine/ok.cpp", "#include \"colormgmt/a.h\"\n#include \"platform/base/b.h\"\n#include \"own.h\"\n"},
        {"engine/up.cpp", "#include <vector>\n  #  include \"output/printer.h\"\n"},
        {"colormgmt/qt.cpp", "#include <QWidget>\n"},
        {"colormgmt/qtmod.cpp", "#include <QtCore/QString>\n"},
        {"platform/ui/ok.cpp", "#include <QPainter>\n#include \"platform/base/x.h\"\n#include \"resources/common/ids.h\"\n"},
        {"platform/ui/color.cpp", "#include \"platform/color/icc.h\"\n"},
        {"platform/color/ring.cpp", "#include \"platform/image/a.h\"\n"},
        {"platform/image/ring.cpp", "#include \"platform/color/b.h\"\n"},
        {"platform/media/ok.cpp", "#include \"platform/color/c.h\"\n"},
        {"plugins/dither/ok.cpp", "#include \"plugins/sdk/dither.h\"\n#include \"plugins/dither/rows.h\"\n"},
        {"plugins/dither/base.cpp", "#include \"platform/base/cstring.h\"\n"},
        {"plugins/cutter/other.cpp", "#include \"plugins/dither/rows.h\"\n"},
        {"output/plug.cpp", "#include \"plugins/dither/rows.h\"\n"},
        {"app/ok.cpp", "#include <QWidget>\n#include \"output/printer.h\"\n"},
        {"stray/x.cpp", "int x;\n"},
        {"tests/engine/free.cpp", "#include \"app/anything.h\"\n#include <QWidget>\n"},
    };
    TempDir tree;
    for (const auto& [name, text] : files) {
        fs::create_directories((tree.path() / name).parent_path());
        WriteWholeFile(tree.file(name), text);
    }

    // The set folds several violations of one file into one entry and drops their order. Comparing
    // whole sets catches a file wrongly reported as well as one missed.
    std::set<std::string> flagged;
    for (const LayerViolation& v : CheckLayers(tree.path(), RealTable()))
        flagged.insert(v.file);

    const std::set<std::string> expected = {
        "engine/up.cpp",          "colormgmt/qt.cpp",        "colormgmt/qtmod.cpp",
        "platform/ui/color.cpp",  "platform/color/ring.cpp", "platform/image/ring.cpp",
        "plugins/dither/base.cpp", "plugins/cutter/other.cpp", "output/plug.cpp",
        "stray/x.cpp"};
    EXPECT_EQ(flagged, expected);
}

TEST(Layers, ViolationNamesFileLineAndInclude)
{
    TempDir tree;
    fs::create_directories(tree.path() / "engine");
    // The include stands on the second line, so the expected ":2:" shows that lines count from 1
    // and that comment lines count too.
    WriteWholeFile(tree.file("engine/a.cpp"), "// x\n#include \"output/b.h\"\n");
    const std::vector<LayerViolation> found = CheckLayers(tree.path(), RealTable());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(Describe(found[0]),
              "engine/a.cpp:2: #include output/b.h: includes a higher folder (output)");
}

}  // namespace
