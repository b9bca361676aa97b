#include "platform/store/Sqlite.hpp"

#include "platform/store/SavedPrefs.hpp"

namespace fw::store_detail {

bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string describe(const std::filesystem::path& file) {
    if (file.empty()) return "the in-memory store";
    // Appended piece by piece: GCC 12 at -O2 reports a false -Wrestrict for "'" + str + "'".
    std::string quoted = "'";
    quoted += file.string();
    quoted += '\'';
    return quoted;
}

Db openConnection(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    const int rc =
        sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        const std::string why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw StoreError("Cannot open the save file " + describe(file) + ": " + why);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

Stmt prepare(sqlite3* db, std::string_view sql, const std::filesystem::path& file) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) {
        throw StoreError("Cannot use the save file " + describe(file) + ": " + sqlite3_errmsg(db));
    }
    return stmt;
}

void exec(sqlite3* db, const char* sql, const std::filesystem::path& file) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string why = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw StoreError("Cannot use the save file " + describe(file) + ": " + why);
    }
}

void run(sqlite3_stmt* stmt, const std::string& what) {
    ResetOnExit reset(stmt);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        throw StoreError(what + ": " + sqlite3_errmsg(sqlite3_db_handle(stmt)));
    }
}

}  // namespace fw::store_detail
