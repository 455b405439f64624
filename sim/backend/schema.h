// The back-end's tables. Money is kept in satang (integers) so that sums never drift.
#pragma once

namespace sim::backend {

class Database;

// Creates every table that does not exist yet.
void createSchema(Database& db);

}  // namespace sim::backend
