// The parts of HttpClient.cpp its transports (HttpClientCurl.cpp, HttpClientWeb.cpp) use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/HttpClient.h"

namespace sky {

// Lower-case scheme of an absolute URL, or empty when there is none.
std::string SchemeOf(std::string_view url);
bool IsHttpScheme(const std::string& scheme);
std::string TooLargeError(std::size_t maxBytes);
// Answers that need no transfer: refused schemes and offline mode.
std::optional<HttpResult> Refusal(const HttpRequest& request, bool offline);
// Logs a failed request (not offline mode), its URL redacted.
void LogFailure(const std::string& url, const HttpResult& result);

}  // namespace sky
