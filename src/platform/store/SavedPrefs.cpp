#include "platform/store/SavedPrefs.hpp"

#include <cmath>
#include <map>
#include <system_error>
#include <utility>

#include "platform/store/StoreFile.hpp"

namespace fw {

namespace fs = std::filesystem;
using namespace store_detail;

namespace {

constexpr const char* kFileName = "saves.db";

void ensureFolder(const fs::path& dir) {
    if (dir.empty()) throw StoreError("Cannot open saved progress: no save folder was given");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        throw StoreError("Cannot create the save folder '" + dir.string() + "': " + ec.message());
    }
    if (!fs::is_directory(dir, ec)) {
        throw StoreError("Cannot use the save folder '" + dir.string() + "': it is not a folder");
    }
}

// Runs a kept statement while an exception is already on its way out; its failure must not
// replace the original one.
void runQuietly(sqlite3_stmt* stmt) {
    ResetOnExit reset(stmt);
    sqlite3_step(stmt);
}

}  // namespace

SavedPrefs::SavedPrefs() : conn_(openMemory()) {}

SavedPrefs::~SavedPrefs() = default;

SavedPrefs& SavedPrefs::instance() {
    static SavedPrefs prefs;
    return prefs;
}

void SavedPrefs::requireNoTransaction(const char* action) const {
    if (!pending_.empty()) {
        throw std::logic_error(std::string("SavedPrefs: cannot ") + action +
                               " inside a transaction");
    }
}

void SavedPrefs::open(const fs::path& dataDir) {
    requireNoTransaction("open a store");
    close();
    ensureFolder(dataDir);
    const fs::path file = dataDir / kFileName;
    const fs::path backup = backupPathFor(file);

    std::error_code ec;
    OpenedFile opened;
    try {
        opened = openFile(file, fs::exists(backup, ec));
    } catch (const DamagedFile& damage) {
        const fs::path aside = setAside(file, damage.reason);
        std::string note = "The saved progress in " + describe(file) + " was damaged (" +
                           damage.reason + ") and was moved to " + describe(aside) + "; ";
        if (!fs::exists(backup, ec)) {
            note += "there was no backup, so saved progress starts empty.";
        } else {
            try {
                restoreBackup(backup, file);
                note += "the last good backup " + describe(backup) + " was restored.";
            } catch (const StoreError& error) {
                warnings_.push_back(note + "restoring the backup " + describe(backup) +
                                    " failed: " + error.what());
                throw;
            } catch (const DamagedFile& bad) {
                const fs::path backupAside = setAside(backup, bad.reason);
                note += "the backup " + describe(backup) + " was damaged too (" + bad.reason +
                        ") and was moved to " + describe(backupAside) +
                        ", so saved progress starts empty.";
            }
        }
        warnings_.push_back(note);
        try {
            opened = openFile(file, false);
        } catch (const DamagedFile& again) {
            throw StoreError("The restored save file " + describe(file) +
                             " is unusable: " + again.reason);
        }
    }
    conn_ = std::move(opened.conn);
    values_ = std::move(opened.values);
    refreshBackup();
}

// The store is open and sound, so failing to back it up costs only a warning.
void SavedPrefs::refreshBackup() {
    const fs::path backup = backupPathFor(conn_->file);
    try {
        try {
            writeBackup(*conn_, backup);
        } catch (const DamagedFile& bad) {
            const fs::path aside = setAside(backup, bad.reason);
            warnings_.push_back("The backup " + describe(backup) + " was damaged (" + bad.reason +
                                ") and was moved to " + describe(aside) + ".");
            writeBackup(*conn_, backup);
        }
    } catch (const DamagedFile& bad) {
        warnings_.push_back("The backup " + describe(backup) + " could not be made: " + bad.reason);
    } catch (const StoreError& error) {
        warnings_.push_back(std::string("The backup could not be made: ") + error.what());
    }
}

void SavedPrefs::openInMemory() {
    close();
}

void SavedPrefs::close() {
    requireNoTransaction("close the store");
    auto fresh = openMemory();
    conn_ = std::move(fresh);
    values_.clear();
}

