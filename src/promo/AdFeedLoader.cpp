/*
 * Downloads the two promotion feeds and turns each into a choice and a status its owner can act
 * on. LoadFeed and AdTopShow clear the result and start RunPage or RunTop on the owner; both go
 * through Fetch, which makes the checks, picks the server and hands back the finished download.
 * The page feed is also kept in AdFeed for later readers and as a fallback. Results are held by
 * reference across the waits, so they must outlive the routine.
 */
#include "promo/AdFeedLoader.h"

#include "core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"
#include "promo/AdFeed.h"
#include "promo/AdServer.h"

namespace sky {
namespace {

// Shared gate for feeds and pictures. It returns null, with the reason logged, for a URL that is
// not http(s), an offline device or a missing network system, so callers need to test only for
// null.
std::shared_ptr<DownloadOperation> Request(World& world, const std::string& url, std::size_t maxBytes,
                                           double timeout, const char* what) {
    if (!AdServer::IsWebUrl(url)) {
        Log::Warning(std::string("promo: not requesting the ") + what + ": not an http(s) URL");
        return nullptr;
    }
    if (!AdFeedLoader::Reachable(world)) {
        Log::Info(std::string("promo: offline, not requesting the ") + what);
        return nullptr;
    }
    auto* network = world.GetSystem<Network>();
    if (!network) {
        Log::Error(std::string("promo: no network service for the ") + what);
        return nullptr;
    }
    HttpRequest request;
    request.url = url;
    request.maxBytes = maxBytes;
    request.timeoutSeconds = timeout;
    return network->Get(std::move(request));
}

// What to do when no request could be made.
AdFeedStatus NotRequested(World& world) {
    // Reachability is read afresh because the connection may have dropped since the first check. A
    // request refused while online, for instance over its URL, counts as NoServer.
    return AdFeedLoader::Reachable(world) ? AdFeedStatus::NoServer : AdFeedStatus::Offline;
}

}  // namespace

void AdFeedLoader::ChooseFeedServer() {
    App* app = App::Instance();
    if (!app) return;
    // Without a host the earlier root stays in place.
    if (auto host = AdServer::HostFor(*app, app->promoHostOverride)) AdFeed::AdUrlRoot = AdServer::PageRoot(*host);
}

void AdFeedLoader::SwithAdress() {
    App* app = App::Instance();
    if (!app) return;
    // The same choice for the top feed, with its own root, so the two feeds do not overwrite each
    // other's address.
    if (auto host = AdServer::HostFor(*app, app->promoHostOverride)) AiAdFeed::AdUrl = AdServer::TopRoot(*host);
}

// True only if the build switch and the App's flag are both on and the channel has a host that is
// not a placeholder. Fetch asks this before it builds a URL.
bool AdFeedLoader::ServerConfigured(const char* what) {
    App* app = App::Instance();
    if (!SKYHOP_PROMOTION || !app || !app->_PromoEnabled) {
        Log::Info(std::string("promo: promotion is turned off in this build, not requesting the ") + what);
        return false;
    }
    auto host = AdServer::HostFor(*app, app->promoHostOverride);
    if (!host || AdServer::IsPlaceholderHost(*host)) {
        Log::Info(std::string("promo: no promotion server configured for this build (") +
                  (host ? *host : std::string("no host")) + "), not requesting the " + what);
        return false;
    }
    return true;
}

bool AdFeedLoader::Reachable(World& world) {
    auto* platform = world.GetSystem<Platform>();
    // A missing Platform system counts as offline, which makes AdButton remove itself.
    return platform && platform->internetReachability() != NetworkReachability::NotReachable;
}

std::shared_ptr<DownloadOperation> AdFeedLoader::RequestFeed(World& world, const std::string& url) {
    return Request(world, url, AdServer::kFeedMaxBytes, AdServer::feedTimeoutSeconds, "promotion feed");
}

std::shared_ptr<DownloadOperation> AdFeedLoader::RequestPicture(World& world, const std::string& url) {
    return Request(world, url, AdServer::kPictureMaxBytes, AdServer::pictureTimeoutSeconds, "promotion picture");
}

RoutineHandle AdFeedLoader::LoadFeed(Component& owner, AdFeedResult& out) {
    // Cleared before the routine starts, so a repeated load does not carry over the last run's
    // status or picture.
    out = {};
    return owner.StartRoutine(RunPage(owner, out));
}

RoutineHandle AdFeedLoader::AdTopShow(Component& owner, AiAdFeedResult& out) {
    out = {};
    return owner.StartRoutine(RunTop(owner, out));
}

// Holds what differs between the two feeds, so that Fetch can serve both. The root is a pointer
// because chooseServer replaces the string after this table is built.
struct AdFeedLoader::Feed {
    const char* what;          // in log lines
    void (*chooseServer)();    // sets *root from the App's channel
    const std::string* root;   // the feed's URL root, read once the server is chosen
    const char* file;
    const char* logPrefix;     // before the URL in the info line
};

const AdFeedLoader::Feed AdFeedLoader::kPageFeed{"promotion feed", &ChooseFeedServer, &AdFeed::AdUrlRoot,
                                                 "AdConfig.json", "promo: "};
const AdFeedLoader::Feed AdFeedLoader::kTopFeed{"top-panel feed", &SwithAdress, &AiAdFeed::AdUrl,
                                                "AdTopConfig.json", "AIAD :"};

// Success shows in op, not in status: status is written only on the early exits, which leave op as
// it was. A download that finished with an error still fills op, so the caller has to check
// result().ok.
Routine AdFeedLoader::Fetch(Component& owner, const Feed& feed, AdFeedStatus& status,
                            std::shared_ptr<DownloadOperation>& op) {
    World& world = owner.world();
    // Offline is tested before the configuration because the two statuses lead to different ends:
    // AdButton destroys its object for Offline but keeps it for NoServer.
    if (!Reachable(world)) {
        status = AdFeedStatus::Offline;
        co_return;
    }
    if (!ServerConfigured(feed.what)) {
        status = AdFeedStatus::NoServer;
        co_return;
    }
    // Has to come before the URL is built, since it writes the string that feed.root points to.
    feed.chooseServer();
    co_await WaitSeconds(0.1);

    const std::string url = AdServer::FeedUrl(*feed.root, feed.file);
    Log::Info(feed.logPrefix + url);
    auto request = RequestFeed(world, url);
    if (!request) {
        status = NotRequested(world);
        co_return;
    }
    co_await WaitFor(request);
    // Handed over only after the wait, so the caller does not see a download still in progress.
    op = std::move(request);
}

// Loads the page feed, stores it, makes the choice and then fetches the button's picture, all
// within one routine, so whoever waits on its handle resumes with the picture settled too.
Routine AdFeedLoader::RunPage(Component& owner, AdFeedResult& out) {
    std::shared_ptr<DownloadOperation> op;
    co_await Fetch(owner, kPageFeed, out.status, op);
    if (!op) co_return;
    World& world = owner.world();
    // Only a failed download falls back to the feed read earlier, and the choice is then made anew
    // from it. A body that arrives but cannot be read ends the load and leaves the stored feed
    // untouched.
    if (op->result().ok) {
        std::string error;
        auto message = AdMessage::Read(op->result().body, &error);
        if (!message) {
            Log::Warning("promo: AdConfig.json is unreadable: " + error);
            out.status = AdFeedStatus::Unreadable;
            co_return;
        }
        AdFeed::Message = std::move(message);
    } else if (AdFeed::Message) {
        Log::Warning("promo: AdConfig.json failed (" + op->error() + "); using the feed read earlier");
        out.reusedEarlierFeed = true;
    } else {
        Log::Warning("promo: AdConfig.json failed (" + op->error() + "); nothing to show");
        out.status = AdFeedStatus::DownloadFailed;
        co_return;
    }

    App* app = App::Instance();
    if (!app) {
        out.status = AdFeedStatus::NoServer;
        co_return;
    }
    // A copy: another button reading a feed while this one waits for its picture must not
    // pull the items away underneath.
    const AdMessage message = *AdFeed::Message;
    // In random mode this also replaces AdFeed's shared lists, so a page opened later shows the
    // latest choice, whichever button made it.
    out.buttonAppId = AdFeed::Select(message, app->_ExportType, app->_AppID);
    // Set before the picture is fetched, so Chosen says nothing about the picture; AdButton checks
    // buttonPicture.ok for that.
    out.status = AdFeedStatus::Chosen;

    auto* platform = world.GetSystem<Platform>();
    // Without a Platform system the English picture is used.
    const SystemLanguage language = platform ? platform->language() : SystemLanguage::English;
    if (out.buttonAppId != 0) {
        // Several items may carry the chosen id, and they are tried in feed order until one
        // picture loads. If app 12 has two items and the first picture fails, the second is tried;
        // an item that names no picture is skipped.
        for (const AdItemMessage& item : message.ADItemMessages) {
            if (item.AppID != out.buttonAppId) continue;
            auto picture = AdFeed::ButtonPictureUrl(item, language);
            if (!picture) continue;
            // Overwritten on each try, so it ends as the URL of the last picture asked for.
            out.buttonPictureUrl = *picture;
            RoutineHandle load = AdPicture::Load(owner, *picture, AdPicture::kButtonAttempts, out.buttonPicture);
            co_await WaitFor(load);
            if (out.buttonPicture.ok) break;
        }
    }
    Log::Info("show");
}

// Loads the top feed into the caller's result. Unlike RunPage it has no earlier feed to fall back
// on, so a failed download ends it.
Routine AdFeedLoader::RunTop(Component& owner, AiAdFeedResult& out) {
    std::shared_ptr<DownloadOperation> op;
    co_await Fetch(owner, kTopFeed, out.status, op);
    if (!op) co_return;
    if (!op->result().ok) {
        Log::Warning("promo: AdTopConfig.json failed (" + op->error() + "); the panel stays hidden");
        out.status = AdFeedStatus::DownloadFailed;
        co_return;
    }
    std::string error;
    out.message = AiAdMessage::Read(op->result().body, &error);
    if (!out.message) {
        Log::Warning("promo: AdTopConfig.json is unreadable: " + error);
        out.status = AdFeedStatus::Unreadable;
        co_return;
    }
    // The App supplies the channel and the app's own id for the choice. Without it the status is
    // NoServer even though the message has been read.
    App* app = App::Instance();
    if (!app) {
        out.status = AdFeedStatus::NoServer;
        co_return;
    }
    out.selection = AiAdFeed::Select(*out.message, app->_ExportType, app->_AppID);
    // Set after the selection, so a reader that sees Chosen finds the selection filled in.
    out.status = AdFeedStatus::Chosen;
}

}  // namespace sky
