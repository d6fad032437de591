// The layers of ARCHITECTURE.md and the engine's rooms (docs/ARCHITECTURE.md), read off the
// sources: every `#include "folder/..."` under src/ must point at the file's own folder or at one
// it may use, and each third-party library the engine wraps is included only by the .cpp files of
// the rooms that wrap it (never by a header, which every layer above would then need the
// library's include path for). Tests are outside the check.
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
// A folder is a path under src/; a file belongs to the longest one its path starts with, and so
// does an include. The engine is rooms of its own (docs/ARCHITECTURE.md); each may use the rooms
// below it. The layers above use every room but the platforms, which only the executable
// includes. props may use flight (props act on the player's plane); app is the executable and uses
// all.
// The platforms, each a folder of engine/platform (CMake's SKYHOP_PLATFORM builds one).
const std::vector<std::string>& Platforms() {
    static const std::vector<std::string> platforms = {"engine/platform/desktop", "engine/platform/web"};
    return platforms;
}

const std::map<std::string, std::set<std::string>>& Allowed() {
    static const std::map<std::string, std::set<std::string>> table = [] {
        std::map<std::string, std::set<std::string>> t;
        t["engine/core"] = {};
        t["engine/platform"] = {"engine/core"};
        t["engine/audio"] = {"engine/core"};
        t["engine/physics"] = {"engine/core"};
        t["engine/render"] = {"engine/core", "engine/platform"};
        t["engine/content"] = {"engine/core", "engine/audio"};
        // A platform defines what the rooms declare for it (GlContext.h, SvgPicture.h, AudioDevice.h,
        // HttpTransport.h, Storage.h, MainLoop.h).
        std::set<std::string> toolkit;
        for (const auto& [room, uses] : t) toolkit.insert(room);
        for (const std::string& platform : Platforms())
            t[platform] = {"engine/core", "engine/platform", "engine/audio", "engine/render"};
        for (const char* layer : {"ui", "skeleton", "tween", "gestures"}) t[layer] = toolkit;
        toolkit.insert({"ui", "skeleton", "tween", "gestures"});
        t["core"] = toolkit;
        auto game = toolkit;
        game.insert("core");
        for (const char* subsystem : {"flight", "menus", "props", "promo", "devtools"}) t[subsystem] = game;
        t["props"].insert("flight");
        t["app"] = game;
        for (const char* subsystem : {"flight", "menus", "props", "promo", "devtools"}) t["app"].insert(subsystem);
        for (const std::string& platform : Platforms()) t["app"].insert(platform);
        return t;
    }();
    return table;
}

// The third-party libraries the engine wraps, by the start of their include, and the rooms that
// wrap each: only those rooms' .cpp files include them.
const std::vector<std::pair<std::string, std::set<std::string>>>& Wrapped() {
    static const std::vector<std::pair<std::string, std::set<std::string>>> libs = {
        {"SDL", {"engine/platform", "engine/audio", "engine/render", "engine/platform/desktop", "engine/platform/web"}},
        {"box2d/", {"engine/physics"}},
        {"curl/", {"engine/platform/desktop"}},
        {"sqlite3", {"engine/platform"}},
        {"librsvg/", {"engine/platform/desktop"}},
        {"cairo", {"engine/platform/desktop"}},
        {"EGL/", {"engine/platform/desktop", "engine/platform/web"}},  // the browser has an EGL of its own
        {"GLES2/", {"engine/render"}},
        {"zlib", {"engine/render"}},
    };
    return libs;
}

// The folder of the table a path under src/ (a file's folder, or an include) belongs to: the
// longest one it starts with, whole parts only. Empty when none.
std::string RoomOf(const std::string& path) {
    std::string best;
    for (const auto& [room, uses] : Allowed())
        if (room.size() > best.size() && path.starts_with(room) && (path.size() == room.size() || path[room.size()] == '/'))
            best = room;
    return best;
}

std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

struct Edge {
    std::string file;
    int line;
    std::string to;
};

// Every include matching the pattern in the sources under src/.
std::vector<Edge> IncludesOf(const fs::path& src, const std::vector<fs::path>& files, const std::regex& pattern) {
    std::vector<Edge> edges;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            std::smatch m;
            if (std::regex_search(text, m, pattern)) edges.push_back({fs::relative(file, src).string(), n, m[1].str()});
        }
    }
    return edges;
}

