#pragma once
#include <QString>
class Db;
// Extra seeded history so the rankings have different leaders: one student tops each gem kind,
// another tops the overall count, and two students share a place. Runs after the rest of the seed.
void seedStandings(Db& db, const QString& schoolId);
