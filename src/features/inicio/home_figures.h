#pragma once

#include <QtGlobal>

namespace velto {

class VeltoStore;

// The figures of the day the home tiles show, worked out from the store at each refresh.
struct HomeFigures {
    // Pesos sold today, voided tickets left out and returns subtracted.
    double salesToday = 0;
    // Customers, prospects included, and how many of them are prospects.
    qsizetype customers = 0;
    qsizetype prospects = 0;
    qsizetype catalogItems = 0;
    qsizetype lowStockItems = 0;
    // Kinds with an agenda: today's appointments that still stand; other kinds: every ticket made
    // today, voided ones and returns included.
    qsizetype dayCount = 0;
};

HomeFigures homeFiguresOf(const VeltoStore& store);

} // namespace velto
