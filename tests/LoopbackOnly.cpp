// Tests may reach only the servers they start on loopback. Should a request still head for
// another host, it goes to a proxy that is not there and fails at once, with its log line.
#include <cstdlib>
#include <initializer_list>

namespace {

const bool kLoopbackOnly = [] {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        setenv(name, "http://127.0.0.1:9", 1);
    for (const char* name : {"no_proxy", "NO_PROXY"}) setenv(name, "127.0.0.1,localhost", 1);
    return true;
}();

}  // namespace
