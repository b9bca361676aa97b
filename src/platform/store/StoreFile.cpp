// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/store/StoreFile.hpp"

#include "platform/core/FileRead.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>

namespace fw::store_detail {

namespace fs = std::filesystem;

namespace {

// The file format (docs/saves.md, "File format"): an SQLite database whose header carries
// kApplicationId and, as user_version, the version of its layout. Each step brings a store of
// the version before it to its own; a store is taken through every step it lacks in one
// transaction at its first start by a game that knows them. A later change of layout is a new
// step at the end, never an edit of one that shipped.
struct LayoutStep {
    int version;
    const char* sql;
};
constexpr LayoutStep kLayoutSteps[] = {
    // prefs_check repeats every column: a start compares it with the table (checkIndexes)
    // until step 4, so a changed byte in any saved value shows up, not only damage to the page
    // structure.
    {1,
     "CREATE TABLE prefs("
     "  key TEXT PRIMARY KEY NOT NULL,"
     "  kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"
     "  ivalue INTEGER,"
     "  fvalue REAL);"
     "CREATE INDEX prefs_check ON prefs(key, kind, ivalue, fvalue);"},
    {2,
     "CREATE TABLE ghosts("
     "  mode TEXT NOT NULL,"
     "  level INTEGER NOT NULL,"
     "  vehicle INTEGER NOT NULL,"
     "  time REAL NOT NULL,"
     "  frames BLOB NOT NULL,"
     "  PRIMARY KEY (mode, level));"},
    // Which store this is and how many commits it has seen; every commit updates the row, so
    // each transaction in a write-ahead log carries the identity of the store it was written
    // for.
    {3, "CREATE TABLE stamp(id BLOB NOT NULL, commits INTEGER NOT NULL);"},
    // The stamp keeps a digest of the entries, brought up to date by every commit, so a start
    // reads the entries once and compares them with it, not with a second copy of each: prefs
    // becomes a single tree ordered by key and prefs_check goes. The stamp's table stays where
    // it is, so its root page still carries the identity in every transaction of the log.
    {4,
     "CREATE TABLE prefs_by_key("
     "  key TEXT PRIMARY KEY NOT NULL,"
     "  kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"
     "  ivalue INTEGER,"
     "  fvalue REAL) WITHOUT ROWID;"
     "INSERT INTO prefs_by_key SELECT key, kind, ivalue, fvalue FROM prefs;"
     "DROP TABLE prefs;"
     "ALTER TABLE prefs_by_key RENAME TO prefs;"
     "ALTER TABLE stamp ADD COLUMN digest BLOB;"},
};
constexpr int kLayoutVersion = 4;
// The first layout whose stamp keeps the entries' digest.
constexpr int kDigestLayout = 4;
// Stores made before the format had a version kept a random identity in application_id and
// their commit count in user_version; the version then follows from their tables.
constexpr int kLastUnversionedLayout = 2;
constexpr std::size_t kIdBytes = 16;

// A second game may be busy recovering a large store; that takes seconds, not minutes.
constexpr auto kOpenLockWait = std::chrono::seconds(60);

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// SQLite's companion files travel with their database. The journals come first: a WAL left
// behind without its database would be replayed into the next new database of that name.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm", ""};

void removeWithCompanions(const fs::path& file) {
    std::error_code ignored;
    for (const char* suffix : kCompanions) fs::remove(withSuffix(file, suffix), ignored);
}

std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A rename or a new file is durable only once its folder is synced.
void syncPath(const fs::path& path, bool folder) {
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        throw StoreError("Cannot sync " + describe(path) + ": " + std::strerror(err),
                         err == ENOSPC ? StoreError::Cause::DiskFull : StoreError::Cause::Other);
    }
    ::close(fd);
}

void renameDurably(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        throw StoreError("Cannot rename " + describe(from) + " to " + describe(to) + ": " +
                         ec.message());
    }
}

// Damage codes mean the file itself is bad. While a file is only being checked, a plain
// SQL error means so too (our statements are fixed, so it is the file that SQLite refused:
// "unsupported file format", a schema it cannot parse). Anything else (locked, unreadable,
// disk full) is not the file's fault and must not get it set aside.
[[noreturn]] void failRead(sqlite3* db, int rc, const fs::path& file) {
    if (isDamageCode(rc) || (rc & 0xff) == SQLITE_ERROR) throw DamagedFile{sqlite3_errmsg(db)};
    fail(db, rc, "Cannot open the save file " + describe(file));
}

Stmt prepareRead(sqlite3* db, const char* sql, const fs::path& file) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) failRead(db, rc, file);
    return stmt;
}

bool nextRow(sqlite3_stmt* stmt, const fs::path& file) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    failRead(sqlite3_db_handle(stmt), rc, file);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

sqlite3_int64 readNumber(sqlite3* db, const char* sql, const fs::path& file) {
    Stmt query = prepareRead(db, sql, file);
    if (!nextRow(query.get(), file)) return 0;
    return sqlite3_column_int64(query.get(), 0);
}

sqlite3_int64 sizeOf(sqlite3* db, const fs::path& file) {
    return readNumber(db, "PRAGMA page_count", file) * readNumber(db, "PRAGMA page_size", file);
}

// SQLite's own checks: `sql` is "PRAGMA quick_check" (every page of the file, its structure and
// each row's NOT NULL and CHECK constraints) or the full check of one table.
void checkIntegrity(sqlite3* db, const fs::path& file, const char* sql) {
    Stmt check = prepareRead(db, sql, file);
    std::string first;
    int problems = 0;
    while (nextRow(check.get(), file)) {
        const std::string line = columnText(check.get(), 0);
        if (line == "ok") continue;
        if (problems++ == 0) first = line;
    }
    if (problems == 1) throw DamagedFile{"integrity check: " + first};
    if (problems > 1) {
        throw DamagedFile{"integrity check: " + first + " (and " + std::to_string(problems - 1) +
                          " more)"};
    }
}

