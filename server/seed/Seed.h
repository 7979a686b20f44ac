#pragma once
#include <QString>
class Db;
// Fills the demo school once (accounts with the demo password); later starts leave it alone.
void seedDemoSchool(Db& db, const QString& schoolId);
inline constexpr const char* kDemoPassword = "gems-demo";
