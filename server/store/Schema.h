#pragma once
class Db;
// Brings the store to the newest schema, step by step from the version it records (0 for an
// empty store); an existing store keeps its data. Safe to run from several processes at once.
void createSchema(Db& db);
// The same up to `upTo` only: for tests of the steps themselves.
void migrateSchema(Db& db, int upTo);
int schemaVersion(Db& db);
int latestSchemaVersion();
