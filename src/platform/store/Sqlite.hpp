// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small RAII layer over the SQLite C API, private to the store.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/SavedPrefs.hpp"

namespace fw::store_detail {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets a kept statement however the step ended, so it never holds a read lock or a binding
// to a caller's string past the call.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

// The file itself is unusable (not a database, corrupt, foreign layout), as opposed to a
// problem of the surroundings (permissions, disk full, locked), which is a StoreError.
struct DamagedFile {
    std::string reason;
};

// Long enough for another game process to finish a commit (a few fsyncs), short enough that a
// stuck one is reported instead of hanging the game.
constexpr int kBusyTimeoutMs = 5000;

bool isDamageCode(int rc);

// What went wrong, in the player's words where the system told us why ("the disk is full"
// rather than SQLite's "disk I/O error"), and the matching cause.
struct Failure {
    std::string text;
    StoreError::Cause cause;
};
Failure explain(sqlite3* db, int rc);

// StoreError "<what>: <explanation>" for a failed call on db.
[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what);

// "'path'" in messages; the in-memory store has no path.
std::string describe(const std::filesystem::path& file);

// Opens read-write, creating the file if needed, with the settings every connection shares.
// Checkpoint-on-close starts disabled so that closing after a failed check never copies a
// WAL into a file that is about to be set aside.
Db openConnection(const std::filesystem::path& file);

// Opens only for reading and creates nothing. immutable: read the file alone, without locks
// and without its write-ahead log (for a file no game is using, in a folder we cannot write).
Db openForReading(const std::filesystem::path& file, bool immutable);

Stmt prepare(sqlite3* db, std::string_view sql, const std::filesystem::path& file);

// Runs SQL that returns no rows we need; throws StoreError naming the file on failure.
void exec(sqlite3* db, const char* sql, const std::filesystem::path& file);

// Steps a kept statement that returns no rows; on failure throws StoreError
// "<what>: <SQLite's message>".
void run(sqlite3_stmt* stmt, const std::string& what);

}  // namespace fw::store_detail
