#pragma once
// The local operator server: a real HTTP server on 127.0.0.1 that answers the
// app's handlers from a scenario of seed files, so the whole app works on a
// machine without any network. It answers POST /API/<handler> (form-encoded
// or multipart) with the {"Code","Result"} envelope, and GETs of the pictures
// and pages it serves itself.
//
// The server's state lives behind one lock: requests arrive on the server's
// own threads, and every handler runs with the state locked, as one
// transaction of the state's database. Without a state folder that database
// is in memory, and changes (a deleted car) last until the server object is
// destroyed; with one, it is kept there (see StateStore) and found again by
// the next server on that folder.
//
// Beside the operator's handlers it plays the WeChat Pay unified-order
// service at POST /pay/unifiedorder, takes WeChat Pay's notices at POST
// /pay/notify (see WeChatPayService), and plays the phone's payment apps
// under /payment-apps/ (see PaymentApps), which send it their notices.
//
// It answers only requests addressed to 127.0.0.1 or localhost (the Host
// header) that no page of another site sent (Origin, Referer); others get
// 403. It reads at most 16 MB of a body, compressed or not, cuts a
// connection whose request is not done within a deadline, and runs every
// handler all or nothing: a request that fails leaves the state as it was,
// so no request can stop the next from being answered.

#include "server/Origin.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace server {

class OperatorServer {
public:
    // Loads the seed files of `scenarioDir`, then what `stateFolder` keeps
    // from earlier runs; a missing or malformed file throws
    // std::runtime_error naming it.
    explicit OperatorServer(std::string scenarioDir = defaultScenarioDir(), std::optional<std::filesystem::path> stateFolder = std::nullopt);
    // Stops the server and joins its threads.
    ~OperatorServer();
    OperatorServer(const OperatorServer&) = delete;
    OperatorServer& operator=(const OperatorServer&) = delete;

    // Listens on 127.0.0.1:`port` (0 picks a free port, the one it last
    // listened on with this state when that one is free) and returns once the
    // server accepts connections; it serves on its own thread. Throws
    // std::runtime_error when the port cannot be had, std::logic_error when
    // the server already runs. A stopped server may be started again.
    void start(int port = 0);
    // Stops listening and waits for the requests under way. Idempotent.
    void stop();

    // The port listened on; 0 while stopped.
    int port() const;
    // "http://127.0.0.1:<port>/API/"
    std::string baseURL() const;
    // "http://127.0.0.1:<port>/pay/unifiedorder"
    std::string unifiedOrderURL() const;

    // Runs `handler` with `form` as a request would, without HTTP. The reply
    // envelope.
    std::string answer(const std::string& handler, const std::map<std::string, std::string>& form);

    // The Alipay stand-in checks the order strings of merchant `partner`
    // with this public key (PEM): what a merchant gives Alipay as it
    // registers. Orders of a merchant not registered are refused.
    void registerAlipayMerchant(const std::string& partner, const std::string& publicKeyPem);
    // "http://127.0.0.1:<port>/payment-apps/": the payment apps' stand-ins.
    std::string paymentAppsURL() const;
    // "http://127.0.0.1:<port>"
    std::string origin() const;

    // For tests of the server's checks without the stand-ins. Believes the
    // Alipay notices signed by the holder of this public key (PEM) in place
    // of the Alipay stand-in's.
    void trustAlipayNotices(std::string publicKeyPem);
    // What the Alipay service learns when its app is given an order string:
    // the order `orderNo` for `totalFee` (yuan), which its notice may then
    // pay. The refusal when the server bills no such amount for an order it
    // would take payment for; "" once recorded.
    std::string handToAlipay(const std::string& orderNo, const std::string& totalFee);
    // The WeChat stand-in is handed the prepay `prepayID` and its user pays
    // it; answers whether the server took the stand-in's notice.
    bool payWeChatPrepay(const std::string& prepayID);
    // "http://127.0.0.1:<port>/pay/notify": where WeChat Pay's notices go.
    std::string noticeURL() const;
    // While `open` answers false, every notice the stand-ins send is refused,
    // as by a server that cannot take it (they send it again later).
    void setNoticeGate(std::function<bool()> open);

    // The most the state's database may grow to: a change past it is
    // refused as on a full disk, while reads go on being answered.
    void limitStateSize(std::uint64_t bytes);

    // While false, the state takes no change at all, as on a disk that takes
    // no more writes: every change is refused, reads go on being answered.
    void setStateWritable(bool writable);

    // How long one connection may take to send its request and read the
    // reply before it is cut (10 s unless set). Set it before start().
    void setRequestDeadline(std::chrono::milliseconds deadline);

    // The clock the server dates its records and reviews appeals by
    // (seconds since the epoch); the machine's unless set. Set it before
    // start(): the app running the server gives its own.
    void setClock(std::function<std::int64_t()> clock);

    // CARAPP_RESOURCES_DIR "/server", or the environment's CARAPP_SERVER_SEED_DIR.
    static std::string defaultScenarioDir();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}
