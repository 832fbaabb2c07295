#pragma once
// Helpers of the local operator server's tests: a throw-away copy of the
// shipped scenario to break one file of, and plain HTTP calls that return
// the parsed envelope.

#include "platform/foundation/Record.h"
#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace servertest {

// The scenario's first user, whose orders and wallet the money tests use.
inline constexpr const char* kUser = "1";

using Json = nlohmann::json;

// The shipped seed files, copied into a fresh folder removed at destruction.
class ScenarioCopy {
public:
    ScenarioCopy();
    ~ScenarioCopy();
    ScenarioCopy(const ScenarioCopy&) = delete;
    ScenarioCopy& operator=(const ScenarioCopy&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    platform::Json read(const std::string& file) const;
    void write(const std::string& file, const std::string& text) const;
    void write(const std::string& file, const platform::Json& json) const { write(file, json.dump()); }
    void remove(const std::string& file) const;

private:
    std::filesystem::path dir_;
};

struct Answer {
    int status = 0;
    std::string contentType;
    std::string body;
    platform::Json envelope; // null when the body is not JSON

    int code() const { return envelope.value("Code", -1); }
    const platform::Json& result() const { return envelope.at("Result"); }
};

// A form-encoded POST (or a multipart one) to `url`, waiting at most
// `timeoutSeconds`; fails the test on a transport failure.
Answer post(const std::string& url, const platform::Params& form, double timeoutSeconds = 5);
Answer postMultipart(const std::string& url, const std::vector<platform::MultipartPart>& parts);
Answer get(const std::string& url);

// A POST of `body` as it is to 127.0.0.1:`port` `path`, with `headers`
// (a Host, a Content-Encoding) beside the content type; status 0 when no
// answer came.
Answer postRaw(int port, const std::string& path, const std::string& body, const std::string& contentType,
    const std::map<std::string, std::string>& headers = {});

// An RSA key (the merchant configuration's form) made once per test run, to
// sign Alipay notices with, and its public half (PEM).
const std::string& noticeKey();
const std::string& noticePublicKey();
// A payment notice from Alipay for `orderNo` and `totalFee` (yuan), signed
// with `key`, with the trade number `tradeNo`.
std::map<std::string, std::string> alipayNotice(const std::string& orderNo, const std::string& totalFee,
    const std::string& tradeNo = "2016030121001004", const std::string& key = noticeKey());
// Everything the state database in `folder` keeps (each collection's
// records and the counters), as text to search.
std::string storedText(const std::filesystem::path& folder);
// The paths of the uploaded pictures that database keeps.
std::vector<std::string> storedPictures(const std::filesystem::path& folder);
// A minimal JPEG: what the server takes as a picture.
std::string jpegBytes(const std::string& rest = "photo");

}
