// Downloads the promotion feeds for the widgets: reachability, server choice, the request and
// the reading, then the choice of AdFeed / AiAdFeed. Every widget start downloads again.
//
//   RoutineHandle load = AdFeedLoader::LoadFeed(*this, _feed);      // the promotion button
//   co_await WaitFor(load);
//   if (_feed.status == AdFeedStatus::Offline) ... remove the button ...
//   if (_feed.buttonPicture.ok) ... show _feed.buttonPicture.texture ...
//
//   RoutineHandle load = AdFeedLoader::AdTopShow(*this, _top);      // the top panel
//   co_await WaitFor(load);
//   if (_top.selection.Shown()) ... tint with _top.message->BGColor, fill from UnitList ...
//
// The routines run on the widget and die with it, so the results may be its fields. Failures
// leave one log line each and show nothing; none of them is an error of the game.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "promo/AdPicture.h"
#include "promo/AiAdFeed.h"
#include "promo/AiAdMessage.h"

namespace sky {

class Component;
class DownloadOperation;
class World;

enum class AdFeedStatus {
    Running,         // not finished yet
    Offline,         // no network: nothing requested (the button removes itself)
    NoServer,        // no http(s) feed URL, no network service or no App: nothing requested
    DownloadFailed,  // the request failed (and, for the page, no feed was read earlier)
    Unreadable,      // the answer is not a feed (broken JSON, a value of the wrong type)
    Chosen,          // a feed was read (for the page: now or earlier) and the choice made
};

struct AdFeedResult {
    AdFeedStatus status = AdFeedStatus::Running;
    bool reusedEarlierFeed = false;  // the download failed and the feed read earlier was used
    int buttonAppId = 0;             // the app on the button; 0 for none
    std::string buttonPictureUrl;    // the button picture asked for last
    AdPictureResult buttonPicture;   // ok once the button picture has arrived
};

struct AiAdFeedResult {
    AdFeedStatus status = AdFeedStatus::Running;
    std::optional<AiAdMessage> message;  // the feed read, for the background tint
    AiAdSelection selection;             // Shown(): the panel comes in
};

class AdFeedLoader {
public:
    // AdFeed::AdUrlRoot ← host + "ad2/" and AiAdFeed::AdUrl ← host + "adtop/" for the App's
    // channel and country (or App.promoHostOverride); a channel outside the table leaves them.
    static void ChooseFeedServer();
    static void SwithAdress();

    // Page feed: with no network stops at once; else chooses the server, waits 0.1 s, GETs
    // "AdConfig.json?t=…", reads it (a failed download falls back on AdFeed::Message), makes
    // the choice, and tries the button picture of each item with the chosen id until one
    // arrives (one attempt each). Logs the URL, and "show" at the end.
    static RoutineHandle LoadFeed(Component& owner, AdFeedResult& out);
    // Top-panel feed: the same steps with "AdTopConfig.json?t=…" (logged as "AIAD :" + URL);
    // a failed download shows nothing.
    static RoutineHandle AdTopShow(Component& owner, AiAdFeedResult& out);

    // Whether this build and its App settings name a real promotion server to ask: promotion
    // built in and switched on, and the channel's host (or the command line's) not a
    // placeholder. When not, says why in an info line and answers false; no request is made.
    static bool ServerConfigured(const char* what);
    // The device reports a way to the internet.
    static bool Reachable(World& world);
    // A GET through the world's Network with the caps of a feed or a picture. Null, with a log
    // line, when the URL is not http(s), the device is offline or there is no Network.
    static std::shared_ptr<DownloadOperation> RequestFeed(World& world, const std::string& url);
    static std::shared_ptr<DownloadOperation> RequestPicture(World& world, const std::string& url);

private:
    struct Feed;  // one of the two feeds: its server, its file and its log line
    static const Feed kPageFeed, kTopFeed;

    static Routine RunPage(Component& owner, AdFeedResult& out);
    static Routine RunTop(Component& owner, AiAdFeedResult& out);
    // The steps both feeds share: reachability, the server check and choice, the short wait and
    // the request. Leaves `op` the finished download, or null with `status` saying why not.
    static Routine Fetch(Component& owner, const Feed& feed, AdFeedStatus& status,
                         std::shared_ptr<DownloadOperation>& op);
};

}  // namespace sky
