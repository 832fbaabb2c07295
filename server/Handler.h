#pragma once
// What a handler of the local operator server sees and answers. A handler is
// a plain function of the scenario's state and one decoded request; the
// server runs it with the state locked, so handlers never lock anything.

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

using Json = nlohmann::json;

struct ScenarioState;

// A file part of a multipart request ("img" photos).
struct UploadedFile {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string bytes;
};

struct HandlerRequest {
    std::string handler; // as the client spelled it: "getservicephone.ashx"
    // Form fields: the url-encoded body, the query string and the text parts
    // of a multipart body.
    std::map<std::string, std::string> form;
    std::vector<UploadedFile> files;
    // "http://127.0.0.1:<port>": addresses of what this server serves itself.
    std::string origin;

    // The field's value, or nothing when the client did not send it.
    std::optional<std::string> field(const std::string& key) const;
    // The field's value, "" when absent.
    std::string text(const std::string& key) const;
    // An absolute address on this server for a path such as "pictures/a.png".
    std::string addressOf(const std::string& path) const { return origin + "/" + path; }
};

// The reply envelope {"Code": ..., "Result": ...}. Codes travel as numbers;
// 1 is success and every other value a refusal whose Result is a message.
struct Reply {
    int code = 0;
    Json result;
    // A handler that answers in an envelope of its own (the violation
    // query's {"status", "msg", "result"}) sends this body instead.
    std::optional<Json> ownEnvelope = std::nullopt;
    // A result that is JSON text already (a seed's list, served as it is),
    // sent in place of `result`.
    std::optional<std::string> resultText = std::nullopt;

    static Reply success(Json result) { return { 1, std::move(result) }; }
    static Reply successText(std::string resultText) { return { 1, Json(), std::nullopt, std::move(resultText) }; }
    static Reply refusal(std::string message) { return { 0, Json(std::move(message)) }; }
    static Reply withOwnEnvelope(Json body) { return { 0, Json(), std::move(body) }; }
    Json envelope() const { return ownEnvelope ? *ownEnvelope : Json { { "Code", code }, { "Result", result } }; }
};

using Handler = std::function<Reply(ScenarioState&, const HandlerRequest&)>;

}