// Schema text as SQLite keeps it, with runs of blanks made one, so that layout is compared,
// not spacing.
std::string squeezeBlanks(const std::string& sql) {
    std::string out;
    bool blank = false;
    for (const char c : sql) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::vector<std::string> schemaOf(sqlite3* db, const fs::path& file) {
    Stmt query = prepareRead(db,
                             // A trigger changes how writes go, not what a row holds (each row is
                             // checked on its own when loaded), so it is no part of the layout.
                             "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_master"
                             " WHERE type <> 'trigger' ORDER BY name",
                             file);
    std::vector<std::string> objects;
    while (nextRow(query.get(), file)) {
        objects.push_back(columnText(query.get(), 0) + " " + columnText(query.get(), 1) + " on " +
                          columnText(query.get(), 2) + ": " +
                          squeezeBlanks(columnText(query.get(), 3)));
    }
    return objects;
}

void applySteps(sqlite3* db, const fs::path& file, int from, int to) {
    for (const LayoutStep& step : kLayoutSteps)
        if (step.version > from && step.version <= to) exec(db, step.sql, file);
}

// What each version's layout looks like once SQLite has stored it, from 0 (no tables).
const std::vector<std::vector<std::string>>& layouts() {
    static const std::vector<std::vector<std::string>> all = [] {
        std::vector<std::vector<std::string>> out;
        for (int version = 0; version <= kLayoutVersion; ++version) {
            Db db = openConnection({});
            applySteps(db.get(), {}, 0, version);
            out.push_back(schemaOf(db.get(), {}));
        }
        return out;
    }();
    return all;
}

// Which version's layout the file holds: 0 for a new file with no table yet. A database with
// other contents, or a table that does not hold the keys, kinds and checks the game relies
// on, is not ours to read or write into.
int layoutOf(sqlite3* db, const fs::path& file) {
    const std::vector<std::string> found = schemaOf(db, file);
    for (int version = 0; version <= kLayoutVersion; ++version)
        if (found == layouts()[static_cast<std::size_t>(version)]) return version;
    bool table = false;
    for (const std::string& object : found) table = table || object.starts_with("table prefs ");
    if (!table) throw DamagedFile{"it is a database without saved progress"};
    const std::vector<std::string>& current = layouts().back();
    for (const std::string& object : found) {
        if (std::find(current.begin(), current.end(), object) == current.end()) {
            throw DamagedFile{"its table of saved values has an unknown layout (" + object + ")"};
        }
    }
    throw DamagedFile{"its table of saved values lacks part of its layout"};
}

std::optional<int> readInt(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(stmt, column);
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> readFloat(sqlite3_stmt* stmt, int column) {
    // A REAL column may hand back a whole number as INTEGER storage.
    const int type = sqlite3_column_type(stmt, column);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
    const double value = sqlite3_column_double(stmt, column);
    // Converting a finite double beyond float's range is undefined behaviour. Infinities are
    // values setFloat saves.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return std::nullopt;
    return static_cast<float>(value);
}

// One entry as the game writes it: a text key, kind 0 with an int and no float, or kind 1
// with a float and no int, from the columns key, kind, ivalue, fvalue and rowid. The layout's
// own checks can be defeated by a damaged or edited file, so every row is checked again. The
// key is SQLite's until the next step.
struct Entry {
    std::string_view key;
    Value value;
    sqlite3_int64 rowid = 0;
};

Entry readEntry(sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
        throw DamagedFile{"an entry has a key that is not text"};
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    Entry e;
    e.key = std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    std::optional<Value> value;
    const std::optional<int> kind = readInt(row, 1);
    if (kind == kIntKind && sqlite3_column_type(row, 3) == SQLITE_NULL) {
        if (auto number = readInt(row, 2)) value = Value{false, *number, 0.0f};
    } else if (kind == kFloatKind && sqlite3_column_type(row, 2) == SQLITE_NULL) {
        if (auto number = readFloat(row, 3)) value = Value{true, 0, *number};
    }
    if (!value) {
        throw DamagedFile{"the entry '" + std::string(e.key) + "' is not a valid saved value"};
    }
    e.value = *value;
    e.rowid = sqlite3_column_int64(row, 4);
    return e;
}

// Each index of `prefs`, read on its own, must hold exactly the entries of the table: a changed
// byte in a saved key or value, in the table or in an index, makes them differ. prefs_check
// repeats every column for this; the primary key's index holds the keys, in order, once each.
void checkIndexes(sqlite3* db, const fs::path& file, const EntryDigest& entries,
                  const EntryDigest& keys) {
    EntryDigest inIndex;
    Stmt all = prepareRead(
        db, "SELECT key, kind, ivalue, fvalue, rowid FROM prefs INDEXED BY prefs_check", file);
    while (nextRow(all.get(), file)) {
        const Entry e = readEntry(all.get());
        inIndex.add(e.key, &e.value, e.rowid);
    }
    if (!(inIndex == entries)) throw DamagedFile{"its saved values differ from their index"};

    EntryDigest inKeys;
    Stmt unique =
        prepareRead(db, "SELECT key, rowid FROM prefs INDEXED BY sqlite_autoindex_prefs_1", file);
    std::string previous;
    bool first = true;
    sqlite3_stmt* row = unique.get();
    while (nextRow(row, file)) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 0));
        const std::string_view key(text ? text : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        inKeys.add(key, nullptr, sqlite3_column_int64(row, 1));
        if (!first && key <= previous) throw DamagedFile{"a saved key is there twice"};
        previous.assign(key);
        first = false;
    }
    if (!(inKeys == keys)) throw DamagedFile{"its saved keys differ from their index"};
}

