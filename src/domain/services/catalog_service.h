/*
 * Hands each article straight to the repository that the service owns, with no check or change on
 * the way.
 */
#pragma once

#include "domain/repositories/repositories.h"

#include <memory>

namespace velto {

// Saves catalogue articles.
class CatalogService {
public:
    explicit CatalogService(std::unique_ptr<CatalogRepository> catalogRepository)
        : repository(std::move(catalogRepository)) {}

    void save(const CatalogItem& item) { repository->save(item); }

private:
    std::unique_ptr<CatalogRepository> repository;
};

} // namespace velto
