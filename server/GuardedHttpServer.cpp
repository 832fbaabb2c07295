/*
 * Runs httplib's server on a thread pool that grows as jobs arrive, and serves each connection
 * through a socket stream that bounds every wait. GrowingPool stamps each job with its enqueue
 * time and hands that stamp to the worker through the thread-local acceptedAt.
 * process_and_close_socket reads the stamp so the deadline starts at accept, wraps the socket in a
 * DeadlineStream, serves a single request and closes the socket.
 */
#include "server/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// When the connection a worker runs now was accepted (the pool sets it
// before each job).
thread_local std::optional<Clock::time_point> acceptedAt;

// httplib's task queue, with workers started as jobs come: a job that finds
// no idle worker starts one, up to `most`. A worker stays for later jobs.
// Each job carries when it was queued, which is when its connection was
// accepted.
class GrowingPool : public httplib::TaskQueue {
public:
    explicit GrowingPool(std::size_t most)
        : most_(most)
    {
    }
    ~GrowingPool() override { shutdown(); }

    void enqueue(std::function<void()> job) override
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({ std::move(job), Clock::now() });
        // Starts a thread only when queued jobs outnumber idle workers. For example, with 2 idle
        // workers and a third job queued, one more worker starts, unless most_ has been reached.
        if (jobs_.size() > idle_ && workers_.size() < most_)
            workers_.emplace_back([this] { work(); });
        ready_.notify_one();
    }

    void shutdown() override
    {
        {
            std::lock_guard lock(mutex_);
            // A second shutdown, such as the destructor's after an explicit call, returns here.
            if (stopping_ && workers_.empty())
                return;
            stopping_ = true;
        }
        ready_.notify_all();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            // The threads are taken out under the lock and joined without it, so workers can
            // retake the mutex to drain the queue and exit.
            workers.swap(workers_);
        }
        for (auto& worker : workers)
            worker.join();
    }

private:
    struct Job {
        std::function<void()> run;
        Clock::time_point queued;
    };

    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            // idle_ counts only workers blocked in this wait, which is what enqueue compares the
            // queue against.
            ++idle_;
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            // Jobs queued before the stop still run: their connections are
            // answered or closed.
            if (jobs_.empty())
                return;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            // The lock is released while the job runs, so enqueue and other workers are not
            // blocked by it.
            lock.unlock();
            // Set before run so process_and_close_socket, called inside the job, can read when the
            // connection was accepted.
            acceptedAt = job.queued;
            job.run();
            acceptedAt.reset();
            lock.lock();
        }
    }

    std::size_t most_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

// A connection's socket, read through a buffer (httplib reads its header
// lines a byte at a time), every wait bounded by the per-read time-out and
// by what is left of the whole request's deadline.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(int socket, Clock::time_point deadline, std::chrono::milliseconds readTimeout)
        : socket_(socket)
        , deadline_(deadline)
        , readTimeout_(readTimeout)
    {
    }

    bool is_readable() const override { return bufferStart_ < bufferEnd_ || waitFor(POLLIN); }
    bool is_writable() const override { return waitFor(POLLOUT); }

    ssize_t read(char* bytes, size_t size) override
    {
        if (bufferStart_ == bufferEnd_) {
            // A read at least as large as the buffer goes straight to the socket, bypassing the
            // copy.
            if (size >= sizeof buffer_)
                return receive(bytes, size);
            auto got = receive(buffer_, sizeof buffer_);
            // A closed peer (0) or a failed or timed-out wait (-1) is passed through, leaving the
            // buffer empty.
            if (got <= 0)
                return got;
            bufferStart_ = 0;
            bufferEnd_ = static_cast<std::size_t>(got);
        }
        // A short read: returns at most what is buffered, even when more was asked for.
        auto count = std::min(size, bufferEnd_ - bufferStart_);
        std::copy_n(buffer_ + bufferStart_, count, bytes);
        bufferStart_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* bytes, size_t size) override
    {
        if (!waitFor(POLLOUT))
            return -1;
        ssize_t sent;
        do {
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. One
            // send may accept fewer bytes than size; that count is returned.
            sent = ::send(socket_, bytes, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(&::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(&::getsockname, ip, port); }
    socket_t socket() const override { return socket_; }

private:
    ssize_t receive(char* bytes, size_t size)
    {
        if (!waitFor(POLLIN))
            return -1;
        ssize_t got;
        do {
            got = ::recv(socket_, bytes, size, 0);
        } while (got < 0 && errno == EINTR);
        return got;
    }

    bool waitFor(short events) const
    {
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd watched { socket_, events, 0 };
            int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, readTimeout_).count()));
            if (ready > 0)
                return true;
            if (ready == 0 && left > readTimeout_)
                return false; // silent for a whole read time-out
            // EINTR retries with the time left recomputed.
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    void addressOf(int (*get)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const
    {
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        // When the call fails, ip and port are left as the caller had them.
        if (get(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (address.ss_family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(&address);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            port = ntohs(in->sin_port);
        } else if (address.ss_family == AF_INET6) {
            auto* in = reinterpret_cast<sockaddr_in6*>(&address);
            ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
            port = ntohs(in->sin6_port);
        }
        // A family other than IPv4 or IPv6 yields an empty ip and leaves port unchanged.
        ip = text;
    }

    int socket_;
    Clock::time_point deadline_;
    std::chrono::milliseconds readTimeout_;
    char buffer_[4096];
    std::size_t bufferStart_ = 0;
    std::size_t bufferEnd_ = 0;
};

}

GuardedHttpServer::GuardedHttpServer()
{
    setMostWorkers(kMostWorkers);
}

void GuardedHttpServer::setMostWorkers(std::size_t most)
{
    // httplib builds its task queue from this factory when it starts listening, so a change takes
    // effect only before then.
    new_task_queue = [most] { return new GrowingPool(most); };
}

// Calls listen again on the already listening socket to raise its backlog, so it needs svr_sock_
// to be bound and listening first.
void GuardedHttpServer::widenBacklog()
{
    ::listen(svr_sock_, SOMAXCONN);
}

bool GuardedHttpServer::process_and_close_socket(socket_t socket)
{
    // httplib's read time-out fields (seconds plus microseconds), truncated to milliseconds below.
    auto readTimeout = std::chrono::seconds(read_timeout_sec_) + std::chrono::microseconds(read_timeout_usec_);
    // The deadline runs from the accept: time spent queued counts.
    auto accepted = acceptedAt.value_or(Clock::now());
    DeadlineStream stream(socket, accepted + deadline_, std::chrono::duration_cast<std::chrono::milliseconds>(readTimeout));
    bool closed = false;
    // Passing true makes httplib close after this one request, so no kept-alive connection holds
    // the worker.
    bool answered = process_request(stream, true, closed, nullptr);
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return answered;
}

}
