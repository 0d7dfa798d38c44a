#pragma once

#include "data/cloud/cloud_http.h"

namespace velto::cloud {

// A failed account call: the text shown and the answer's HTTP status.
class VeltoApiException : public quarnel::Error {
public:
    VeltoApiException(const QString& message, int statusCode);
    int statusCode() const { return status; }

private:
    int status;
};

// The owner's password recovery; no token is sent.
class VeltoAccountApi {
public:
    explicit VeltoAccountApi(CloudHttp http);

    // POST /v1/password-recovery/request. The answer's debug code is never handed on.
    QCoro::Task<> requestPasswordRecovery(QString businessId, QString deviceKey, QString email) const;
    // POST /v1/password-recovery/verify; succeeds only on "verified": true.
    QCoro::Task<> verifyPasswordRecovery(QString businessId, QString code, QString deviceKey,
                                         QString email) const;

private:
    CloudHttp http;
};

} // namespace velto::cloud
