/*
 * Holds the one installed review service, created on first use.
 */
#include "promo/ReviewService.h"

namespace sky {

static std::shared_ptr<ReviewService>& Installed() {
    static std::shared_ptr<ReviewService> service = std::make_shared<ReviewService>();
    return service;
}

ReviewService& ReviewService::Current() { return *Installed(); }

void ReviewService::SetCurrent(std::shared_ptr<ReviewService> service) {
    // Null is replaced by a new base service, so Current can dereference without a check.
    Installed() = service ? std::move(service) : std::make_shared<ReviewService>();
}

}  // namespace sky