// The digest the stamp of a store of kDigestLayout or later keeps.
EntryDigest keptDigest(sqlite3* db, const fs::path& file) {
    Stmt query = prepareRead(db, "SELECT digest FROM stamp", file);
    std::optional<EntryDigest> kept;
    int rows = 0;
    while (nextRow(query.get(), file)) {
        ++rows;
        if (sqlite3_column_type(query.get(), 0) != SQLITE_BLOB) continue;
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(query.get(), 0));
        kept = EntryDigest::fromBytes(std::string_view(
            bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(query.get(), 0))));
    }
    if (rows != 1) throw DamagedFile{"it has " + std::to_string(rows) + " stamps instead of one"};
    if (!kept) throw DamagedFile{"its stamp is not as the game writes it"};
    return *kept;
}

struct Loaded {
    Values values;
    EntryDigest digest;  // as the stamp keeps it
};

// Every entry, checked against the digest in the stamp or, in a layout from before it was
// kept, against both indexes.
Loaded loadValues(sqlite3* db, const fs::path& file, sqlite3_int64 sizeBytes, int layout) {
    const bool kept = layout >= kDigestLayout;
    // The entries and the digest (or the indexes) are read in one snapshot: another game
    // process may commit between two statements.
    exec(db, "BEGIN", file);
    struct EndRead {
        sqlite3* db;
        ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } endRead{db};
    Stmt select =
        prepareRead(db,
                    kept ? "SELECT key, kind, ivalue, fvalue, 0 FROM prefs"
                         : "SELECT key, kind, ivalue, fvalue, rowid FROM prefs NOT INDEXED",
                    file);
    Loaded loaded;
    EntryDigest entries;
    EntryDigest keys;
    std::vector<std::pair<std::string, Value>> read;
    // An entry takes at least 32 bytes of the file in a single tree and 64 with the indexes,
    // so this never reserves too little by much.
    read.reserve(static_cast<size_t>(sizeBytes / (kept ? 32 : 64)));
    while (nextRow(select.get(), file)) {
        const Entry e = readEntry(select.get());
        loaded.digest.add(e.key, &e.value);
        if (!kept) {
            entries.add(e.key, &e.value, e.rowid);
            keys.add(e.key, nullptr, e.rowid);
        }
        read.emplace_back(std::string(e.key), e.value);
    }
    // Filled in the order of its buckets, the table walks its bucket array once from end to
    // end; in the file's order nearly every entry missed the cache twice, which cost more
    // than reading the file.
    Values& values = loaded.values;
    values.reserve(read.size());
    const std::size_t buckets = values.bucket_count();
    std::vector<std::uint32_t> start(buckets + 1, 0);
    std::vector<std::uint32_t> bucketOf(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        bucketOf[i] = static_cast<std::uint32_t>(values.bucket(read[i].first));
        ++start[bucketOf[i] + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
    std::vector<std::uint32_t> order(read.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        order[start[bucketOf[i]]++] = static_cast<std::uint32_t>(i);
    for (const std::uint32_t i : order)
        values.insert_or_assign(std::move(read[i].first), read[i].second);
    if (!kept) {
        checkIndexes(db, file, entries, keys);
    } else if (!(keptDigest(db, file) == loaded.digest)) {
        throw DamagedFile{"its saved values differ from their digest"};
    }
    return loaded;
}

// A ghost row is the game's own record of a run, not progress: one that does not read as
// the game writes it is left out with a warning, and the rest of the store is used.
Ghosts loadGhosts(sqlite3* db, const fs::path& file, std::vector<std::string>& warnings) {
    // A few rows at most (one a level), so SQLite's full check of its key is cheap.
    checkIntegrity(db, file, "PRAGMA integrity_check(ghosts)");
    Stmt select = prepareRead(db, "SELECT mode, level, vehicle, time, frames FROM ghosts", file);
    Ghosts ghosts;
    sqlite3_stmt* row = select.get();
    while (nextRow(row, file)) {
        SavedGhost g;
        const bool textMode = sqlite3_column_type(row, 0) == SQLITE_TEXT;
        if (textMode) g.mode = columnText(row, 0);
        const std::optional<int> level = readInt(row, 1);
        const std::optional<int> vehicle = readInt(row, 2);
        const int timeType = sqlite3_column_type(row, 3);
        const bool blob = sqlite3_column_type(row, 4) == SQLITE_BLOB;
        const double time = sqlite3_column_double(row, 3);
        if (!textMode || !level || !vehicle || !blob ||
            (timeType != SQLITE_FLOAT && timeType != SQLITE_INTEGER) || !std::isfinite(time)) {
            warnings.push_back("A saved ghost run in " + describe(file) + " (" +
                               (textMode ? g.mode : std::string("?")) + " level " +
                               (level ? std::to_string(*level) : std::string("?")) +
                               ") is not a valid row and was left out.");
            continue;
        }
        g.level = *level;
        g.vehicle = *vehicle;
        g.time = time;
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 4));
        g.frames.assign(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(row, 4)));
        GhostKey key{g.mode, g.level};
        ghosts.insert_or_assign(std::move(key), std::move(g));
    }
    return ghosts;
}

struct Inspected {
    Values values;
    Ghosts ghosts;
    std::vector<std::string> warnings;
};

// The layout's version, checked against what the header says. A store written by a newer
// game is sound, only not ours to change: it is left as it is, and neither set aside nor read.
int checkedLayout(sqlite3* db, const fs::path& file) {
    const auto appId = static_cast<std::uint32_t>(readNumber(db, "PRAGMA application_id", file));
    if (appId != kApplicationId) {
        const int layout = layoutOf(db, file);
        if (layout > kLastUnversionedLayout) {
            throw DamagedFile{"its header does not name the format of its tables"};
        }
        return layout;
    }
    const sqlite3_int64 stored = readNumber(db, "PRAGMA user_version", file);
    if (stored > kLayoutVersion) {
        throw StoreError("The save file " + describe(file) +
                         " was written by a newer version of the game (file format " +
                         std::to_string(stored) + "; this one knows up to " +
                         std::to_string(kLayoutVersion) + "). It was left as it is.");
    }
    const int layout = layoutOf(db, file);
    if (layout != stored) {
        throw DamagedFile{"its tables are not those of file format " + std::to_string(stored)};
    }
    return layout;
}

