#pragma once

#include "data/cloud/cloud_http.h"
#include "domain/brain/ai_proposal.h"
#include "domain/brain/brain_cloud_status.h"
#include "domain/brain/brain_reply.h"

#include <chrono>
#include <optional>
#include <vector>

namespace velto::cloud {

// How long the reachability probe waits before it counts the assistant as unreachable.
inline constexpr std::chrono::milliseconds brainPingTimeout{4'000};

// Any failure of an assistant call: the text shown, the HTTP status (401 for a missing token, none for
// a transport failure or a reply that is not JSON) and the service's machine-readable code.
class BrainApiException : public quarnel::Error {
public:
    BrainApiException(const QString& error, std::optional<int> statusCode = std::nullopt,
                      std::optional<QString> code = std::nullopt);

    const std::optional<int>& statusCode() const { return status; }
    const std::optional<QString>& code() const { return serviceCode; }
    // The account may not use the cloud assistant now.
    bool isCloudBlocked() const;

private:
    std::optional<int> status;
    std::optional<QString> serviceCode;
};

// The cloud assistant's endpoints, signed with the account token. The token is never logged or shown.
class BrainApi {
public:
    explicit BrainApi(CloudHttp http);

    // An empty text counts as unset; a call reads the token when it starts.
    void setToken(std::optional<QString> token);
    bool hasToken() const;

    // True when the service answers below 500 within the ping time-out; never throws.
    QCoro::Task<bool> ping() const;
    // None without a token, on any failure, or when the reply carries no usage map.
    QCoro::Task<std::optional<BrainCloudStatus>> fetchStatus() const;
    // The cloud's answer; its proposal is marked synced.
    QCoro::Task<BrainReply> respond(QString message) const;
    // The service's result maps, in the order it gave them.
    QCoro::Task<std::vector<quarnel::Map>> syncProposals(std::optional<QString> deviceId,
                                                         std::vector<AiProposal> proposals) const;

private:
    CloudRequest request(QByteArray method, QStringView path) const;
    // The request's reply as a map; throws BrainApiException on any failure.
    QCoro::Task<quarnel::Map> exchange(CloudRequest request) const;

    CloudHttp http;
    std::optional<QString> token;
};

} // namespace velto::cloud
