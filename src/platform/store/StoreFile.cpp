#include "platform/store/StoreFile.hpp"

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <optional>
#include <system_error>

namespace fw::store_detail {

namespace fs = std::filesystem;

namespace {

// prefs_check repeats every column: integrity_check compares each index with its table, so a
// changed byte in any saved value shows up, not only damage to the page structure.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"
    "  ivalue INTEGER,"
    "  fvalue REAL);"
    "CREATE INDEX IF NOT EXISTS prefs_check ON prefs(key, kind, ivalue, fvalue);";

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// SQLite's companion files travel with their database. The journals come first: a WAL left
// behind without its database would be replayed into the next new database of that name.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm", ""};

bool anyCompanionExists(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : kCompanions) {
        if (fs::exists(withSuffix(file, suffix), ec)) return true;
    }
    return false;
}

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

// Damage codes mean the file itself is bad; anything else (locked, unreadable) is not the
// file's fault and must not get it set aside.
[[noreturn]] void failRead(sqlite3* db, int rc, const fs::path& file) {
    const std::string why = sqlite3_errmsg(db);
    if (isDamageCode(rc)) throw DamagedFile{why};
    throw StoreError("Cannot read the save file " + describe(file) + ": " + why);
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

void checkIntegrity(sqlite3* db, const fs::path& file) {
    Stmt check = prepareRead(db, "PRAGMA integrity_check", file);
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

// A new file has no table yet; a database with other contents is not ours to write into.
bool hasPrefsTable(sqlite3* db, const fs::path& file) {
    Stmt query = prepareRead(
        db, "SELECT count(*), total(type = 'table' AND name = 'prefs') FROM sqlite_master", file);
    if (!nextRow(query.get(), file)) return false;
    const bool found = sqlite3_column_double(query.get(), 1) > 0;
    if (!found && sqlite3_column_int(query.get(), 0) > 0) {
        throw DamagedFile{"it is a database without saved progress"};
    }
    return found;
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
    // Converting a finite double beyond float's range is undefined behaviour.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return std::nullopt;
    return static_cast<float>(value);
}

Values loadValues(sqlite3* db, const fs::path& file) {
    sqlite3_stmt* raw = nullptr;
    const int rc =
        sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, fvalue FROM prefs", -1, &raw, nullptr);
    Stmt select(raw);
    if (rc != SQLITE_OK && !isDamageCode(rc)) {
        // The table exists, so a query that cannot even be prepared means columns we do not know.
        throw DamagedFile{std::string("its table of saved values has an unknown layout (") +
                          sqlite3_errmsg(db) + ")"};
    }
    if (rc != SQLITE_OK) failRead(db, rc, file);

    Values values;
    while (nextRow(select.get(), file)) {
        const std::string key = columnText(select.get(), 0);
        const int kind = sqlite3_column_int(select.get(), 1);
        std::optional<Value> value;
        if (kind == kIntKind) {
            if (auto number = readInt(select.get(), 2)) value = Value{false, *number, 0.0f};
        } else if (kind == kFloatKind) {
            if (auto number = readFloat(select.get(), 3)) value = Value{true, 0, *number};
        }
        if (!value) throw DamagedFile{"the entry '" + key + "' is not a valid saved value"};
        values[key] = *value;
    }
    return values;
}

Values inspect(sqlite3* db, const fs::path& file) {
    checkIntegrity(db, file);
    return hasPrefsTable(db, file) ? loadValues(db, file) : Values{};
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
    if (rc != SQLITE_ROW) {
        throw StoreError("Cannot use the save file " + describe(file) + ": " + sqlite3_errmsg(db));
    }
    // SQLite answers with the mode in force; a file system without shared memory keeps the old.
    const std::string mode = columnText(pragma.get(), 0);
    if (mode != "wal") {
        throw StoreError("The save file " + describe(file) +
                         " cannot use a write-ahead log here (journal mode stays '" + mode + "')");
    }
}

std::unique_ptr<Connection> makeConnection(Db db, const fs::path& file) {
    auto conn = std::make_unique<Connection>();
    sqlite3* handle = db.get();
    conn->file = file;
    conn->db = std::move(db);
    conn->upsert = prepare(
        handle, "INSERT OR REPLACE INTO prefs(key, kind, ivalue, fvalue) VALUES (?1, ?2, ?3, ?4)",
        file);
    // IMMEDIATE takes the write lock up front, so a second game process makes this one wait
    // (busy timeout) at the start rather than fail midway.
    conn->begin = prepare(handle, "BEGIN IMMEDIATE", file);
    conn->commit = prepare(handle, "COMMIT", file);
    conn->rollback = prepare(handle, "ROLLBACK", file);
    conn->savepoint = prepare(handle, "SAVEPOINT nested", file);
    conn->release = prepare(handle, "RELEASE nested", file);
    conn->rollbackTo = prepare(handle, "ROLLBACK TO nested", file);
    return conn;
}

void copyDatabase(sqlite3* from, const fs::path& fromFile, sqlite3* to, const fs::path& toFile) {
    const std::string what = "Cannot copy " + describe(fromFile) + " to " + describe(toFile);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) throw StoreError(what + ": " + sqlite3_errmsg(to));
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped == SQLITE_DONE && finished == SQLITE_OK) return;
    const int rc = stepped == SQLITE_DONE ? finished : stepped;
    if (isDamageCode(rc)) throw DamagedFile{sqlite3_errstr(rc)};
    throw StoreError(what + ": " + sqlite3_errstr(rc));
}

}  // namespace

fs::path backupPathFor(const fs::path& file) {
    return withSuffix(file, ".bak");
}

std::unique_ptr<Connection> openMemory() {
    Db db = openConnection({});
    exec(db.get(), kSchema, {});
    return makeConnection(std::move(db), {});
}

OpenedFile openFile(const fs::path& file, bool emptyIsDamage) {
    std::error_code ec;
    if (emptyIsDamage && fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec) {
        throw DamagedFile{"the file is empty"};
    }
    Db db = openConnection(file);
    // SQLite quietly falls back to read-only; better to say so now than at the first purchase.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        throw StoreError("The save file " + describe(file) + " is read-only");
    }
    // Everything up to here only reads, so a damaged file is left as it was found.
    Values values = inspect(db.get(), file);
    useWriteAheadLog(db.get(), file);
    exec(db.get(), "PRAGMA synchronous=FULL", file);
    exec(db.get(), kSchema, file);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {makeConnection(std::move(db), file), std::move(values)};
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
    return aside;
}

void restoreBackup(const fs::path& backup, const fs::path& file) {
    Db source = openConnection(backup);
    inspect(source.get(), backup);
    Db target = openConnection(file);
    try {
        copyDatabase(source.get(), backup, target.get(), file);
    } catch (...) {
        target.reset();
        removeWithCompanions(file);
        throw;
    }
}

void writeBackup(const Connection& conn, const fs::path& backup) {
    Db target = openConnection(backup);
    copyDatabase(conn.db.get(), conn.file, target.get(), backup);
    // The copy is known good, so closing may fold its WAL in and remove it.
    sqlite3_db_config(target.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

}  // namespace fw::store_detail