Inspected inspect(sqlite3* db, const fs::path& file) {
    const sqlite3_int64 bytes = sizeOf(db, file);
    checkIntegrity(db, file, "PRAGMA quick_check");
    Inspected in;
    const int layout = checkedLayout(db, file);
    if (layout >= 1) in.values = loadValues(db, file, bytes, layout).values;
    if (layout >= 2) in.ghosts = loadGhosts(db, file, in.warnings);
    return in;
}

std::string bigEndianBytes(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A store of the current format keeps its stamp in its one row of `stamp`; one made before
// the format had versions kept it in the header (no identity when it had none).
Stamp readStamp(sqlite3* db, const fs::path& file) {
    Stamp stamp;
    const auto appId = static_cast<std::uint32_t>(readNumber(db, "PRAGMA application_id", file));
    if (appId != kApplicationId) {
        if (appId != 0) stamp.id = bigEndianBytes(appId);
        stamp.commits = static_cast<std::uint32_t>(readNumber(db, "PRAGMA user_version", file));
        return stamp;
    }
    Stmt query = prepareRead(db, "SELECT id, commits FROM stamp", file);
    int rows = 0;
    while (nextRow(query.get(), file)) {
        ++rows;
        const bool blob = sqlite3_column_type(query.get(), 0) == SQLITE_BLOB;
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(query.get(), 0));
        const int size = sqlite3_column_bytes(query.get(), 0);
        if (!blob || !bytes || size != static_cast<int>(kIdBytes) ||
            sqlite3_column_type(query.get(), 1) != SQLITE_INTEGER) {
            throw DamagedFile{"its stamp is not as the game writes it"};
        }
        stamp.id.assign(bytes, kIdBytes);
        stamp.commits = sqlite3_column_int64(query.get(), 1);
    }
    if (rows != 1) throw DamagedFile{"it has " + std::to_string(rows) + " stamps instead of one"};
    return stamp;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

std::uint32_t littleEndian32(const unsigned char* p) {
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) |
           std::uint32_t(p[0]);
}

// The running checksum SQLite keeps over its log, in the byte order the log's magic names.
struct LogChecksum {
    bool bigEndian;
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    void add(const unsigned char* data, size_t size) {
        for (size_t i = 0; i + 8 <= size; i += 8) {
            const std::uint32_t a = bigEndian ? bigEndian32(data + i) : littleEndian32(data + i);
            const std::uint32_t b =
                bigEndian ? bigEndian32(data + i + 4) : littleEndian32(data + i + 4);
            s0 += a + s1;
            s1 += b + s0;
        }
    }
};

// Where a committed transaction of a store's own log shows the store's identity: the page
// that holds it, and a test of that page's bytes.
struct IdentityPage {
    std::uint32_t pageNo = 0;  // 0: the store has no identity yet, so its log is trusted
    std::function<std::optional<std::string>(const unsigned char* page, std::size_t size)> check;
};

// The stamp's page and identity as the database file alone holds them (the log is not read:
// it is what is being checked). Every commit updates the stamp's one row, which sits in the
// table's root page, so every transaction of the store's own log writes that page.
IdentityPage stampPage(const fs::path& file) {
    IdentityPage where;
    std::string id;
    try {
        Db alone = openForReading(file, true);
        Stmt query = prepareRead(alone.get(),
                                 "SELECT s.id, m.rootpage FROM stamp s, sqlite_master m"
                                 " WHERE m.type = 'table' AND m.name = 'stamp'",
                                 file);
        if (!nextRow(query.get(), file)) return where;
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(query.get(), 0));
        if (!bytes || sqlite3_column_bytes(query.get(), 0) != static_cast<int>(kIdBytes))
            return where;
        id.assign(bytes, kIdBytes);
        where.pageNo = static_cast<std::uint32_t>(sqlite3_column_int64(query.get(), 1));
    } catch (const StoreError&) {
        return where;  // a file that cannot be read is judged by the integrity check, not here
    } catch (const DamagedFile&) {
        return where;
    }
    where.check = [id](const unsigned char* page, std::size_t size) -> std::optional<std::string> {
        // The identity is 16 random bytes: another database's page holds them by chance with
        // a probability of about 2^-119 per place.
        const std::string_view bytes(reinterpret_cast<const char*>(page), size);
        if (bytes.find(id) != std::string_view::npos) return std::nullopt;
        return "it was written for another database";
    };
    return where;
}

