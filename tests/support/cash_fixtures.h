#pragma once

#include "support/store_fixtures.h"

// The day, the people and the stored records of the cash drawer's tests.
namespace velto::test {

inline const DateTime cashDayStart = DateTime::local(2025, 9, 5);
inline const DateTime cashDayNow = DateTime::local(2025, 9, 5, 15, 0);

inline AppUser cashUser(const QString& id, const QString& name, UserRole role) {
    return AppUser(id, name, id, role, false);
}

inline const AppUser ana = cashUser("u-ana", "Ana López", UserRole::admin);
inline const AppUser beto = cashUser("u-beto", "Beto Ruiz", UserRole::cashier);

// Ids "<prefix>-1", "<prefix>-2", ... for the records a test has the store make.
inline std::function<QString()> numberedIds(const QString& prefix) {
    return [prefix, next = 0]() mutable { return prefix + QLatin1Char('-') + QString::number(++next); };
}

inline void putRecord(const StoreFixture& fixture, const CashSession& session) {
    fixture.put("cash_sessions", session.id, session.toMap());
}

inline void putRecord(const StoreFixture& fixture, const CashMove& move) {
    fixture.put("cash_moves", move.id, move.toMap());
}

inline void putRecord(const StoreFixture& fixture, const CashCut& cut) {
    fixture.put("cash_cuts", cut.id, cut.toMap());
}

} // namespace velto::test