const SavedPrefs::Value* SavedPrefs::find(const std::string& key) const {
    for (auto layer = pending_.rbegin(); layer != pending_.rend(); ++layer) {
        const auto it = layer->find(key);
        if (it != layer->end()) return &it->second;
    }
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int SavedPrefs::getInt(const std::string& key) const {
    const Value* value = find(key);
    return value && !value->isFloat ? value->intValue : 0;
}

float SavedPrefs::getFloat(const std::string& key) const {
    const Value* value = find(key);
    return value && value->isFloat ? value->floatValue : 0.0f;
}

void SavedPrefs::setInt(const std::string& key, int value) {
    write(key, Value{false, value, 0.0f});
}

void SavedPrefs::setFloat(const std::string& key, float value) {
    if (std::isnan(value)) {
        throw StoreError("Cannot save '" + key + "' to " + describe(conn_->file) +
                         ": the value is not a number");
    }
    // A REAL column keeps -0.0 as integer 0, so it would read back as +0.0 after a restart;
    // adding +0.0 makes the copy in memory agree with the file from the start.
    write(key, Value{true, 0, value + 0.0f});
}

void SavedPrefs::write(const std::string& key, const Value& value) {
    const bool inTransaction = !pending_.empty();
    const std::string what = "Cannot save '" + key + "' to " + describe(conn_->file);
    if (inTransaction && transactionFailed_) {
        throw StoreError(what + ": an earlier write in this transaction failed");
    }
    sqlite3_stmt* upsert = conn_->upsert.get();
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert, 2, value.isFloat ? kFloatKind : kIntKind);
    if (value.isFloat) {
        sqlite3_bind_double(upsert, 4, value.floatValue);
    } else {
        sqlite3_bind_int(upsert, 3, value.intValue);
    }
    try {
        run(upsert, what);
    } catch (...) {
        // SQLite may have rolled back the whole transaction, so its other writes are gone too.
        transactionFailed_ = inTransaction;
        throw;
    }
    (inTransaction ? pending_.back() : values_)[key] = value;
}

void SavedPrefs::transaction(const std::function<void()>& fn) {
    Connection& conn = *conn_;
    const bool outermost = pending_.empty();
    const std::string where = describe(conn.file);
    pending_.emplace_back();
    try {
        run(outermost ? conn.begin.get() : conn.savepoint.get(),
            "Cannot start a transaction on " + where);
    } catch (...) {
        pending_.pop_back();
        throw;
    }

    try {
        fn();
        if (transactionFailed_) {
            throw StoreError("Cannot save the transaction to " + where +
                             ": one of its writes failed, so none of them were saved");
        }
        run(outermost ? conn.commit.get() : conn.release.get(),
            "Cannot save the transaction to " + where);
    } catch (...) {
        pending_.pop_back();
        // After some errors SQLite has already rolled everything back and left autocommit on.
        const bool stillOpen = sqlite3_get_autocommit(conn.db.get()) == 0;
        if (outermost) {
            transactionFailed_ = false;
            if (stillOpen) runQuietly(conn.rollback.get());
        } else if (stillOpen) {
            runQuietly(conn.rollbackTo.get());
            runQuietly(conn.release.get());
        }
        throw;
    }

    Values done = std::move(pending_.back());
    pending_.pop_back();
    Values& into = pending_.empty() ? values_ : pending_.back();
    for (auto& [key, value] : done) into.insert_or_assign(key, value);
}

std::vector<SavedPrefs::Entry> SavedPrefs::all() const {
    std::map<std::string, Value> merged(values_.begin(), values_.end());
    for (const Values& layer : pending_) {
        for (const auto& [key, value] : layer) merged.insert_or_assign(key, value);
    }
    std::vector<Entry> entries;
    entries.reserve(merged.size());
    for (const auto& [key, value] : merged) {
        entries.push_back({key, value.isFloat, value.isFloat ? 0 : value.intValue,
                           value.isFloat ? value.floatValue : 0.0f});
    }
    return entries;
}

std::vector<std::string> SavedPrefs::takeWarnings() {
    return std::exchange(warnings_, {});
}

fs::path SavedPrefs::path() const {
    return conn_->file;
}

}  // namespace fw
