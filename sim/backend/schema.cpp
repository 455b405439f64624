// Table definitions; CHECK constraints keep wallets from going negative whatever the code does.
#include "sim/backend/schema.h"
#include <string>
#include "sim/backend/database.h"

namespace sim::backend {
namespace {

// Columns added after the first worlds were written; a database made before gets them empty.
void addColumnIfMissing(Database& db, const char* table, const char* column, const char* definition) {
    // The column name is compared as a bound value, but the table name is spliced into the text.
    // Finding the column ends the call, which is what makes it harmless to run at every start.
    if (db.scalar(std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?", {column}))
        return;
    // SQLite cannot bind identifiers or a column definition, so all three are pasted in as they
    // are and must be literals from this code. A NOT NULL column can be added to a table only with
    // a default that is not null, and rows already there take that default.
    db.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + definition);
}

}  // namespace

// Can be run again on a database that already has its tables. IF NOT EXISTS leaves an existing
// table exactly as it is, so a column written only into the CREATE TABLE text reaches new
// databases alone; older ones need an addColumnIfMissing call too. On a new database those calls
// find their columns and do nothing.
void createSchema(Database& db) {
    // The unique indexes on email and facebookid skip empty values, so many members may have none
    // while a filled one belongs to a single member. Usernames and emails are compared without
    // regard to ASCII case, so "Ann" and "ann" clash. The balances in account are copies taken
    // when the line was written, not links to the wallet. The primary key of cards is the member,
    // which allows one card row each, and a message may have no member at all.
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS members (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  email TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL DEFAULT '',
  reset_hash TEXT NOT NULL DEFAULT '',
  reset_expires INTEGER NOT NULL DEFAULT 0,
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  member_type INTEGER NOT NULL,
  mem_code TEXT NOT NULL DEFAULT '',
  pict TEXT NOT NULL DEFAULT '',
  facebookid TEXT NOT NULL DEFAULT '',
  lang TEXT NOT NULL DEFAULT '',
  credit INTEGER NOT NULL DEFAULT 0 CHECK (credit >= 0),
  bonus INTEGER NOT NULL DEFAULT 0 CHECK (bonus >= 0),
  point INTEGER NOT NULL DEFAULT 0 CHECK (point >= 0),
  accum_income INTEGER NOT NULL DEFAULT 0,
  osmobile TEXT NOT NULL DEFAULT '',
  app_version TEXT NOT NULL DEFAULT '',
  pushid TEXT NOT NULL DEFAULT '',
  deviceid TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS members_email ON members (email COLLATE NOCASE) WHERE email <> '';
CREATE UNIQUE INDEX IF NOT EXISTS members_facebook ON members (facebookid) WHERE facebookid <> '';

CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  member_id INTEGER NOT NULL REFERENCES members (id),
  created INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS branches (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  lat REAL NOT NULL,
  long REAL NOT NULL
);

CREATE TABLE IF NOT EXISTS machines (
  id INTEGER PRIMARY KEY,
  record_id TEXT NOT NULL UNIQUE,
  asset_name TEXT NOT NULL,
  asset_type INTEGER NOT NULL,
  branch_id INTEGER NOT NULL REFERENCES branches (id),
  price INTEGER NOT NULL,
  promotion INTEGER NOT NULL DEFAULT 0,
  promotion_price INTEGER NOT NULL DEFAULT 0,
  out_of_service INTEGER NOT NULL DEFAULT 0,
  period INTEGER NOT NULL,
  device_brand TEXT NOT NULL,
  device_queencode TEXT NOT NULL,
  device_macaddress TEXT NOT NULL,
  qr_string TEXT NOT NULL UNIQUE
);

CREATE TABLE IF NOT EXISTS uses (
  id INTEGER PRIMARY KEY,
  machine_id INTEGER NOT NULL REFERENCES machines (id),
  member_id INTEGER NOT NULL REFERENCES members (id),
  starttime INTEGER NOT NULL,
  period INTEGER NOT NULL,
  price INTEGER NOT NULL,
  state TEXT NOT NULL DEFAULT 'settled' CHECK (state IN ('pending', 'settled', 'refunded')),
  from_credit INTEGER NOT NULL DEFAULT 0,
  from_bonus INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS uses_machine ON uses (machine_id, starttime);

CREATE TABLE IF NOT EXISTS account (
  id INTEGER PRIMARY KEY,
  member_id INTEGER NOT NULL REFERENCES members (id),
  type INTEGER NOT NULL,
  issued INTEGER NOT NULL,
  method INTEGER,
  asset_name TEXT,
  amount INTEGER NOT NULL,
  balance_credit INTEGER NOT NULL,
  balance_bonus INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS bookmarks (
  member_id INTEGER NOT NULL REFERENCES members (id),
  branch_id INTEGER NOT NULL REFERENCES branches (id),
  PRIMARY KEY (member_id, branch_id)
);

CREATE TABLE IF NOT EXISTS messages (
  id INTEGER PRIMARY KEY,
  record_id TEXT NOT NULL UNIQUE,
  member_id INTEGER REFERENCES members (id),
  tag INTEGER NOT NULL,
  detail_en TEXT NOT NULL,
  detail_th TEXT NOT NULL,
  pict TEXT NOT NULL DEFAULT '',
  issued INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS message_reads (
  member_id INTEGER NOT NULL REFERENCES members (id),
  message_id INTEGER NOT NULL REFERENCES messages (id),
  PRIMARY KEY (member_id, message_id)
);

CREATE TABLE IF NOT EXISTS banners (
  id INTEGER PRIMARY KEY,
  position TEXT NOT NULL,
  thumb TEXT NOT NULL,
  title_en TEXT NOT NULL DEFAULT '',
  title_th TEXT NOT NULL DEFAULT '',
  detail_en TEXT NOT NULL DEFAULT '',
  detail_th TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS payments (
  id INTEGER PRIMARY KEY,
  ref TEXT NOT NULL UNIQUE,
  member_id INTEGER NOT NULL REFERENCES members (id),
  method INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('pending', 'paid', 'declined', 'failed')),
  created INTEGER NOT NULL,
  settled INTEGER NOT NULL DEFAULT 0,
  qr_payload TEXT NOT NULL DEFAULT '',
  barcode TEXT NOT NULL DEFAULT '',
  failure TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS cards (
  member_id INTEGER PRIMARY KEY REFERENCES members (id),
  customer_id TEXT NOT NULL,
  card_id TEXT NOT NULL DEFAULT '',
  brand TEXT NOT NULL DEFAULT '',
  last_digits TEXT NOT NULL DEFAULT '',
  charge_failure TEXT NOT NULL DEFAULT ''
);
)sql");
    // A use is "pending" from payment until its machine's controller reports the cycle running,
    // then "settled"; one no controller confirms in time is "refunded" (refunds.h).
    addColumnIfMissing(db, "uses", "state", "TEXT NOT NULL DEFAULT 'settled'");
    // The refund returns each part to the balance it came from: a use of 4000 paid with 3000
    // credit and 1000 bonus gives back exactly those. Rows from before these columns get zeros,
    // but they also get the state "settled", so the refund sweep does not pick them up.
    addColumnIfMissing(db, "uses", "from_credit", "INTEGER NOT NULL DEFAULT 0");
    addColumnIfMissing(db, "uses", "from_bonus", "INTEGER NOT NULL DEFAULT 0");
    // Kept out of the table script because an older uses table has no state column until the calls
    // above have added it, and creating the index earlier would fail there. State comes before
    // starttime to suit the refund sweep, which asks for one state and a range of start times: the
    // pending uses lie together, ordered by time, and the settled ones need not be read.
    db.exec("CREATE INDEX IF NOT EXISTS uses_state ON uses (state, starttime)");
}

}  // namespace sim::backend
