// The platform's in-app review sheet: first request a review flow, then launch it with the info
// the request returned. Each step answers through its callback with success or an error code.
// This base is the desktop build, which has no review sheet: every request fails with
// kNotAvailable. A store build (or a test) installs its own with SetCurrent.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sky {

class ReviewService {
public:
    static constexpr int kNotAvailable = -1;

    struct ReviewInfo {
        std::string token;
    };
    using OnRequested = std::function<void(int error, ReviewInfo info)>;  // error 0: success
    using OnLaunched = std::function<void(int error)>;

    virtual ~ReviewService() = default;
    virtual void RequestReviewFlow(OnRequested done) { done(kNotAvailable, {}); }
    virtual void LaunchReviewFlow(const ReviewInfo&, OnLaunched done) { done(kNotAvailable); }

    // The service in use; the desktop one until another is installed.
    static ReviewService& Current();
    // Installs a service (null restores the desktop one).
    static void SetCurrent(std::shared_ptr<ReviewService> service);
};

}  // namespace sky