// Whether the write-ahead log beside file was written for another database; the reason if so.
// SQLite replays any log whose own checksums hold, whatever database it came from. Every
// commit this game makes writes the store's identity (Stamp), so each committed transaction
// in our own log carries it. A store without an identity yet (new, or made before identities
// were kept) cannot be told apart and its log is trusted, as before.
std::optional<std::string> foreignLog(const fs::path& file) {
    if (notAFile(file) || notAFile(withSuffix(file, "-wal"))) return std::nullopt;
    std::ifstream db(file, std::ios::binary);
    unsigned char header[100];
    if (!db.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    std::uint32_t pageSize = (std::uint32_t(header[16]) << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    // Not a size SQLite writes: the file is damaged, which its integrity check tells.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return std::nullopt;
    IdentityPage expect;
    if (const std::uint32_t id = bigEndian32(header + 68); id == kApplicationId) {
        expect = stampPage(file);
    } else if (id != 0) {
        // A store from before the file format had versions: its identity sat in the header.
        expect.pageNo = 1;
        expect.check = [id](const unsigned char* page, std::size_t) -> std::optional<std::string> {
            const std::uint32_t inPage = bigEndian32(page + 68);
            if (inPage == id) return std::nullopt;
            // This log took the store to the current format; what follows is stamped the new
            // way. Only a start whose log could not be folded in first gets here.
            if (inPage == kApplicationId) return std::string();
            return "it was written for another database";
        };
    }
    if (expect.pageNo == 0) return std::nullopt;

    std::ifstream log(withSuffix(file, "-wal"), std::ios::binary);
    unsigned char logHeader[32];
    if (!log.read(reinterpret_cast<char*>(logHeader), sizeof logHeader)) return std::nullopt;
    const std::uint32_t magic = bigEndian32(logHeader);
    // SQLite ignores a log whose header is not sound, so such a log cannot do harm.
    if (magic != 0x377f0682 && magic != 0x377f0683) return std::nullopt;
    LogChecksum sum{(magic & 1) != 0};
    sum.add(logHeader, 24);
    if (sum.s0 != bigEndian32(logHeader + 24) || sum.s1 != bigEndian32(logHeader + 28)) {
        return std::nullopt;
    }
    const std::uint32_t logPageSize = bigEndian32(logHeader + 8);
    if (logPageSize != pageSize) {
        return "its pages are " + std::to_string(logPageSize) + " bytes, the store's " +
               std::to_string(pageSize);
    }

    std::vector<unsigned char> frame(24 + pageSize);
    bool stampedSinceCommit = false;
    while (log.read(reinterpret_cast<char*>(frame.data()),
                    static_cast<std::streamsize>(frame.size()))) {
        const unsigned char* page = frame.data() + 24;
        // A frame belongs to the log only while its salt and the running checksum agree; SQLite
        // stops replaying at the first one that does not, and so does this.
        if (std::memcmp(frame.data() + 8, logHeader + 16, 8) != 0) break;
        LogChecksum next = sum;
        next.add(frame.data(), 8);
        next.add(page, pageSize);
        if (next.s0 != bigEndian32(frame.data() + 16) || next.s1 != bigEndian32(frame.data() + 20))
            break;
        sum = next;
        const std::uint32_t pageNo = bigEndian32(frame.data());
        if (pageNo == expect.pageNo) {
            if (auto why = expect.check(page, pageSize)) {
                if (why->empty()) return std::nullopt;
                return why;
            }
            stampedSinceCommit = true;
        }
        const bool commit = bigEndian32(frame.data() + 4) != 0;
        if (commit && !stampedSinceCommit) {
            return "a transaction in it does not carry the store's identity";
        }
        if (commit) stampedSinceCommit = false;
    }
    return std::nullopt;
}

// Moves the log and its index aside under one name; the store itself stays.
fs::path setAsideLog(const fs::path& file) {
    const std::string stem = ".foreign-" + localTimestamp();
    std::string suffix = stem;
    for (int n = 2; fs::exists(withSuffix(file, "-wal" + suffix)); ++n) {
        suffix = stem + "-" + std::to_string(n);
    }
    const fs::path aside = withSuffix(file, "-wal" + suffix);
    renameDurably(withSuffix(file, "-wal"), aside);
    std::error_code ec;
    if (fs::exists(withSuffix(file, "-shm"), ec)) {
        renameDurably(withSuffix(file, "-shm"), withSuffix(file, "-shm" + suffix));
    }
    syncPath(file.parent_path(), true);
    return aside;
}

void useWriteAheadLog(sqlite3* db, const fs::path& file) {
    Stmt pragma = prepare(db, "PRAGMA journal_mode=WAL", file);
    // Switching a new file needs it to itself, and SQLite will not wait for that (waiting could
    // deadlock), so a second game starting at the same moment retries here instead.
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    int rc = sqlite3_step(pragma.get());
    while ((rc & 0xff) == SQLITE_BUSY && std::chrono::steady_clock::now() < giveUp) {
        sqlite3_reset(pragma.get());
        sqlite3_sleep(5);
        rc = sqlite3_step(pragma.get());
    }
    if (rc != SQLITE_ROW) fail(db, rc, "Cannot use the save file " + describe(file));
    // SQLite answers with the mode in force; a file system without shared memory keeps the old.
    const std::string mode = columnText(pragma.get(), 0);
    if (mode != "wal") {
        throw StoreError("The save file " + describe(file) +
                         " cannot use a write-ahead log here (journal mode stays '" + mode + "')");
    }
}

// Folds the log into the file and empties it. Returns false when a reader of another process
// kept part of it in use.
bool checkpointFully(sqlite3* db, const fs::path& file) {
    Stmt pragma = prepare(db, "PRAGMA wal_checkpoint(TRUNCATE)", file);
    const int rc = sqlite3_step(pragma.get());
    if (rc != SQLITE_ROW) fail(db, rc, "Cannot use the save file " + describe(file));
    return sqlite3_column_int(pragma.get(), 0) == 0;
}

std::string newStoreId() {
    std::random_device random;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    std::string id(kIdBytes, '\0');
    for (char& c : id) c = static_cast<char>(byte(random));
    return id;
}

void writeHeader(sqlite3* db, const fs::path& file) {
    const std::string sql = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                            ";PRAGMA user_version=" + std::to_string(kLayoutVersion);
    exec(db, sql.c_str(), file);
}

// Gives a store of the current layout its stamp, holding the digest of its entries, and the
// header its format; inside the caller's transaction.
Stamp writeStamp(sqlite3* db, const fs::path& file, std::int64_t commits,
                 const EntryDigest& digest) {
    Stamp stamp{newStoreId(), commits};
    Stmt insert = prepare(db, "INSERT INTO stamp(id, commits, digest) VALUES (?1, ?2, ?3)", file);
    sqlite3_bind_blob(insert.get(), 1, stamp.id.data(), static_cast<int>(stamp.id.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int64(insert.get(), 2, stamp.commits);
    const std::string bytes = digest.bytes();
    sqlite3_bind_blob(insert.get(), 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    run(insert.get(), "Cannot use the save file " + describe(file));
    writeHeader(db, file);
    return stamp;
}

// Brings the stamp a store of an earlier layout already has to the current one in the
// caller's transaction: the identity stays, so the log carries it on as before.
Stamp updateStamp(sqlite3* db, const fs::path& file, const Stamp& before,
                  const EntryDigest& digest) {
    Stmt update = prepare(db, "UPDATE stamp SET commits = ?1, digest = ?2", file);
    const Stamp stamp{before.id, before.commits + 1};
    sqlite3_bind_int64(update.get(), 1, stamp.commits);
    const std::string bytes = digest.bytes();
    sqlite3_bind_blob(update.get(), 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    run(update.get(), "Cannot use the save file " + describe(file));
    writeHeader(db, file);
    return stamp;
}

// Takes a new file, or a store of an earlier layout, to the current layout in one commit,
// which counts like any other, so that the backup is made again. The log is folded in first so
// that it does not hold transactions stamped both ways (should another game's reader keep part
// of it, foreignLog accepts the change of format).
Stamp prepareStore(sqlite3* db, const fs::path& file, int layout, const EntryDigest& digest) {
    const Stamp before = readStamp(db, file);
    if (layout == kLayoutVersion) return before;
    checkpointFully(db, file);
    exec(db, "BEGIN IMMEDIATE", file);
    Stamp stamp;
    try {
        applySteps(db, file, layout, kLayoutVersion);
        // A store with a stamp table keeps its identity; an older one gets its first.
        stamp = layout >= 3 ? updateStamp(db, file, before, digest)
                            : writeStamp(db, file, before.commits + 1, digest);
        exec(db, "COMMIT", file);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Puts the stamp in the file itself, where the check of a log looks for it.
    checkpointFully(db, file);
    return stamp;
}

std::unique_ptr<Connection> makeConnection(Db db, const fs::path& file) {
    auto conn = std::make_unique<Connection>();
    sqlite3* handle = db.get();
    conn->file = file;
    conn->db = std::move(db);
    conn->upsert = prepare(
        handle, "INSERT OR REPLACE INTO prefs(key, kind, ivalue, fvalue) VALUES (?1, ?2, ?3, ?4)",
        file);
    conn->ghostUpsert = prepare(handle,
                                "INSERT OR REPLACE INTO ghosts(mode, level, vehicle, time, frames)"
                                " VALUES (?1, ?2, ?3, ?4, ?5)",
                                file);
    // IMMEDIATE takes the write lock up front, so a second game process makes this one wait
    // (busy timeout) at the start rather than fail midway.
    conn->begin = prepare(handle, "BEGIN IMMEDIATE", file);
    conn->commit = prepare(handle, "COMMIT", file);
    conn->rollback = prepare(handle, "ROLLBACK", file);
    conn->savepoint = prepare(handle, "SAVEPOINT nested", file);
    conn->release = prepare(handle, "RELEASE nested", file);
    conn->rollbackTo = prepare(handle, "ROLLBACK TO nested", file);
    conn->countCommit =
        prepare(handle, "UPDATE stamp SET commits = commits + 1, digest = ?1", file);
    conn->keptDigest = prepare(handle, "SELECT digest FROM stamp", file);
    conn->lookup =
        prepare(handle, "SELECT key, kind, ivalue, fvalue, 0 FROM prefs WHERE key = ?1", file);
    return conn;
}

void copyDatabase(sqlite3* from, const fs::path& fromFile, sqlite3* to, const fs::path& toFile) {
    const std::string what = "Cannot copy " + describe(fromFile) + " to " + describe(toFile);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) fail(to, sqlite3_errcode(to), what);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped == SQLITE_DONE && finished == SQLITE_OK) return;
    const int rc = stepped == SQLITE_DONE ? finished : stepped;
    if (isDamageCode(rc)) throw DamagedFile{sqlite3_errstr(rc)};
    fail(to, rc, what);
}

// A private copy of file and its log, for reading a store in a folder where SQLite cannot
// make the index it needs to read the log. Removed with its folder.
class ReadingCopy {
  public:
    explicit ReadingCopy(const fs::path& file) {
        std::string pattern = (fs::temp_directory_path() / "fieldwork-read-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw StoreError("Cannot read " + describe(file) +
                             ": no temporary folder for a copy: " + std::strerror(errno));
        }
        dir_ = pattern;
        copy_ = dir_ / file.filename();
        std::error_code ec;
        fs::copy_file(file, copy_, ec);
        if (!ec && fs::exists(withSuffix(file, "-wal"))) {
            fs::copy_file(withSuffix(file, "-wal"), withSuffix(copy_, "-wal"), ec);
        }
        if (ec) {
            throw StoreError("Cannot read " + describe(file) + ": copying it to " + describe(dir_) +
                             " failed: " + ec.message());
        }
    }
    ~ReadingCopy() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    ReadingCopy(const ReadingCopy&) = delete;
    ReadingCopy& operator=(const ReadingCopy&) = delete;
    const fs::path& file() const { return copy_; }

  private:
    fs::path dir_;
    fs::path copy_;
};

}  // namespace

bool anyCompanionExists(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : kCompanions) {
        if (fs::exists(withSuffix(file, suffix), ec)) return true;
    }
    return false;
}

fs::path backupPathFor(const fs::path& file) {
    return withSuffix(file, ".bak");
}

void requireFileOrNothing(const fs::path& file, const std::string& what) {
    if (const auto why = notAFile(file))
        throw StoreError(what + " " + describe(file) + " cannot be used: " + *why);
}

std::unique_ptr<Connection> openMemory() {
    Db db = openConnection({});
    applySteps(db.get(), {}, 0, kLayoutVersion);
    writeStamp(db.get(), {}, 0, EntryDigest{});
    return makeConnection(std::move(db), {});
}

void requireWritableFolder(const fs::path& dataDir) {
    if (::access(dataDir.c_str(), W_OK) == 0) return;
    const int err = errno;
    if (err == EACCES || err == EPERM || err == EROFS) {
        throw StoreError("Cannot write saves in " + describe(dataDir) + ": the folder is read-only",
                         StoreError::Cause::ReadOnly);
    }
}

OpenLock::OpenLock(const fs::path& dataDir) {
    const fs::path file = dataDir / "saves.db.lock";
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file that is not ours to write still locks.
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        const int err = errno;
        throw StoreError("Cannot write saves in " + describe(dataDir) + ": cannot create " +
                             describe(file) + ": " + std::strerror(err),
                         err == ENOSPC ? StoreError::Cause::DiskFull : StoreError::Cause::Other);
    }
    const auto giveUp = std::chrono::steady_clock::now() + kOpenLockWait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK || std::chrono::steady_clock::now() > giveUp) {
            ::close(fd_);
            if (err == EWOULDBLOCK) {
                throw StoreError("Cannot open the saves in " + describe(dataDir) +
                                     ": another game process has been opening them for more "
                                     "than a minute",
                                 StoreError::Cause::Busy);
            }
            throw StoreError("Cannot lock " + describe(file) + ": " + std::strerror(err));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

OpenLock::~OpenLock() {
    ::close(fd_);  // closing drops the lock
}

OpenedFile openFile(const fs::path& file, bool emptyIsDamage) {
    OpenedFile opened;
    std::error_code ec;
    if (emptyIsDamage && fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec) {
        throw DamagedFile{"the file is empty"};
    }
    if (const auto why = foreignLog(file)) {
        const fs::path aside = setAsideLog(file);
        opened.warnings.push_back("The write-ahead log beside the save file " + describe(file) +
                                  " does not belong to it (" + *why + "); it was moved to " +
                                  describe(aside) + " instead of being replayed.");
    }
    Db db = openConnection(file);
    // SQLite quietly falls back to read-only; better to say so now than at the first purchase.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        throw StoreError("The save file " + describe(file) + " is read-only",
                         StoreError::Cause::ReadOnly);
    }
    // Everything up to here only reads, so a damaged file is left as it was found.
    const sqlite3_int64 bytes = sizeOf(db.get(), file);
    checkIntegrity(db.get(), file, "PRAGMA quick_check");
    const int layout = checkedLayout(db.get(), file);
    Loaded loaded;
    if (layout >= 1) loaded = loadValues(db.get(), file, bytes, layout);
    opened.values = std::move(loaded.values);
    if (layout >= 2) opened.ghosts = loadGhosts(db.get(), file, opened.warnings);
    useWriteAheadLog(db.get(), file);
    exec(db.get(), "PRAGMA synchronous=FULL", file);
    opened.stamp = prepareStore(db.get(), file, layout, loaded.digest);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    opened.conn = makeConnection(std::move(db), file);
    return opened;
}

