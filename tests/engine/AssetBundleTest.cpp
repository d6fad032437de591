// Bundle files: documents and sounds, what the packer writes and what older files hold.
#include "engine/content/AssetBundle.h"

#include <gtest/gtest.h>

#include "WavData.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace sky {
namespace {

const nlohmann::json kRecipe = {{"length", 0.25}, {"layers", nlohmann::json::array({{{"note", "A5"}}})}};

std::shared_ptr<Asset> Make(AssetKind kind, nlohmann::json document, std::string text = {}) {
    auto asset = std::make_shared<Asset>();
    asset->kind = kind;
    if (!document.is_null()) asset->document = std::make_shared<const nlohmann::json>(std::move(document));
    asset->text = std::move(text);
    return asset;
}

double ClipLength(const AssetBundle& bundle, const std::string& name) {
    auto asset = bundle.LoadAsset(name, AssetKind::AudioClip);
    auto clip = asset ? asset->As<AudioClip>() : nullptr;
    return clip ? clip->Length() : -1;
}

TEST(AssetBundleTest, SoundsTravelBesideASceneOfTheSameName) {
    nlohmann::json scene = {{"name", "logo"}, {"objects", nlohmann::json::array()}};
    auto packed = AssetBundle::Pack("logo", {{"logo", Make(AssetKind::Scene, scene)},
                                             {"logo", Make(AssetKind::AudioClip, kRecipe)},
                                             {"beep", Make(AssetKind::AudioClip, nullptr, test::SineWav(22050, 11025))}});
    auto bundle = AssetBundle::FromBytes("logo", packed.dump());
    ASSERT_TRUE(bundle);
    ASSERT_TRUE(bundle->LoadScene("logo"));
    EXPECT_EQ(*bundle->LoadScene("logo"), scene);
    EXPECT_EQ(bundle->LoadAsset("logo")->kind, AssetKind::Scene);  // any kind: the document first
    EXPECT_NEAR(ClipLength(*bundle, "logo"), 0.25, 0.01);          // the recipe, rendered
    EXPECT_NEAR(ClipLength(*bundle, "beep"), 0.5, 0.01);           // the recording, decoded
    EXPECT_EQ(bundle->LoadAsset("beep", AssetKind::Scene), nullptr);
    // The clip handed out stays valid once the bundle goes; the bundle gives nothing more.
    auto kept = bundle->LoadAsset("beep", AssetKind::AudioClip)->As<AudioClip>();
    bundle->Unload(false);
    EXPECT_EQ(bundle->LoadAsset("beep", AssetKind::AudioClip), nullptr);
    EXPECT_GT(kept->Frames(), 0);
}

TEST(AssetBundleTest, OlderFilesAndDamagedSoundsAreRead) {
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    nlohmann::json file = {
        {"format", "skyhop-bundle"},
        {"version", 1},
        {"name", "mixed"},
        {"assets",
         {{"tpl", {{"kind", "template"}, {"data", {{"name", "tpl"}}}}}, {"old", {{"kind", "audio"}, {"data", kRecipe}}}}},
        {"sounds",
         {{"cut", {{"wav", "UklGRg=="}}},  // "RIFF" and nothing more
          {"junk", {{"wav", "not base64!"}}},
          {"typo", {{"length", 0.25}, {"layerz", nlohmann::json::array()}}}}}};
    auto bundle = AssetBundle::FromBytes("mixed", file.dump());
    ASSERT_TRUE(bundle);
    EXPECT_NE(bundle->LoadAsset("tpl", AssetKind::Template), nullptr);
    EXPECT_NEAR(ClipLength(*bundle, "old"), 0.25, 0.01);  // an "audio" asset of an older file
    for (const char* name : {"cut", "junk", "typo"}) EXPECT_EQ(ClipLength(*bundle, name), -1) << name;
    EXPECT_EQ(errors.size(), 3u);
    for (const std::string& e : errors) EXPECT_NE(e.find("mixed"), std::string::npos) << e;
    Log::RemoveSink(sink);
}

// Found by the bundle fuzzer: a "kind" or "format" of another type threw out of the reader.
TEST(AssetBundleTest, WronglyTypedMembersAreNoBundleOrSkippedNeverThrown) {
    EXPECT_EQ(AssetBundle::FromBytes("f", R"({"format":7,"assets":{}})"), nullptr);
    auto bundle = AssetBundle::FromBytes(
        "k", R"({"format":"skyhop-bundle","assets":{"a":{"kind":{"x":1},"data":{}},"b":{"kind":"template","data":{}}}})");
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->Contains("a"));
    EXPECT_TRUE(bundle->Contains("b"));
}

}  // namespace
}  // namespace sky
