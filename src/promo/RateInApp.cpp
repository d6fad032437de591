/*
 * Counts a visit when the component starts and, on chosen visits, runs the review request as a
 * routine. The request has to succeed before the launch, which needs the info it returned. Both
 * steps leave their answer in a shared Step that the routine waits on.
 */
#include "promo/RateInApp.h"

#include <memory>
#include <string>

#include "core/App.h"
#include "core/MgrData.h"
#include "engine/core/Log.h"
#include "promo/ReviewService.h"

namespace sky {

void RateInApp::Fields(FieldVisitor& v) { v.Field("type", type); }

void RateInApp::Start() {
    MgrData* data = App::Data();
    App* app = App::Instance();
    if (!data || !app) return;
    // A reference, so the increment and the reset below change the counter in MgrData itself,
    // where the next visit finds it.
    std::int32_t& count = type == RatePlace::Title ? data->_InAppTitleRateOpenNum : data->_InAppSelectLevelRateOpenNum;
    ++count;
    bool google = app->_ExportType == StoreChannel::GoogleFree || app->_ExportType == StoreChannel::GooglePaid;
    if (AsksOn(count) && google) StartRoutine(RequestReview());
    // Reset after the check: visit 20 stores 0, visit 21 counts as 1, and visit 22 as 2, which
    // asks again.
    if (count >= 20) count = 0;
}

Routine RateInApp::RequestReview() {
    Log::Info("start: in app review");
    struct Step {
        bool done = false;
        int error = 0;
        ReviewService::ReviewInfo info;
    };
    // Shared: the service may answer after this routine has gone with its scene.
    auto request = std::make_shared<Step>();
    ReviewService::Current().RequestReviewFlow([request](int error, ReviewService::ReviewInfo info) {
        request->done = true;
        request->error = error;
        request->info = std::move(info);
    });
    auto answered = [request] { return request->done; };
    // The base ReviewService answers inside the call, so done may already be true here; a store
    // service may answer frames later.
    co_await WaitUntil(answered);
    if (request->error != 0) {
        // Where there is no review service at all (a desktop) nothing went wrong: an info line.
        Log::Write(request->error == ReviewService::kNotAvailable ? LogLevel::Info : LogLevel::Error,
                   "requestFlowOperation:" + std::to_string(request->error));
        co_return;
    }
    // A fresh Step, because the first one already has done set and would end the second wait at
    // once.
    auto launch = std::make_shared<Step>();
    ReviewService::Current().LaunchReviewFlow(request->info, [launch](int error) {
        launch->done = true;
        launch->error = error;
    });
    auto launched = [launch] { return launch->done; };
    co_await WaitUntil(launched);
    if (launch->error != 0) {
        Log::Error("launchReviewFlow:" + std::to_string(launch->error));
        co_return;
    }
    Log::Info("open review over !");
}

SKY_REGISTER_COMPONENT(RateInApp);

}  // namespace sky
