// The game in a real window on a virtual X screen with a window manager: resized by the desktop
// and switched to fullscreen with F11, the screen lays out again each time. Bare Xvfb never
// resizes a fullscreen window, so openbox manages it; the test starts both on a free display
// and stops them after. Skipped only where Xvfb or openbox is not installed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "TestGame.h"
#include "app/GameHost.h"
#include "app/WindowManager.h"
#include "engine/platform/Display.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "flight/SceneManage.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "menus/LayoutCheck.h"
#include "menus/MenuGame.h"

namespace sky {
namespace {

std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// Runs a program with `env` added to the environment; -1 when it cannot start. `keepFd` stays
// open in the child, which ends with the test's process.
pid_t Spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::vector<std::string>& env, int keepFd = -1) {
    // Everything is made before the fork: the child only calls what is safe between fork and exec.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// An X screen of `screen` pixels on a display number Xvfb picks itself, managed by openbox.
class VirtualDesktop {
public:
    ~VirtualDesktop() {
        Stop(openbox_);
        Stop(xvfb_);
    }

    bool Start(std::filesystem::path xvfb, std::filesystem::path openbox, glm::ivec2 screen, std::string& why) {
        int fds[2];
        if (pipe(fds) != 0) return why = "no pipe", false;
        const std::string size = std::to_string(screen.x) + "x" + std::to_string(screen.y) + "x24";
        xvfb_ = Spawn(xvfb, {"-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"}, {},
                      fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (xvfb_ < 0 || number.empty()) return why = "Xvfb did not start", false;
        display = ":" + number;
        // openbox runs the startup command once it manages the screen.
        const auto ready = dir_.path() / "openbox-ready";
        openbox_ = Spawn(openbox, {"--sm-disable", "--startup", "touch " + ready.string()}, {"DISPLAY=" + display});
        for (int i = 0; i < 500 && !std::filesystem::exists(ready); ++i) usleep(20000);
        if (!std::filesystem::exists(ready)) return why = "openbox did not start on " + display, false;
        return true;
    }

    std::string display;

private:
    test::TempDir dir_;
    pid_t xvfb_ = -1, openbox_ = -1;
};

// Sets environment variables for the test's life and puts the old values back after.
class ScopedEnv {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The title in a window of `size` (none: the size the game picks), saving into `data`.
Options TitleWindow(const test::TempDir& data, std::optional<glm::ivec2> size) {
    Options o;
    o.scene = "title";
    if (size) {
        o.width = size->x;
        o.height = size->y;
        o.sizeGiven = true;
    }
    o.offline = true;
    o.dataDir = data.path().string();
    return o;
}

// Each test on a virtual desktop of its own, with SDL pointed at it and sound on the dummy driver.
class WindowResizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = FindProgram("Xvfb");
        openbox_ = FindProgram("openbox");
        if (!xvfb_ || !openbox_)
            GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup.sh installs them); "
                         << (!xvfb_ ? "Xvfb" : "openbox") << " is not installed";
    }
    // Call through ASSERT_NO_FATAL_FAILURE.
    void OpenDesktop(glm::ivec2 screen) {
        std::string why;
        ASSERT_TRUE(desktop_.Start(*xvfb_, *openbox_, screen, why)) << why;
        env_.Set("DISPLAY", desktop_.display.c_str());
        env_.Set("SDL_VIDEODRIVER", nullptr);
        env_.Set("SDL_AUDIODRIVER", "dummy");
    }
    const std::string& display() const { return desktop_.display; }

private:
    std::optional<std::filesystem::path> xvfb_, openbox_;
    VirtualDesktop desktop_;
    ScopedEnv env_;  // put back before the desktop stops
};

TEST_F(WindowResizeTest, TheDesktopResizesTheWindowAndF11MakesItFullscreenAndTheScreenFollows) {
    const glm::ivec2 kScreen{2560, 1440};
    ASSERT_NO_FATAL_FAILURE(OpenDesktop(kScreen));

    test::TempDir data;
    Options o = TitleWindow(data, glm::ivec2(1280, 720));
    std::vector<std::pair<glm::ivec2, std::map<std::string, test::ScreenBox>>> seen;
    {
#if defined(__SANITIZE_ADDRESS__)
    // The X window's libraries (D-Bus, the GL driver SDL loads and unloads) keep memory for the
    // life of the process, which only this test's real window loads; what the game itself does
    // here the headless suites check for leaks.
    __lsan::ScopedDisabler windowLibraries;
#endif
    GameHost host(o);
    ASSERT_TRUE(host.Boot());
    RenderDevice* device = host.world().GetSystem<RenderSystem>()->device();
    ASSERT_TRUE(device && device->NativeWindow()) << "no window on " << display();

    // Frames until the window has the size (the window manager answers in its own time), then a
    // few more for the screen to settle.
    auto settle = [&](glm::ivec2 wanted) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (device->Size() != wanted && std::chrono::steady_clock::now() < deadline) host.Frame(1.0f / 60);
        for (int i = 0; i < 6; ++i) host.Frame(1.0f / 60);
        return device->Size();
    };
    auto check = [&](glm::ivec2 wanted, const std::string& what) {
        const glm::ivec2 size = settle(wanted);
        ASSERT_EQ(size, wanted) << what;
        ASSERT_EQ(glm::ivec2(host.platform().screenWidth, host.platform().screenHeight), size) << what;
        test::ExpectLaidOut(host.world(), Vec2(size), "title " + what);
        seen.emplace_back(size, test::LaidOut(host.world(), Vec2(size)));
    };
    host.Advance(1.0);
    check({1280, 720}, "at the start");
    for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(2376, 1080)}) {
        SDL_SetWindowSize(device->NativeWindow(), size.x, size.y);
        check(size, "resized to " + std::to_string(size.x) + "x" + std::to_string(size.y));
    }
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    f11.key.windowID = SDL_GetWindowID(device->NativeWindow());
    SDL_PushEvent(&f11);
    check(kScreen, "fullscreen");
    }

    // What stands still on the title is where a game started at each size puts it. The window's
    // frames follow the window manager's pace, so only what stands still is compared, by its
    // centre (some buttons pulse about it).
    for (const auto& [size, window] : seen) {
        Options start;
        start.width = size.x;
        start.height = size.y;
        test::MenuGame g("title", "en", {}, start);
        ASSERT_TRUE(g.booted);
        g.Run(2.0);
        const auto early = test::LaidOut(g.world(), Vec2(size));
        g.Run(0.37);
        int compared = 0;
        for (const auto& [name, box] : test::LaidOut(g.world(), Vec2(size))) {
            auto before = early.find(name);
            if (before == early.end() || glm::distance(before->second.centre(), box.centre()) > 0.01f) continue;
            ++compared;
            auto got = window.find(name);
            ASSERT_NE(got, window.end()) << name << " at " << size.x << "x" << size.y;
            EXPECT_LT(glm::distance(got->second.centre(), box.centre()), 1.0f)
                << name << " at " << size.x << "x" << size.y << ": " << got->second << " in the window, " << box
                << " when started there";
        }
        EXPECT_GT(compared, 3) << size.x << "x" << size.y;
    }
}

