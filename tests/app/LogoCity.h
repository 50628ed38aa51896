/*
 * Fixes where the test city's two logos stand and what codes and pictures they carry, and stores
 * an encoded logo table as the DATA row with code 1 of a test database.
 */
#pragma once

// The small test city with a logo table in its DATA record 1: two logos, on the first two
// buildings.

#include "db/Query.h"
#include "db/Transaction.h"
#include "map/GisGeometry.h"
#include "tests/support/TempDatabase.h"
#include "tests/view/LogoTableBytes.h"

#include <QStringList>

namespace apptest {

inline const TGisPoint kFirstLogoAt = MakePoint(4500, 1600);  // building 20
inline const TGisPoint kSecondLogoAt = MakePoint(3450, 2650); // building 21
inline constexpr int kFirstLogoCode = 4742;
inline constexpr int kSecondLogoCode = 15;

inline std::vector<logotest::Logo> CityLogos()
{
    // The coordinates repeat kFirstLogoAt and kSecondLogoAt in map units, so each logo sits on its
    // building. The two pictures differ in both size and colour.
    return {{kFirstLogoCode, 4500, 1600, logotest::Picture(QSize(64, 40), QColor(0, 0, 200))},
            {kSecondLogoCode, 3450, 2650, logotest::Picture(QSize(48, 32), QColor(0, 150, 0))}};
}

inline void WriteLogoTable(test::TempDatabase &database, const QByteArray &table)
{
    // Uses the same read_committed, rec_version and nowait parameters the program's transactions
    // carry, plus write, since the insert needs it.
    db::Transaction transaction(database.connection(),
                                {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                 QStringLiteral("nowait"), QStringLiteral("write")});
    db::Query query(database.connection(), transaction);
    query.setSql(QStringLiteral("insert into DATA (DA_CODE, DA_VALUE) values (1, :v)"));
    query.param(QStringLiteral("v")).setBytes(table);
    query.exec();
    // The row is stored only after this commit.
    transaction.commit();
}

} // namespace apptest
