#pragma once

#include "data/cloud/cloud_http.h"

#include <QDate>

namespace velto::cloud {

// The official daily USD rate as the cloud relays it.
struct FxQuote {
    double rate = 0.0;
    QDate date;
    QString source;
    std::optional<QString> title;
};

// Reads the cloud's DOF answer; none when it is not a valid quote. A body that is not JSON raises.
std::optional<FxQuote> parseVeltoDof(const QByteArray& body);

class BanxicoFx {
public:
    explicit BanxicoFx(CloudHttp http);

    // GET /v1/fx/dof; raises StateError with the Spanish text when there is no valid quote.
    QCoro::Task<FxQuote> fetchDailyFix() const;

private:
    CloudHttp http;
};

} // namespace velto::cloud