OpenedFile readFile(const fs::path& file) {
    OpenedFile opened;
    std::error_code ec;
    requireFileOrNothing(file, "The save file");
    if (!fs::is_regular_file(file, ec)) {
        throw StoreError("There is no save file " + describe(file));
    }
    const fs::path log = withSuffix(file, "-wal");
    bool useLog = fs::exists(log, ec) && fs::file_size(log, ec) > 0 && !ec;
    if (useLog) {
        if (const auto why = foreignLog(file)) {
            opened.warnings.push_back("The write-ahead log " + describe(log) +
                                      " does not belong to the save file (" + *why +
                                      "); it was not used.");
            useLog = false;
        }
    }
    auto read = [&](const fs::path& from, Db db) {
        try {
            Inspected in = inspect(db.get(), from);
            opened.values = std::move(in.values);
            opened.ghosts = std::move(in.ghosts);
            for (std::string& w : in.warnings) opened.warnings.push_back(std::move(w));
            opened.stamp = readStamp(db.get(), from);
        } catch (const DamagedFile& damage) {
            const fs::path backup = backupPathFor(file);
            std::string next = "restores the last good backup";
            if (const auto why = notAFile(backup))
                next = "starts with empty saved progress, since the backup " + describe(backup) +
                       " cannot be restored (" + *why + ")";
            else if (!fs::exists(backup, ec))
                next = "starts with empty saved progress, since there is no backup";
            throw StoreError("The save file " + describe(file) + " is damaged (" + damage.reason +
                                 "). It was left as it is; the next start of the game moves it "
                                 "aside and " +
                                 next + ".",
                             StoreError::Cause::Damaged);
        }
    };
    if (!useLog) {
        // Without a log the file alone is the store: read it without locks or an index file.
        read(file, openForReading(file, true));
    } else {
        // The log needs an index file beside it, which a read-only folder does not let SQLite
        // make; a private copy of both is read instead.
        const bool indexThere = fs::exists(withSuffix(file, "-shm"), ec);
        bool copyNeeded = !indexThere && ::access(file.parent_path().c_str(), W_OK) != 0;
        if (!copyNeeded) {
            try {
                read(file, openForReading(file, false));
            } catch (const StoreError& error) {
                if (error.cause() != StoreError::Cause::ReadOnly) throw;
                copyNeeded = true;
            }
        }
        if (copyNeeded) {
            ReadingCopy copy(file);
            read(copy.file(), openConnection(copy.file()));
        }
    }
    auto conn = std::make_unique<Connection>();
    conn->file = file;
    conn->readOnly = true;
    opened.conn = std::move(conn);
    return opened;
}

