// The layers of ARCHITECTURE.md, read off the sources: every `#include "folder/..."` under src/
// must point at the file's own folder or at a layer it may use, and the third-party libraries
// the engine wraps are included by the engine's sources only (never by a header, which every
// layer above would then need the library's include path for). Tests are outside the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace sky {
namespace {

namespace fs = std::filesystem;

// The one table of allowed edges: folder -> the folders its files may include besides its own.
// props may use flight (props act on the player's plane); app is the executable and uses all.
const std::map<std::string, std::set<std::string>>& Allowed() {
    static const std::set<std::string> toolkit = {"engine", "ui", "skeleton", "tween", "gestures"};
    static const std::set<std::string> game = [] {
        auto s = toolkit;
        s.insert("core");
        return s;
    }();
    static const std::map<std::string, std::set<std::string>> table = [] {
        std::map<std::string, std::set<std::string>> t;
        t["engine"] = {};
        for (const char* layer : {"ui", "skeleton", "tween", "gestures"}) t[layer] = {"engine"};
        t["core"] = toolkit;
        for (const char* subsystem : {"flight", "menus", "props", "promo", "devtools"}) t[subsystem] = game;
        t["props"].insert("flight");
        t["app"] = game;
        for (const char* subsystem : {"flight", "menus", "props", "promo", "devtools"}) t["app"].insert(subsystem);
        return t;
    }();
    return table;
}

struct Edge {
    std::string file;
    int line;
    std::string to;
};

// Every quoted include of the form "folder/..." in the sources of one folder.
std::vector<Edge> IncludesOf(const fs::path& src, const std::string& folder, const std::regex& pattern) {
    std::vector<Edge> edges;
    fs::path dir = src / folder;
    if (!fs::is_directory(dir)) return edges;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            std::smatch m;
            if (std::regex_search(text, m, pattern))
                edges.push_back({fs::relative(entry.path(), src).string(), n, m[1].str()});
        }
    }
    return edges;
}

// One line per include that breaks the table, and per folder the table does not know.
std::vector<std::string> LayerViolations(const fs::path& src) {
    const std::regex quoted(R"(^\s*#\s*include\s*"([A-Za-z_]+)/)");
    const std::regex wrapped(R"(^\s*#\s*include\s*<((SDL|box2d/|curl/|sqlite3|librsvg/|cairo)[^>]*)>)");
    std::vector<std::string> out;
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(src))
        if (entry.is_directory()) folders.insert(entry.path().filename().string());
    for (const std::string& folder : folders) {
        auto rule = Allowed().find(folder);
        if (rule == Allowed().end()) {
            out.push_back("src/" + folder + " is not a layer of ARCHITECTURE.md; add it to the table");
            continue;
        }
        for (const Edge& e : IncludesOf(src, folder, quoted))
            if (e.to != folder && !rule->second.count(e.to))
                out.push_back(e.file + ":" + std::to_string(e.line) + " includes " + e.to + "/, which " + folder +
                              " may not use");
        for (const Edge& e : IncludesOf(src, folder, wrapped))
            if (folder != "engine" || !e.file.ends_with(".cpp"))
                out.push_back(e.file + ":" + std::to_string(e.line) + " includes <" + e.to +
                              ">; only the engine's .cpp files may");
    }
    return out;
}

TEST(Layers, EveryIncludeUnderSrcIsAnAllowedEdge) {
    for (const std::string& v : LayerViolations(SKYHOP_SOURCE_DIR)) ADD_FAILURE() << v;
}

// The check itself, on a small tree: upward and sideways edges, a wrapped library in an engine
// header and an unknown folder are caught; the allowed ones (props on flight) are not.
TEST(Layers, TheCheckCatchesWhatTheTableForbids) {
    fs::path root = fs::temp_directory_path() / ("skyhop-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("engine/World.cpp", "#include <SDL.h>\n#include \"engine/World.h\"\n");
    write("engine/World.h", "#pragma once\n#include <box2d/box2d.h>\n");
    write("core/MgrPrefab.cpp", "#include \"core/App.h\"\n#include \"promo/NumLockView.h\"\n");
    write("flight/Plane.cpp", "#include \"core/App.h\"\n  #  include \"menus/QuitApp.h\"\n");
    write("props/Item.cpp", "#include \"flight/PlayerPlane.h\"\n#include \"ui/UIWidget.h\"\n");
    write("menus/Home.cpp", "// #include \"promo/Rate.h\" is only a comment\n#include <vector>\n");
    write("extra/Stray.cpp", "#include \"engine/World.h\"\n");
    std::vector<std::string> got = LayerViolations(root);
    fs::remove_all(root);
    std::vector<std::string> expected = {
        "core/MgrPrefab.cpp:2 includes promo/, which core may not use",
        "engine/World.h:2 includes <box2d/box2d.h>; only the engine's .cpp files may",
        "src/extra is not a layer of ARCHITECTURE.md; add it to the table",
        "flight/Plane.cpp:2 includes menus/, which flight may not use",
    };
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace sky