// One line per include that breaks the table, and per folder holding sources that the table
// does not know (src/engine itself holds none: only its rooms).
std::vector<std::string> LayerViolations(const fs::path& src) {
    const std::regex quoted(R"re(^\s*#\s*include\s*"([A-Za-z_][^"]*)/[^/"]*")re");
    const std::regex wrapped(R"(^\s*#\s*include\s*<((SDL|box2d/|curl/|sqlite3|librsvg/|cairo|EGL/|GLES2/|zlib)[^>]*)>)");
    std::vector<std::string> out;
    std::set<std::string> unknown;
    std::map<std::string, std::vector<fs::path>> files;  // by room
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::string dir = fs::relative(entry.path().parent_path(), src).generic_string();
        std::string room = RoomOf(dir);
        if (room.empty()) unknown.insert(dir == "." ? entry.path().filename().string() : dir);
        else files[room].push_back(entry.path());
    }
    for (const std::string& dir : unknown)
        out.push_back("src/" + dir + " is not a layer of ARCHITECTURE.md; add it to the table");
    for (const auto& [room, sources] : files) {
        const auto& uses = Allowed().at(room);
        for (const Edge& e : IncludesOf(src, sources, quoted)) {
            std::string to = RoomOf(e.to);
            if (to.empty())
                out.push_back(e.file + ":" + std::to_string(e.line) + " includes " + e.to + "/, which is no layer");
            else if (to != room && !uses.count(to))
                out.push_back(e.file + ":" + std::to_string(e.line) + " includes " + to + "/, which " + room +
                              " may not use");
        }
        for (const Edge& e : IncludesOf(src, sources, wrapped)) {
            const std::set<std::string>* wrappers = nullptr;
            for (const auto& [lib, rooms] : Wrapped())
                if (e.to.starts_with(lib)) wrappers = &rooms;
            if (!e.file.ends_with(".cpp") || !wrappers || !wrappers->count(room))
                out.push_back(e.file + ":" + std::to_string(e.line) + " includes <" + e.to + ">; only the .cpp files of " +
                              (wrappers ? Join(*wrappers) : std::string("the engine")) + " may");
        }
    }
    return out;
}

TEST(Layers, EveryIncludeUnderSrcIsAnAllowedEdge) {
    for (const std::string& v : LayerViolations(SKYHOP_SOURCE_DIR)) ADD_FAILURE() << v;
}

// The check itself, on a small tree: upward and sideways edges (between layers and between the
// engine's rooms), a wrapped library in a header or in a room that does not wrap it, an include
// of a retired engine path, a source at the engine's root and an unknown folder are caught; the
// allowed ones (props on flight, the executable on the desktop platform) are not.
TEST(Layers, TheCheckCatchesWhatTheTableForbids) {
    fs::path root = fs::temp_directory_path() / ("skyhop-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("engine/core/World.cpp", "#include <SDL.h>\n#include \"engine/core/World.h\"\n");
    write("engine/core/World.h", "#pragma once\n#include \"engine/render/Camera.h\"\n");
    write("engine/render/Camera.h", "#pragma once\n#include <box2d/box2d.h>\n#include \"engine/platform/Platform.h\"\n");
    write("engine/render/GlBackend.cpp", "#include <GLES2/gl2.h>\n#include \"engine/audio/AudioMixer.h\"\n");
    write("engine/render/TextureCache.cpp", "#include <librsvg/rsvg.h>\n");
    write("engine/physics/Physics2D.cpp", "#include <box2d/box2d.h>\n#include \"engine/World.h\"\n");
    write("engine/platform/desktop/SdlDisplay.cpp", "#include <SDL.h>\n#include \"engine/render/Camera.h\"\n");
    write("engine/Stray.cpp", "#include \"engine/core/World.h\"\n");
    write("core/MgrPrefab.cpp", "#include \"core/relays/App.h\"\n#include \"promo/NumLockView.h\"\n");
    write("core/relays/Relay.cpp", "#include \"engine/platform/desktop/SdlDisplay.h\"\n");
    write("flight/Plane.cpp", "#include \"core/App.h\"\n  #  include \"menus/QuitApp.h\"\n");
    write("props/Item.cpp", "#include \"flight/PlayerPlane.h\"\n#include \"ui/UIWidget.h\"\n");
    write("menus/Home.cpp", "// #include \"promo/Rate.h\" is only a comment\n#include <vector>\n");
    write("app/main.cpp", "#include \"engine/platform/desktop/SdlDisplay.h\"\n#include \"engine/audio/AudioMixer.h\"\n");
    write("extra/Stray.cpp", "#include \"engine/core/World.h\"\n");
    std::vector<std::string> got = LayerViolations(root);
    fs::remove_all(root);
    std::vector<std::string> expected = {
        "core/MgrPrefab.cpp:2 includes promo/, which core may not use",
        "core/relays/Relay.cpp:1 includes engine/platform/desktop/, which core may not use",
        "engine/core/World.cpp:1 includes <SDL.h>; only the .cpp files of engine/audio, engine/platform, "
        "engine/platform/desktop, engine/platform/web, engine/render may",
        "engine/core/World.h:2 includes engine/render/, which engine/core may not use",
        "engine/render/Camera.h:2 includes <box2d/box2d.h>; only the .cpp files of engine/physics may",
        "engine/render/GlBackend.cpp:2 includes engine/audio/, which engine/render may not use",
        "engine/render/TextureCache.cpp:1 includes <librsvg/rsvg.h>; only the .cpp files of engine/platform/desktop may",
        "engine/physics/Physics2D.cpp:2 includes engine/, which is no layer",
        "src/engine is not a layer of ARCHITECTURE.md; add it to the table",
        "src/extra is not a layer of ARCHITECTURE.md; add it to the table",
        "flight/Plane.cpp:2 includes menus/, which flight may not use",
    };
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace sky