fs::path setAside(const fs::path& file, const std::string& reason) {
    const std::string stem = ".damaged-" + localTimestamp();
    fs::path aside = withSuffix(file, stem);
    for (int n = 2; anyCompanionExists(aside); ++n) {
        aside = withSuffix(file, stem + "-" + std::to_string(n));
    }
    for (const char* suffix : kCompanions) {
        const fs::path from = withSuffix(file, suffix);
        std::error_code ec;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, withSuffix(aside, suffix), ec);
        if (ec) {
            throw StoreError("The save file " + describe(file) + " is damaged (" + reason +
                             ") and could not be moved aside to " +
                             describe(withSuffix(aside, suffix)) + ": " + ec.message());
        }
    }
    syncPath(file.parent_path(), true);
    return aside;
}

void removeUnfinishedRestore(const fs::path& file) {
    removeWithCompanions(withSuffix(file, ".restoring"));
    removeWithCompanions(withSuffix(backupPathFor(file), ".writing"));
}

void restoreBackup(const fs::path& backup, const fs::path& file) {
    const fs::path copy = withSuffix(file, ".restoring");
    removeWithCompanions(copy);
    try {
        {
            Db source = openConnection(backup);
            inspect(source.get(), backup);
            Db target = openConnection(copy);
            copyDatabase(source.get(), backup, target.get(), copy);
        }
        syncPath(copy, false);
        try {
            Db check = openConnection(copy);
            inspect(check.get(), copy);
        } catch (const DamagedFile& bad) {
            throw StoreError("The copy " + describe(copy) + " of the backup " + describe(backup) +
                             " did not read back sound (" + bad.reason + ")");
        }
        // Only the database moves: reading it may have left an empty log, and a journal would
        // mean the copy was never committed.
        if (fs::exists(withSuffix(copy, "-journal"))) {
            throw StoreError("The copy " + describe(copy) + " of the backup " + describe(backup) +
                             " was left unfinished");
        }
        renameDurably(copy, file);
        removeWithCompanions(copy);
        syncPath(file.parent_path(), true);
    } catch (...) {
        removeWithCompanions(copy);
        throw;
    }
}

