#pragma once
// The HTTP server under the local operator server: httplib's, with what a
// server on this machine's loopback needs against whatever else runs here.
//
// - A whole-request deadline, counted from the moment the connection was
//   accepted: a connection is cut once its request has not been read and
//   answered within `deadline`, however it trickles (a byte every few
//   seconds passes any per-read time-out), and one that waited in the queue
//   behind busy workers has used up that time there.
// - Workers started as connections come, none at start (a server that is
//   never asked costs no threads), up to kMostWorkers: a few hundred slow
//   or stalled clients each hold a worker of their own, and the app's
//   request finds another at once.
// - One request per connection: an idle kept-alive connection would hold a
//   worker, and stopping would wait for it.
// - A listen backlog as wide as the system allows: the app starts several
//   requests at once, and SYNs beyond httplib's backlog of 5 are retried
//   only a second later.

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace server {

class GuardedHttpServer : public httplib::Server {
public:
    static constexpr std::chrono::milliseconds kDefaultDeadline { 10'000 };
    // Workers at most: many more than the connections stalled clients of
    // this machine may hold at once; beyond it connections wait (and their
    // deadline runs).
    static constexpr std::size_t kMostWorkers = 1024;

    GuardedHttpServer();

    void setDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
    // At most `most` workers at once (kMostWorkers unless set); before
    // listening.
    void setMostWorkers(std::size_t most);
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t socket) override;

    std::chrono::milliseconds deadline_ = kDefaultDeadline;
};

}
