// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace fw {

// The recorded best run of a level, kept in its own table beside the values (the game
// decides what the frames mean; the store keeps them as bytes).
struct SavedGhost {
    std::string mode;  // "farming" or "wheat"
    int level = 0;     // as in the level flags, 0 for the first
    int vehicle = 0;
    double time = 0.0;
    std::string frames;
    bool operator==(const SavedGhost&) const = default;
};

namespace store_detail {
struct Value {
    bool isFloat = false;
    int intValue = 0;
    float floatValue = 0.0f;
};
using Values = std::unordered_map<std::string, Value>;
// The ghost rows by (mode, level).
struct GhostKey {
    std::string mode;
    int level = 0;
    bool operator<(const GhostKey& o) const {
        return std::tie(mode, level) < std::tie(o.mode, o.level);
    }
    bool operator==(const GhostKey& o) const { return mode == o.mode && level == o.level; }
};
using Ghosts = std::map<GhostKey, SavedGhost>;
// Defined in StoreFile.hpp, so this header needs no sqlite3.h.
struct Connection;
struct Stamp;
}  // namespace store_detail

// Raised when the store cannot be opened or a value cannot be saved; the message names the file
// and says why. cause() sorts the why for callers that word their own notice to the player.
class StoreError : public std::runtime_error {
  public:
    enum class Cause {
        Other,
        DiskFull,  // no space left (or the file size limit reached)
        ReadOnly,  // the folder or the file cannot be written
        Busy,      // another game process held the store too long
        Damaged,   // the file is damaged (only from openReadOnly, which repairs nothing)
    };
    using std::runtime_error::runtime_error;
    StoreError(const std::string& what, Cause cause) : std::runtime_error(what), cause_(cause) {}
    Cause cause() const { return cause_; }

  private:
    Cause cause_ = Cause::Other;
};

// Durable key-value store of ints and floats under string keys (layout: docs/saves.md).
//
// Not thread-safe: use it from one thread (the game's main thread), which keeps reads free of
// locks. Separate objects may be open on the same folder, in one process or several; each keeps
// its own in-memory copy, so one object does not see values another writes after it opened.
class SavedPrefs {
  public:
    // The game uses instance(); separate objects exist for tests and tools.
    SavedPrefs();
    ~SavedPrefs();
    SavedPrefs(const SavedPrefs&) = delete;
    SavedPrefs& operator=(const SavedPrefs&) = delete;

    static SavedPrefs& instance();

    // Opens (creating if needed) dataDir/saves.db, closing any store open before. A damaged
    // file is moved aside and the last good backup restored, and so is a file missing beside
    // its backup; see takeWarnings().
    void open(const std::filesystem::path& dataDir);
    // Reads dataDir/saves.db without writing anything in dataDir: no recovery, no backup, no
    // new file. Works on a read-only folder. A damaged or missing file is a StoreError; warnings
    // (a write-ahead log that was not used) go to takeWarnings(). Writes then throw StoreError.
    void openReadOnly(const std::filesystem::path& dataDir);
    // An empty store with no file; also the state before open() and after close().
    void openInMemory();
    void close();

    // A write the system refuses throws StoreError (cause() says why: DiskFull, ReadOnly, ...)
    // and changes neither the file nor the value read back.
    int getInt(const std::string& key) const;  // 0 when missing or stored as float
    void setInt(const std::string& key, int value);
    float getFloat(const std::string& key) const;  // 0.0f when missing or stored as int
    // NaN is refused: SQLite would store it as NULL and it would not read back.
    void setFloat(const std::string& key, float value);

    // Every write made inside fn becomes one atomic, durable commit. If fn throws, none of its
    // writes stay and the exception propagates. Calls may nest; an inner one that throws undoes
    // only its own writes.
    void transaction(const std::function<void()>& fn);
    // Runs after every commit that reached the store's file (each write outside a transaction,
    // each outermost transaction), for a file that lives in a cache to be written through
    // (a browser's storage, which the web driver flushes here). One hook for the process;
    // an empty function removes it.
    static void setAfterCommit(std::function<void()> hook);

    struct Entry {
        std::string key;
        bool isFloat;
        int intValue;
        float floatValue;
    };
    std::vector<Entry> all() const;  // sorted by key

    // A level's ghost replaces the one it had. Written like a value: on its own it is one
    // commit, inside transaction() it is part of that commit. A non-finite time is refused.
    void setGhost(const SavedGhost& ghost);
    // Null when the level has none (or only a row that could not be read).
    const SavedGhost* ghost(const std::string& mode, int level) const;
    std::vector<SavedGhost> ghosts() const;  // sorted by mode, then level

    std::vector<std::string> takeWarnings();
    std::filesystem::path path() const;

  private:
    using Value = store_detail::Value;
    using Values = store_detail::Values;
    using Ghosts = store_detail::Ghosts;
    // What one open transaction() call has written so far.
    struct Layer {
        Values values;
        Ghosts ghosts;
    };

    const Value* find(const std::string& key) const;
    void write(const std::string& key, const Value& value);
    void writeGhost(const SavedGhost& ghost);
    void requireNoTransaction(const char* action) const;
    void refreshBackup(const store_detail::Stamp& stamp);
    void commit(const std::function<void()>& fn, const std::string& beginWhat,
                const std::string& commitWhat);

    std::unique_ptr<store_detail::Connection> conn_;
    Values values_;
    Ghosts ghosts_;
    // One layer of uncommitted writes per open transaction() call, innermost last.
    std::vector<Layer> pending_;
    // A write failed inside the current transaction; SQLite may already have undone the rest.
    bool transactionFailed_ = false;
    std::vector<std::string> warnings_;
};

// $XDG_DATA_HOME/fieldwork, else $HOME/.local/share/fieldwork. An empty or relative
// XDG_DATA_HOME counts as unset; throws StoreError when neither gives a folder.
std::filesystem::path defaultDataDir();

}  // namespace fw
