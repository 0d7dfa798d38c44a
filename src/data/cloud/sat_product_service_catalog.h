#pragma once

#include "data/cloud/cloud_http.h"

#include <QHash>
#include <vector>

namespace velto::cloud {

struct SatProductServiceKey {
    QString code;
    QString description;
    QString synonyms;
};

// Searches the tax authority's product and service keys; answers are kept for the life of the object.
class SatProductServiceCatalog {
public:
    explicit SatProductServiceCatalog(CloudHttp http);

    QCoro::Task<std::vector<SatProductServiceKey>> search(QString query);

private:
    CloudHttp http;
    QHash<QString, std::vector<SatProductServiceKey>> cache;
};

} // namespace velto::cloud
