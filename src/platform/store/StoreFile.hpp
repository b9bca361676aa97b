#pragma once

// Opening, checking, setting aside and copying the database file behind SavedPrefs.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/store/SavedPrefs.hpp"
#include "platform/store/Sqlite.hpp"

namespace fw::store_detail {

// Statements are prepared once per connection: a write then costs only its commit.
struct Connection {
    std::filesystem::path file;  // empty in memory
    Db db;
    Stmt upsert;
    Stmt begin;
    Stmt commit;
    Stmt rollback;
    Stmt savepoint;
    Stmt release;
    Stmt rollbackTo;
};

constexpr int kIntKind = 0;
constexpr int kFloatKind = 1;

std::filesystem::path backupPathFor(const std::filesystem::path& file);

std::unique_ptr<Connection> openMemory();

struct OpenedFile {
    std::unique_ptr<Connection> conn;
    Values values;
};

// Opens file (creating it when missing) and loads every value. Throws DamagedFile when the
// file must be set aside; nothing has been written to it then. An empty file counts as
// damaged when emptyIsDamage, since a store that once held data never shrinks to nothing.
OpenedFile openFile(const std::filesystem::path& file, bool emptyIsDamage);

// Renames a damaged database and its companion files to <file>.damaged-<local time>.
std::filesystem::path setAside(const std::filesystem::path& file, const std::string& reason);

// Checks backup and copies it to file, which must not exist. Throws DamagedFile when the
// backup is bad, leaving no file behind.
void restoreBackup(const std::filesystem::path& backup, const std::filesystem::path& file);

// Copies the open store to its backup file with SQLite's online backup, which is one
// transaction on the backup: a crash midway leaves the previous backup.
void writeBackup(const Connection& conn, const std::filesystem::path& backup);

}  // namespace fw::store_detail
