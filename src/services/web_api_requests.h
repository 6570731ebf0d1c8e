// The small pieces every backend request is made of: reachability, headers, the reply checks
// and the log line. Shared by the files of CoreWebAPI only.
#pragma once

#include <string>

#include "engine/services.h"

namespace bs::webapi {

bool reachable();
void log(const std::string& line);
// No HTTP status arrived (the connection failed).
bool transportFailed(const engine::HttpResponse& r);
bool statusOk(const engine::HttpResponse& r);
// The transport error, or the status, for a log line.
std::string failureText(const engine::HttpResponse& r);
engine::HttpRequest request(const char* method, std::string url);
void withJson(engine::HttpRequest& r);
// Account-private requests carry the device's session token.
void withSession(engine::HttpRequest& r);
// Proof of the social identity, for the requests that link or hand over an account.
void withSocialToken(engine::HttpRequest& r);

}  // namespace bs::webapi
