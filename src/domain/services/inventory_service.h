/*
 * Hands stock lots and serial numbers straight to the repository this service owns; each save is
 * one forwarded call, with no check or change on the way.
 */
#pragma once

#include "domain/repositories/repositories.h"

#include <memory>

namespace velto {

// Saves lots and serial numbers.
class InventoryService {
public:
    explicit InventoryService(std::unique_ptr<InventoryRepository> inventoryRepository)
        : repository(std::move(inventoryRepository)) {}

    void saveLot(const StockLot& lot) { repository->saveLot(lot); }
    void saveSerial(const StockSerial& serial) { repository->saveSerial(serial); }

private:
    std::unique_ptr<InventoryRepository> repository;
};

} // namespace velto
