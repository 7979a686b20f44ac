#pragma once
// One student's data as the school holds it, in a zip archive a family can open: a CSV file per
// table (UTF-8 with a byte-order mark, so spreadsheets read the Chinese names) and a short
// README in both languages.

#include <QByteArray>
#include <QString>

#include <optional>

class Db;

namespace archive {
// The archive's bytes, or nothing when `login` is no student of the school.
std::optional<QByteArray> studentArchive(Db& db, const QString& school, const QString& login);
} // namespace archive
