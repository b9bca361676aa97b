// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening, checking, setting aside and copying the database file behind SavedPrefs.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/SavedPrefs.hpp"
#include "platform/store/Sqlite.hpp"

namespace fw::store_detail {

// The entries of a store folded into sums that do not depend on their order: a table and an
// index, which keep the same rows in different orders, compare by reading each once, and a
// digest kept in the stamp takes one entry out and puts its new value in at every commit.
class EntryDigest {
  public:
    static constexpr std::size_t kBytes = 24;
    // value null: the key and the rowid alone, as an index of keys holds them.
    void add(std::string_view key, const Value* value, std::int64_t rowid = 0) {
        fold(key, value, rowid, 1);
    }
    void remove(std::string_view key, const Value& value) { fold(key, &value, 0, ~0ull); }
    // As the stamp keeps it; fromBytes gives nothing for bytes not of that size.
    std::string bytes() const;
    static std::optional<EntryDigest> fromBytes(std::string_view bytes);
    bool operator==(const EntryDigest&) const = default;

  private:
    void fold(std::string_view key, const Value* value, std::int64_t rowid, std::uint64_t sign);
    std::uint64_t sum_ = 0;
    std::uint64_t mixed_ = 0;
    std::uint64_t entries_ = 0;
};

// Statements are prepared once per connection: a write then costs only its commit.
struct Connection {
    std::filesystem::path file;  // empty in memory
    Db db;                       // null for a store opened only for reading
    Stmt upsert;
    Stmt ghostUpsert;
    Stmt begin;
    Stmt commit;
    Stmt rollback;
    Stmt savepoint;
    Stmt release;
    Stmt rollbackTo;
    Stmt countCommit;
    Stmt keptDigest;
    Stmt lookup;
    // The stamp's digest as the open transaction leaves it: read from the file when it
    // begins (another game process may have committed since) and brought up to date by each
    // write.
    EntryDigest digest;
    bool readOnly = false;
};

constexpr int kIntKind = 0;
constexpr int kFloatKind = 1;

// SQLite's application_id of every save file of the game ("FLDW"), so that tools can tell
// them; user_version holds the version of the file's layout (docs/saves.md, "File format").
constexpr std::uint32_t kApplicationId = 0x464C4457;

// Which store a file holds and how many commits it has seen, kept in the table `stamp`, whose
// one row every commit updates, so each transaction in a write-ahead log carries the identity
// of the store it was written for. A store from before the file format had versions kept it
// in the header until its first start by this game.
struct Stamp {
    std::string id;  // 16 random bytes; empty for a store made before stamps were kept
    std::int64_t commits = 0;
    bool operator==(const Stamp&) const = default;
};

std::filesystem::path backupPathFor(const std::filesystem::path& file);

// SQLite opens its files itself: something other than a file at a store's path (a folder, a
// FIFO, a device) is named here, before SQLite waits on it for ever or calls it a "disk I/O
// error". Nothing at the path is fine. Throws StoreError "<what> '<file>' cannot be used: ...".
void requireFileOrNothing(const std::filesystem::path& file, const std::string& what);

std::unique_ptr<Connection> openMemory();

// Held while a game process opens, checks, recovers and backs up the store, so that two
// processes starting together never recover the same damage twice or see each other's half
// done work. Writing later needs no such lock: SQLite's own locks cover that.
class OpenLock {
  public:
    explicit OpenLock(const std::filesystem::path& dataDir);
    ~OpenLock();
    OpenLock(const OpenLock&) = delete;
    OpenLock& operator=(const OpenLock&) = delete;

  private:
    int fd_ = -1;
};

// Throws StoreError "Cannot write saves in '<dir>': the folder is read-only" when it is.
void requireWritableFolder(const std::filesystem::path& dataDir);

struct OpenedFile {
    std::unique_ptr<Connection> conn;
    Values values;
    Ghosts ghosts;
    Stamp stamp;
    std::vector<std::string> warnings;
};

// Opens file (creating it when missing) and loads every value. Throws DamagedFile when the
// file must be set aside; nothing has been written to it then. An empty file counts as
// damaged when emptyIsDamage, since a store that once held data never shrinks to nothing.
// A write-ahead log that belongs to another database is moved aside, never replayed.
OpenedFile openFile(const std::filesystem::path& file, bool emptyIsDamage);

// Reads file without writing anything beside it. Throws StoreError (cause Damaged) for a
// damaged file, saying what the next start will do about it.
OpenedFile readFile(const std::filesystem::path& file);

// Renames a damaged database and its companion files to <file>.damaged-<local time>; the
// database itself may already be gone (its log is then moved alone).
std::filesystem::path setAside(const std::filesystem::path& file, const std::string& reason);

bool anyCompanionExists(const std::filesystem::path& file);

// Removes what a restore killed midway left behind.
void removeUnfinishedRestore(const std::filesystem::path& file);

// Checks backup and puts a copy of it in place of file, which must not exist: the copy is made
// under another name, synced, checked and only then renamed. Throws DamagedFile when the
// backup is bad, leaving no file behind.
void restoreBackup(const std::filesystem::path& backup, const std::filesystem::path& file);

struct BackupInfo {
    Stamp stamp;
    std::int64_t entries = 0;
};
// Reads a backup's stamp and, unless it equals current, the number of its entries. Throws
// DamagedFile when it is not a store.
BackupInfo readBackupInfo(const std::filesystem::path& backup, const Stamp& current);

// Copies the open store to its backup file with SQLite's online backup, which is one
// transaction on the backup: a crash midway leaves the previous backup.
void writeBackup(const Connection& conn, const std::filesystem::path& backup);

// Reads the stamp's digest into conn.digest; called when a write transaction begins.
void beginDigest(Connection& conn, const std::string& what);
// Takes the share of key's value in the file out of conn.digest and puts value's in; called
// before key is written, inside the transaction.
void digestWrite(Connection& conn, const std::string& key, const Value& value,
                 const std::string& what);
// Counts one more commit in the stamp and keeps conn.digest there; called inside every write
// transaction.
void stampCommit(Connection& conn, const std::string& what);

}  // namespace fw::store_detail
