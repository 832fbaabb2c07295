#pragma once
// The HTTP server under the local operator server: httplib's, with what a
// server on this machine's loopback needs against whatever else runs here.
//
// - A whole-request deadline: a connection is cut once its request has not
//   been read and answered within `deadline`, however it trickles (a byte
//   every few seconds passes any per-read time-out), so a few slow or
//   stalled clients cannot hold every worker.
// - One request per connection: an idle kept-alive connection would hold a
//   worker, and stopping would wait for it.
// - A listen backlog as wide as the system allows: the app starts several
//   requests at once, and SYNs beyond httplib's backlog of 5 are retried
//   only a second later.

#include <httplib.h>

#include <chrono>

namespace sandbox {

class GuardedHttpServer : public httplib::Server {
public:
    static constexpr std::chrono::milliseconds kDefaultDeadline { 10'000 };
    // Workers: many more than the handful of connections a stalled client
    // may hold at once.
    static constexpr int kWorkers = 48;

    GuardedHttpServer();

    void setDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t socket) override;

    std::chrono::milliseconds deadline_ = kDefaultDeadline;
};

}