BackupInfo readBackupInfo(const fs::path& backup, const Stamp& current) {
    Db db = openConnection(backup);
    // Reading leaves an empty log beside the backup unless closing may fold it in.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    BackupInfo info;
    info.stamp = readStamp(db.get(), backup);
    // Counting reads the whole index, which a current backup does not need.
    if (current.id.empty() || info.stamp != current) {
        info.entries = readNumber(db.get(), "SELECT count(*) FROM prefs", backup);
    }
    return info;
}

// The backup is written beside itself and renamed over the old one, so a crash while it is
// made leaves the old backup (or none), never a half-made file that reads as damaged.
void writeBackup(const Connection& conn, const fs::path& backup) {
    const fs::path copy = withSuffix(backup, ".writing");
    removeWithCompanions(copy);
    try {
        {
            Db target = openConnection(copy);
            copyDatabase(conn.db.get(), conn.file, target.get(), copy);
            // The copy is known good, so closing may fold its WAL in and remove it.
            sqlite3_db_config(target.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        }
        syncPath(copy, false);
        if (fs::exists(withSuffix(copy, "-journal")) || fs::exists(withSuffix(copy, "-wal"))) {
            throw StoreError("The backup " + describe(copy) + " was left unfinished");
        }
        renameDurably(copy, backup);
        removeWithCompanions(copy);
        syncPath(backup.parent_path(), true);
    } catch (...) {
        removeWithCompanions(copy);
        throw;
    }
}

void beginDigest(Connection& conn, const std::string& what) {
    sqlite3_stmt* query = conn.keptDigest.get();
    ResetOnExit reset(query);
    const int rc = sqlite3_step(query);
    if (rc != SQLITE_ROW) fail(conn.db.get(), rc, what);
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(query, 0));
    const auto kept = EntryDigest::fromBytes(std::string_view(
        bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(query, 0))));
    if (!kept) throw StoreError(what + ": the store's stamp is not as the game writes it");
    conn.digest = *kept;
}

void digestWrite(Connection& conn, const std::string& key, const Value& value,
                 const std::string& what) {
    sqlite3_stmt* query = conn.lookup.get();
    ResetOnExit reset(query);
    sqlite3_bind_text64(query, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(query);
    if (rc == SQLITE_ROW) {
        try {
            const Entry old = readEntry(query);
            conn.digest.remove(old.key, old.value);
        } catch (const DamagedFile& damage) {
            throw StoreError(what + ": " + damage.reason);
        }
    } else if (rc != SQLITE_DONE) {
        fail(conn.db.get(), rc, what);
    }
    conn.digest.add(key, &value);
}

void stampCommit(Connection& conn, const std::string& what) {
    const std::string bytes = conn.digest.bytes();
    sqlite3_bind_blob(conn.countCommit.get(), 1, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_STATIC);
    run(conn.countCommit.get(), what);
    if (sqlite3_changes(conn.db.get()) != 1) {
        throw StoreError(what + ": the store's stamp is missing");
    }
}

void EntryDigest::fold(std::string_view key, const Value* value, std::int64_t rowid,
                       std::uint64_t sign) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    auto word = [&h](std::uint64_t w) {
        h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    };
    // Eight bytes at a time: this runs over every saved byte at every start.
    word(key.size());
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, key.data() + i, 8);
        word(w);
    }
    if (i < key.size()) {
        std::uint64_t w = 0;
        std::memcpy(&w, key.data() + i, key.size() - i);
        word(w);
    }
    if (value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value->floatValue, sizeof bits);
        word(value->isFloat ? 0x100000000ull | bits : static_cast<std::uint32_t>(value->intValue));
    }
    word(static_cast<std::uint64_t>(rowid));
    // Two order-free sums of differently mixed hashes: one entry changed into another cannot
    // keep both. Sums, so that an entry's share can be taken out again (sign is 1 or -1).
    sum_ += sign * h;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    mixed_ += sign * h;
    entries_ += sign;
}

std::string EntryDigest::bytes() const {
    std::string out;
    for (const std::uint64_t word : {sum_, mixed_, entries_})
        for (int shift = 0; shift < 64; shift += 8) out += static_cast<char>(word >> shift);
    return out;
}

std::optional<EntryDigest> EntryDigest::fromBytes(std::string_view bytes) {
    if (bytes.size() != kBytes) return std::nullopt;
    EntryDigest d;
    std::uint64_t* words[] = {&d.sum_, &d.mixed_, &d.entries_};
    for (std::size_t w = 0; w < 3; ++w)
        for (std::size_t b = 0; b < 8; ++b)
            *words[w] |= std::uint64_t(static_cast<unsigned char>(bytes[w * 8 + b])) << (8 * b);
    return d;
}

}  // namespace fw::store_detail
