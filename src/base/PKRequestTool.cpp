/*
 * Builds every request to the server and reads each reply through the same checks. The steps are:
 * checkReply checks status, media type and size; isBlank handles an empty body; the body is then
 * parsed; isEnvelope checks the parsed value; codeOf and resultOf give the result to the handlers.
 * Every failure goes through reportFailure. That function uses one file-level flag, which
 * markTooLargeTold sets, to decide whether the too-large notice is shown. The member readers
 * return 0 or an empty value rather than throwing on a missing member or one of the wrong type.
 */
#include "base/PKRequestTool.h"

#include "base/PKConfig.h"
#include "platform/ui/HUD.h"

#include <cmath>
#include <utility>

using namespace platform;

std::string PKRequestTool::urlFor(const std::string& handler)
{
    // The handler is appended with no separator, so it must carry its own leading path text.
    return ServerBaseURL() + handler;
}

void PKRequestTool::logParams(const std::string& prefix, const Params& param)
{
    Log::write(prefix + describe(param));
}

namespace {
// Set by markTooLargeTold while a too-large failure's callback runs.
bool tooLargeTold = false;
}

void PKRequestTool::reportFailure(const PKErrorCallback& error, const HttpError& failure)
{
    if (failure.kind != HttpError::Kind::TooLarge) {
        if (error)
            error(failure);
        return;
    }
    // A callback may report a failure of its own meanwhile: each keeps its own mark.
    bool outer = std::exchange(tooLargeTold, false);
    if (error)
        error(failure);
    bool told = std::exchange(tooLargeTold, outer);
    if (!told)
        HUD::showError(kTooLargeText);
}

void PKRequestTool::markTooLargeTold()
{
    tooLargeTold = true;
}

void PKRequestTool::fail(const PKErrorCallback& error, const std::string& description)
{
    if (error)
        error(HttpError { HttpError::Kind::BadBody, 200, description });
}

int PKRequestTool::codeOf(const Json& envelope)
{
    if (!envelope.is_object())
        return 0;
    return integerMember(envelope, "Code");
}

int PKRequestTool::integerMember(const Json& object, const char* name)
{
    if (!object.is_object())
        return 0;
    auto it = object.find(name);
    if (it == object.end())
        return 0;
    switch (it->type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    // A float is truncated toward zero (1.9 gives 1), and any value beyond ±2e9 or not finite
    // gives 0, so the cast never overflows an int.
    case Json::value_t::number_float: {
        double value = it->get<double>();
        if (!std::isfinite(value) || std::fabs(value) > 2e9)
            return 0;
        return static_cast<int>(value);
    }
    case Json::value_t::string: {
        auto value = integerValue(it->get<std::string>());
        // A parsed string outside ±2,000,000,000 gives 0 rather than a wrapped int.
        return (value > 2'000'000'000 || value < -2'000'000'000) ? 0 : static_cast<int>(value);
    }
    case Json::value_t::boolean:
        return it->get<bool>() ? 1 : 0;
    default:
        return 0;
    }
}