// Xvfb's swap does not wait for a refresh, as on many virtual machines and remote desktops: the
// window's loop must pace itself to the display rather than draw as fast as the CPU allows.
TEST_F(WindowResizeTest, AWindowWhoseSwapDoesNotWaitStillDrawsOneFramePerRefresh) {
    ASSERT_NO_FATAL_FAILURE(OpenDesktop({1280, 720}));
    test::TempDir data;
    Options o = TitleWindow(data, glm::ivec2(640, 360));
    o.seconds = 1.5;
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler windowLibraries;  // as above: the window's libraries keep memory
#endif
    GameHost host(o);
    ASSERT_EQ(host.Run(), 0);
    Display* display = Display::Of(host.world());
    ASSERT_TRUE(display && display->IsWindow());
    const double refresh = display->RefreshRate();
    // Slower is fine (a loaded machine); many more frames than refreshes means the loop spins.
    EXPECT_LE(double(host.world().GetTime().frameCount), 1.5 * refresh * 1.2 + 5) << "at " << refresh << " Hz";
    EXPECT_GT(host.world().GetTime().frameCount, 3);
}

// A game in a window on its own desktop, run frame by frame.
class WindowedGame {
public:
    explicit WindowedGame(Options o) : host(std::move(o)) {}
    bool Boot() {
        if (!host.Boot()) return false;
        device = host.world().GetSystem<RenderSystem>()->device();
        return device && device->NativeWindow();
    }
    SDL_Window* window() const { return device->NativeWindow(); }
    // Frames until the window has the size (the window manager answers in its own time), then a
    // few more for the screen to settle.
    glm::ivec2 Settle(glm::ivec2 wanted) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (device->Size() != wanted && std::chrono::steady_clock::now() < deadline) host.Frame(1.0f / 60);
        for (int i = 0; i < 6; ++i) host.Frame(1.0f / 60);
        return device->Size();
    }
    void PressKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.windowID = SDL_GetWindowID(window());
        SDL_PushEvent(&e);
    }

