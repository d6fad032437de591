// Builds the water of a scene file: runs Water's authoring step (node arrays, mesh, colliders,
// one detector per surface edge, a warmed-up surface) on every object with a Water component
// and writes the result back, so the game only steps the surface.
//
//   build_water SCENE.json [OUT.json]     OUT defaults to SCENE.json itself
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "props/WaterAuthoring.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: build_water SCENE.json [OUT.json]\n");
        return 2;
    }
    const std::string in = argv[1], out = argc > 2 ? argv[2] : argv[1];
    nlohmann::json scene;
    {
        std::ifstream f(in);
        scene = nlohmann::json::parse(f, nullptr, false);
    }
    if (scene.is_discarded()) {
        std::fprintf(stderr, "build_water: %s is not JSON\n", in.c_str());
        return 1;
    }
    sky::World world;
    int built = sky::BuildWaterInDocument(world, scene);
    std::ofstream f(out);
    f << scene.dump(1) << "\n";
    if (!f) {
        std::fprintf(stderr, "build_water: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("build_water: %d water object(s) built into %s\n", built, out.c_str());
    return 0;
}
