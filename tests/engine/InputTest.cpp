#include "engine/platform/Input.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

// Pressed and let go between two frames, as a quick tap on a keyboard often is: the key still
// shows one frame held, then its release.
TEST(InputKeys, TapBetweenTwoFramesIsHeldForOneFrameThenReleased) {
    Input input;
    input.KeyDown(Key::Escape);
    input.KeyUp(Key::Escape);
    input.KeyDown(Key::Space);  // what came after the tap waits with its release

    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
    EXPECT_FALSE(input.GetKeyUp(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Space));

    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Escape));
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_TRUE(input.GetKeyDown(Key::Space));

    // A key held over a frame is let go in the frame its release arrives.
    input.KeyUp(Key::Space);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
}

}  // namespace
}  // namespace sky