#if defined(__SANITIZE_ADDRESS__)
    // First made, last gone: the window's libraries keep memory (see the first test).
    __lsan::ScopedDisabler windowLibraries;
#endif
    GameHost host;
    RenderDevice* device = nullptr;
};

TEST_F(WindowResizeTest, OpensToFitTheDesktopAndKeepsAShapeTheScreensFit) {
    ASSERT_NO_FATAL_FAILURE(OpenDesktop({3840, 2160}));
    test::TempDir data;
    Options o = TitleWindow(data, std::nullopt);
    WindowedGame g(o);
    ASSERT_TRUE(g.Boot()) << "no window on " << display();
    // Two thirds of the desktop's height, in 16:9, not a third of a 4K screen's width.
    EXPECT_EQ(g.Settle({2560, 1440}), glm::ivec2(2560, 1440));

    // Dragged to a portrait shape it comes back to 4:3 at that width; dragged tiny it stops at
    // the smallest size the screens lay out in.
    struct Case {
        glm::ivec2 asked, got;
    };
    for (const Case& c : {Case{{900, 1600}, {900, 675}}, Case{{300, 200}, {640, 360}}}) {
        SDL_SetWindowSize(g.window(), c.asked.x, c.asked.y);
        const glm::ivec2 size = g.Settle(c.got);
        ASSERT_EQ(size, c.got) << "asked " << c.asked.x << "x" << c.asked.y;
        test::ExpectLaidOut(g.host.world(), Vec2(size), "title at " + std::to_string(size.x) + "x" +
                                                            std::to_string(size.y));
    }
}

// The window manager's own fullscreen (its key or menu, a double click on some desktops) is left
// with one press of F11, as the game's own is.
TEST_F(WindowResizeTest, F11LeavesAFullscreenTheWindowManagerMadeInOnePress) {
    const glm::ivec2 kScreen{1920, 1080};
    ASSERT_NO_FATAL_FAILURE(OpenDesktop(kScreen));
    test::TempDir data;
    Options o = TitleWindow(data, glm::ivec2(1280, 720));
    WindowedGame g(o);
    ASSERT_TRUE(g.Boot()) << "no window on " << display();
    ASSERT_EQ(g.Settle({1280, 720}), glm::ivec2(1280, 720));

    ASSERT_TRUE(test::AskWindowManagerForFullscreen(g.window()));
    ASSERT_EQ(g.Settle(kScreen), kScreen) << "the window manager did not make it fullscreen";

    g.PressKey(SDLK_F11);
    EXPECT_EQ(g.Settle({1280, 720}), glm::ivec2(1280, 720));
    g.PressKey(SDLK_F11);
    EXPECT_EQ(g.Settle(kScreen), kScreen);
}

// Menus and pauses let the desktop's screensaver run; only flying holds it back.
TEST_F(WindowResizeTest, ScreensaverRunsOnMenusAndWhilePausedAndWaitsOnlyInFlight) {
    ASSERT_NO_FATAL_FAILURE(OpenDesktop({1280, 720}));
    test::TempDir data;
    Options o = TitleWindow(data, glm::ivec2(640, 360));
    {
        WindowedGame title(o);
        ASSERT_TRUE(title.Boot()) << "no window on " << display();
        title.host.Advance(1.0);
        EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "on the title";
    }
    o.scene = "e_01";
    o.plane = "playerplane_a";
    WindowedGame g(o);
    ASSERT_TRUE(g.Boot()) << "no window on " << display();
    g.host.Advance(3.0);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "on the runway, before the start";
    auto* director = g.host.world().FindObjectOfType<SceneManage>();
    ASSERT_TRUE(director);
    g.host.input().PointerDown(0, {480, 120});
    g.host.Frame(1.0f / 60);
    g.host.input().PointerUp(0, {480, 120});
    g.host.Advance(1.0);
    ASSERT_TRUE(director->started());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "in flight";

    g.host.input().SetFocused(false);
    g.host.Advance(0.5);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "paused in the background";
    g.host.input().SetFocused(true);
    g.host.Advance(0.5);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "back in flight";

    g.host.world().GetTime().timeScale = 0;  // what the leave question does
    g.host.Advance(0.5);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "under the leave question";
}

}  // namespace
}  // namespace sky
