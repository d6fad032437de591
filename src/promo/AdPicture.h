// Pictures of the promotion widgets: one URL fetched and decoded, with a number of attempts.
//
//   RoutineHandle load = AdPicture::Load(*this, url, AdPicture::kWidgetAttempts, _picture);
//   co_await WaitFor(load);
//   if (_picture.ok) ... _picture.texture ...
//
// The loading routine runs on the owner and dies with it, so `out` may be a field of the owner.
// Every failed attempt writes one warning naming the URL, the attempt and the reason. The bytes
// are untrusted: at most AdServer::kPictureMaxBytes arrive, and only a PNG or JPEG of at most
// AdServer::kPictureMaxSide pixels a side is accepted.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/PictureDecode.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture.h"

namespace sky {

class Component;
class World;

struct AdPictureResult {
    bool ok = false;
    TextureHandle texture;      // the decoded picture; empty when there is no render device
    int width = 0, height = 0;  // pixels
    std::string bytes;          // the encoded picture, kept only when there is no render device
    int attempts = 0;           // requests made
    std::string error;          // the last attempt's failure; empty once ok
};

class AdPicture {
public:
    static constexpr int kButtonAttempts = 1;  // the promotion button does not retry
    static constexpr int kWidgetAttempts = 4;  // icons, posters and panel icons: 3 more tries

    // Fetches url until a usable picture arrives or `attempts` requests have failed. A URL that
    // is not http(s) is refused at once, without further attempts.
    static RoutineHandle Load(Component& owner, std::string url, int attempts, AdPictureResult& out);

    // Checks one downloaded picture and decodes it on the world's render device, if it has one;
    // without one the bytes and the size the header declares are kept.
    static bool Decode(World& world, std::string_view bytes, AdPictureResult& out);

    // The same in two halves, the decode on the background decode thread: null when the world
    // has no render device (then use Decode); FinishDecode makes the texture once it is done.
    static std::shared_ptr<PictureDecodeOp> StartDecode(World& world, std::string_view bytes);
    static bool FinishDecode(World& world, const PictureDecodeOp& decode, AdPictureResult& out);

private:
    static Routine Run(Component& owner, std::string url, int attempts, AdPictureResult& out);
};

}  // namespace sky
