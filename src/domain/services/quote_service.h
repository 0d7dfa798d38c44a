#pragma once

#include "domain/repositories/repositories.h"

#include <memory>

namespace velto {

// Saves quotes with their total worked out from their lines.
class QuoteService {
public:
    explicit QuoteService(std::unique_ptr<QuoteRepository> repository);

    // Sets the total (the lines' qty × unitPrice, to cents) and saves the quote.
    void save(Quote& quote);
    // Marks the quote charged by the sale; the sale's own change writes it.
    static void markConverted(Quote& quote, const QString& saleId);

    static double totalOf(const Quote& quote);

private:
    std::unique_ptr<QuoteRepository> repository;
};

} // namespace velto
