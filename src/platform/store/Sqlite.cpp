// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/store/Sqlite.hpp"

#include <cerrno>

#include "platform/store/SavedPrefs.hpp"

namespace fw::store_detail {

namespace {

// file: URI for sqlite3_open_v2, with every byte that could end or change the path escaped.
std::string fileUri(const std::filesystem::path& file) {
    static const char* hex = "0123456789abcdef";
    std::string uri = "file:";
    // Unsigned, so that bytes above 0x7f give an index from 0 to 15 below; a signed char could
    // give a negative one.
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            // A space, 0x20, becomes %20, and a question mark, 0x3f, becomes %3f; left plain, it
            // would end the path and start the URI's parameters.
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

}  // namespace

bool isDamageCode(int rc) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Call it before any other use of db, since SQLite's error text and errno describe the latest
// failure on the connection.
Failure explain(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    // The system's errno is kept only for failures that came from a system call.
    const bool fromSystem = primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                            primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
    const int sys = fromSystem && db ? sqlite3_system_errno(db) : 0;
    // A full disk can also arrive as an I/O error, so errno counts too: SQLITE_IOERR with ENOSPC
    // becomes DiskFull, as does a used-up quota (EDQUOT).
    if (primary == SQLITE_FULL || sys == ENOSPC || sys == EDQUOT) {
        return {"the disk is full", StoreError::Cause::DiskFull};
    }
    if (sys == EFBIG) {
        return {"the file has reached the size limit this process may write",
                StoreError::Cause::DiskFull};
    }
    if (sys == EROFS) {
        return {"the disk is mounted read-only", StoreError::Cause::ReadOnly};
    }
    if (primary == SQLITE_READONLY || sys == EACCES || sys == EPERM) {
        return {"it is read-only (no permission to write)", StoreError::Cause::ReadOnly};
    }
    if (primary == SQLITE_BUSY) {
        return {"another game process kept it locked for more than " +
                    std::to_string(kBusyTimeoutMs / 1000) + " s",
                StoreError::Cause::Busy};
    }
    // Without a connection there is only SQLite's general text for the code.
    return {db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), StoreError::Cause::Other};
}

void fail(sqlite3* db, int rc, const std::string& what) {
    const Failure why = explain(db, rc);
    throw StoreError(what + ": " + why.text, why.cause);
}

std::string describe(const std::filesystem::path& file) {
    if (file.empty()) return "the in-memory store";
    // Appended piece by piece: GCC 12 at -O2 reports a false -Wrestrict for "'" + str + "'".
    std::string quoted = "'";
    quoted += file.string();
    quoted += '\'';
    return quoted;
}

// A connection is only ever used by the thread that opened it, so SQLite's lock around every
// call (several a row while a store loads) buys nothing.
constexpr int kOneThread = SQLITE_OPEN_NOMUTEX;

Db openConnection(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    const int rc = sqlite3_open_v2(
        name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOneThread, nullptr);
    // Owned before the check, because sqlite3_open_v2 usually hands back a handle even when it
    // fails. It must be closed then too, and fail() reads the reason from it.
    Db db(raw);
    if (rc != SQLITE_OK) fail(raw, rc, "Cannot open the save file " + describe(file));
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

Db openForReading(const std::filesystem::path& file, bool immutable) {
    sqlite3* raw = nullptr;
    // immutable can only be given as a URI parameter. Its question mark is added after the
    // escaping, so it is the only one that starts parameters.
    const std::string uri = fileUri(file) + (immutable ? "?immutable=1" : "");
    const int rc = sqlite3_open_v2(uri.c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | kOneThread, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) fail(raw, rc, "Cannot open the save file " + describe(file));
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

Stmt prepare(sqlite3* db, std::string_view sql, const std::filesystem::path& file) {
    sqlite3_stmt* raw = nullptr;
    // The length is passed along, so sql need not end in a null byte. PERSISTENT tells SQLite that
    // the statement will be kept and reused.
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) fail(db, rc, "Cannot use the save file " + describe(file));
    return stmt;
}

void exec(sqlite3* db, const char* sql, const std::filesystem::path& file) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // Freed unread, as fail() gets the message from db; sqlite3_free accepts the null left by a
    // success.
    sqlite3_free(err);
    if (rc != SQLITE_OK) fail(db, rc, "Cannot use the save file " + describe(file));
}

void run(sqlite3_stmt* stmt, const std::string& what) {
    ResetOnExit reset(stmt);
    const int rc = sqlite3_step(stmt);
    // A returned row counts as a failure too. fail() builds its message before the throw unwinds
    // this frame, so the statement is reset only after the error was read.
    if (rc != SQLITE_DONE) fail(sqlite3_db_handle(stmt), rc, what);
}

}  // namespace fw::store_detail
