#pragma once
class Db;
// Creates the tables when they are missing; an existing data folder keeps its data.
void createSchema(Db& db);
