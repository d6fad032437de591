// What a desktop window adds: the game pauses in the background, device events reach Input
// (touch-screen fingers, the wheel), and the window can go fullscreen.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include "Screenshot.h"
#include "TestGame.h"
#include "app/Options.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/desktop/SdlDisplay.h"

namespace sky {
namespace {

// A focus step in a touch script stands for the window losing and regaining the focus.
TEST(DesktopTest, TheGameStandsStillWhileTheWindowHasNoFocus) {
    test::TempDir dir;
    Options o;
    o.inputFile = dir.Write("script.json", std::string(R"([{ "t": 0.5, "focus": false }, { "t": 2.5, "focus": true }])"))
                      .string();
    test::TestGame game({}, o);
    ASSERT_TRUE(game.host->Boot());
    game.Run(1.5);
    EXPECT_TRUE(game.world().paused());
    const double gameTimeWhilePaused = game.world().GetTime().time;
    const double physicsWhilePaused = game.world().GetTime().fixedTime;
    game.Run(0.9);
    EXPECT_DOUBLE_EQ(game.world().GetTime().time, gameTimeWhilePaused);
    EXPECT_DOUBLE_EQ(game.world().GetTime().fixedTime, physicsWhilePaused);
    EXPECT_NEAR(gameTimeWhilePaused, 0.5, 0.02);
    game.Run(0.6);
    EXPECT_FALSE(game.world().paused());
    EXPECT_NEAR(game.host->RunTime(), 3.0, 1e-3);
    EXPECT_NEAR(game.world().GetTime().time, 1.0, 0.03);
}

TEST(DesktopTest, DeviceEventsReachInput) {
    test::TestGame game;
    ASSERT_TRUE(game.host->Boot());
    auto* renderer = game.world().GetSystem<RenderSystem>();
    ASSERT_NE(renderer, nullptr);
    SdlDisplay display(*renderer, false);
    Input& input = game.host->input();

    // A touch screen's finger: SDL gives fractions of the window, Input pixels.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    EXPECT_TRUE(display.Dispatch(finger, input));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -2;
    wheel.wheel.mouseX = 100;
    wheel.wheel.mouseY = 50;
    EXPECT_TRUE(display.Dispatch(wheel, input));
    game.Run(1.0 / 60);
    ASSERT_EQ(input.touchCount(), 1);
    const glm::ivec2 size = renderer->device()->Size();
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 0.25f * float(size.x));
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 0.5f * float(size.y));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.wheelDelta(), Vec2(0, -2));
    EXPECT_EQ(input.wheelPosition(), Vec2(100, 50));

    finger.type = SDL_FINGERUP;
    display.Dispatch(finger, input);
    game.Run(1.0 / 60);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.wheelDelta(), Vec2(0, 0));  // a turn counts in one frame only

    SDL_Event minimised{};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    display.Dispatch(minimised, input);
    EXPECT_FALSE(input.focused());
    minimised.window.event = SDL_WINDOWEVENT_RESTORED;
    display.Dispatch(minimised, input);
    EXPECT_TRUE(input.focused());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(display.Dispatch(quit, input));
}

// A touch script's size step resizes a headless run's picture the way a window is resized:
// the screen and what is drawn after it take the new size, the textures made before still draw.
TEST(DesktopTest, ASizeStepResizesTheHeadlessPicture) {
    test::TempDir dir;
    Options o;
    o.scene = "title";
    o.inputFile = dir.Write("script.json", std::string(R"([{ "t": 1.5, "size": [1024, 768] }])")).string();
    o.screenshots = {{1.0, (dir.path() / "before.png").string()}, {2.0, (dir.path() / "after.png").string()}};
    test::TestGame game({}, o);
    ASSERT_TRUE(game.host->Boot());
    game.Run(2.5);
    EXPECT_EQ(game.host->failedScreenshots(), 0);
    EXPECT_EQ(glm::ivec2(game.host->platform().screenWidth, game.host->platform().screenHeight), glm::ivec2(1024, 768));
    test::Picture before(dir.path() / "before.png"), after(dir.path() / "after.png");
    EXPECT_EQ(glm::ivec2(before.width(), before.height()), glm::ivec2(1280, 720));
    ASSERT_EQ(glm::ivec2(after.width(), after.height()), glm::ivec2(1024, 768));
    // The title's big start button is drawn below the middle of both: green, not the sky.
    for (const test::Picture* p : {&before, &after}) {
        test::Rgb middle = p->At(p->width() / 2 - 60, p->height() * 7 / 10);
        EXPECT_GT(middle.g, middle.b) << "the start button is not drawn at " << p->width() << "x" << p->height();
    }
}

// The desktop's language settings in the order gettext reads them; SDL alone would read LANG
// first and miss the others.
TEST(DesktopTest, LanguageFollowsLanguageThenLcAllThenLcMessagesThenLang) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* code;
        SystemLanguage language;
    };
    const std::vector<Case> cases = {
        {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN", SystemLanguage::ChineseSimplified},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN"}}, "zh_CN", SystemLanguage::ChineseSimplified},
        {{{"LANG", "en_US"}, {"LC_ALL", "zh_CN.UTF-8"}}, "zh_CN", SystemLanguage::ChineseSimplified},
        {{{"LANG", "en_US"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, "zh_TW", SystemLanguage::ChineseTraditional},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, "en_GB", SystemLanguage::English},
        {{{"LC_MESSAGES", "en_US"}, {"LC_ALL", "zh_CN"}}, "zh_CN", SystemLanguage::ChineseSimplified},
        {{{"LANGUAGE", "zh_CN:en"}, {"LC_ALL", "en_US"}}, "zh_CN", SystemLanguage::ChineseSimplified},
        {{{"LANGUAGE", ""}, {"LANG", "zh_CN.UTF-8"}}, "zh_CN", SystemLanguage::ChineseSimplified},
        {{{"LC_ALL", "C"}, {"LANG", "zh_CN.UTF-8"}}, "en", SystemLanguage::English},
        {{{"LANG", "de_DE.UTF-8@euro"}}, "de_DE", SystemLanguage::Other},
        {{}, "", SystemLanguage::English},
    };
    for (const Case& c : cases) {
        std::string named;
        for (const auto& [k, v] : c.env) named += k + "=" + v + " ";
        SCOPED_TRACE(named);
        const std::string code = Platform::LanguageFromEnvironment([&](const char* var) -> const char* {
            auto it = c.env.find(var);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(Platform::ParseLanguage(code.empty() ? "en" : code), c.language);
    }
}

}  // namespace
}  // namespace sky
