// Routing and answers of the speech service.
#include "speech_http.h"

#include "url_query.h"

namespace bs::speech {
namespace {

// Decides how a speech request is answered and builds the responses, without doing any network
// work itself. routeRequest() yields either a job or a refusal's status and text; the server turns
// those into responses through the builders below. Each builder has its body set before
// setCommonFields() runs, because prepare_payload() derives the length from it. printableForLog()
// escapes and shortens request text for log lines.
void setCommonFields(Response& response, bool keepAlive) {
    response.set(http::field::server, "brightstake-speech");
    response.set("X-Content-Type-Options", "nosniff");
    response.keep_alive(keepAlive);
    response.prepare_payload();
}

}  // namespace

Route routeRequest(http::verb method, std::string_view target, std::size_t maxTextChars) {
    const RequestTarget parts = splitTarget(target);
    if (parts.path != kSpeechPath) {
        return {std::nullopt, http::status::not_found, "Not found: the speech service answers GET /translate_tts."};
    }
    if (method != http::verb::get) {
        return {std::nullopt, http::status::method_not_allowed, "Method not allowed: use GET."};
    }
    SpeechQueryCheck check = checkSpeechQuery(parts.query, maxTextChars);
    if (!check.job) return {std::nullopt, http::status::bad_request, check.error};
    return {std::move(check.job), http::status::ok, {}};
}

Response textResponse(http::status status, std::string_view message, unsigned version, bool keepAlive) {
    Response response{status, version};
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    // HTTP requires a 405 to name the methods that are allowed.
    if (status == http::status::method_not_allowed) response.set(http::field::allow, "GET");
    response.body() = std::make_shared<const std::string>(std::string(message) + "\n");
    setCommonFields(response, keepAlive);
    return response;
}

Response busyResponse(std::string_view message, int retryAfterSeconds, unsigned version, bool keepAlive) {
    Response response = textResponse(http::status::service_unavailable, message, version, keepAlive);
    // Adding this header after prepare_payload() is fine, because the body and its length do not
    // change.
    response.set(http::field::retry_after, std::to_string(retryAfterSeconds));
    return response;
}

Response audioResponse(std::shared_ptr<const std::string> mp3, unsigned version, bool keepAlive) {
    Response response{http::status::ok, version};
    response.set(http::field::content_type, "audio/mpeg");
    // A phrase always renders the same, so clients may keep it.
    response.set(http::field::cache_control, "public, max-age=86400");
    response.body() = std::move(mp3);
    setCommonFields(response, keepAlive);
    return response;
}

}  // namespace bs::speech
