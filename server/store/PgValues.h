#pragma once
// How the store's values cross to PostgreSQL and back: placeholders in its own spelling, each
// bound value as text of the type the server inferred, each column read in the type SQLite
// would have given.
#include <QByteArray>
#include <QVariant>

#include <libpq-fe.h>

#include <optional>

namespace pgvalues {
// "?3" becomes "$3" and a bare "?" the next number, outside quoted text.
QByteArray dollarPlaceholders(const char* sql);
// The value as PostgreSQL reads the placeholder's type; nullopt sends NULL.
std::optional<QByteArray> valueFor(const QVariant& v, Oid type);
QVariant columnValue(const PGresult* r, int row, int col);
} // namespace pgvalues