std::string PKRequestTool::stringMember(const Json& object, const char* name)
{
    if (!object.is_object())
        return {};
    auto it = object.find(name);
    return (it != object.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

const Json& PKRequestTool::resultOf(const Json& envelope)
{
    // The static null lets a missing Result be returned by reference with no lifetime concern.
    static const Json none;
    if (!envelope.is_object())
        return none;
    auto it = envelope.find("Result");
    return it == envelope.end() ? none : *it;
}

std::string PKRequestTool::resultText(const Json& result)
{
    if (result.is_string())
        return result.get<std::string>();
    if (result.is_null())
        return {};
    // Objects, arrays, numbers and booleans come back as compact JSON text.
    return result.dump();
}

Json PKRequestTool::decodeCaretJson(const Json& result)
{
    if (!result.is_string())
        return Json();
    auto text = result.get<std::string>();
    // Every caret becomes a double quote, so the encoded text cannot hold a literal caret.
    for (auto& c : text) {
        if (c == '^')
            c = '"';
    }
    return parseJson(text);
}

bool PKRequestTool::checkReply(const HttpResponse& response, bool acceptJson, HttpError& error)
{
    // Only 200–299 passes; a redirect or error status that reaches this point fails with its code.
    if (response.status < 200 || response.status > 299) {
        error = HttpError { HttpError::Kind::BadStatus, response.status, "Request failed: status " + std::to_string(response.status) };
        return false;
    }
    auto type = response.mediaType();
    // JSON bodies are accepted only when the caller allows them, and text/html or text/plain
    // always pass.
    bool accepted = type == "text/html" || type == "text/plain" || (acceptJson && type == "application/json");
    if (!accepted) {
        error = HttpError { HttpError::Kind::BadContentType, response.status, "Request failed: unacceptable content-type: " + response.contentType };
        return false;
    }
    // The client already stopped a larger body as it arrived; this guards a
    // response that came with no limit.
    if (response.body.size() > kMaxReplyBytes) {
        error = HttpError { HttpError::Kind::TooLarge, response.status, "the reply is too large" };
        return false;
    }
    return true;
}

// An empty body is a reply without an envelope: code 0, no payload.
bool PKRequestTool::isBlank(const std::string& body)
{
    return body.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Too deep a reply is as unreadable as one that is not JSON: it is refused
// by the parser, before anything copies or prints it.
bool PKRequestTool::isEnvelope(const Json& reply, int status, HttpError& error)
{
    if (reply.is_discarded() || !reply.is_object()) {
        error = HttpError { HttpError::Kind::BadBody, status, "the reply is not a JSON object" };
        return false;
    }
    return true;
}

std::optional<Json> PKRequestTool::readReply(const HttpResponse& response, bool acceptJson, HttpError& error)
{
    if (!checkReply(response, acceptJson, error))
        return std::nullopt;
    // A blank body yields a null Json, which codeOf reads as 0 and resultOf as null.
    if (isBlank(response.body))
        return Json();
    auto reply = parseJson(response.body);
    if (!isEnvelope(reply, response.status, error))
        return std::nullopt;
    return reply;
}

void PKRequestTool::send(HttpRequest request, bool acceptJson, std::function<void(const Json&)> onReply, PKErrorCallback error)
{
    // The reader runs before onReply, so onReply only ever sees a checked envelope or null.
    sendReading(
        std::move(request), [acceptJson](const HttpResponse& response, HttpError& failure) { return readReply(response, acceptJson, failure); },
        [onReply = std::move(onReply)](const Json& reply) {
            if (onReply)
                onReply(reply);
        },
        std::move(error));
}

void PKRequestTool::requestResultCodeWithURL(const std::string& url, const Params& param, PKResultCallback complete, PKErrorCallback error)
{
    logParams("--------", param);
    send(
        HttpRequest::form(urlFor(url), param), false,
        [complete](const Json& envelope) {
            if (complete)
                complete(resultOf(envelope), codeOf(envelope));
        },
        error);
}

HttpRequest PKRequestTool::multipartRequest(const std::string& url, const PKImages& images, const Params& param, double quality)
{
    std::vector<MultipartPart> parts;
    // Text parameters go first, each one as a part with no file name and no content type.
    for (auto& [key, value] : param)
        parts.push_back(MultipartPart { key, value, {}, {} });
    for (auto& image : images) {
        // A photo given twice is numbered by its first position both times.
        std::size_t position = 1;
        // Pointers are compared, not pictures: for images {a, b, a} the positions are 1, 2 and 1.
        while (position <= images.size() && images[position - 1] != image)
            ++position;
        // A null image still sends an "img" part, with an empty body.
        std::string data = image ? image->jpegData(quality) : std::string();
        parts.push_back(MultipartPart { "img", std::move(data), std::to_string(position) + "img.png", "image/jpeg" });
    }
    return HttpRequest::multipart(urlFor(url), parts);
}

void PKRequestTool::requestUpdataImageWithURL(const std::string& url, const PKImages& images, const Params& param, PKResultCallback complete, PKErrorCallback error)
{
    logParams("", param);
    // The single-result upload accepts application/json replies and encodes its JPEGs at 0.9.
    send(
        multipartRequest(url, images, param, 0.9), true,
        [complete](const Json& envelope) {
            if (complete)
                complete(resultOf(envelope), codeOf(envelope));
        },
        error);
}
