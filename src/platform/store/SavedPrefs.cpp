// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/store/SavedPrefs.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/FileRead.hpp"
#include "platform/store/StoreFile.hpp"

namespace fw {

namespace fs = std::filesystem;
using namespace store_detail;

namespace {

constexpr const char* kFileName = "saves.db";

void ensureFolder(const fs::path& dir) {
    if (dir.empty()) throw StoreError("Cannot open saved progress: no save folder was given");
    std::error_code ec;
    // Reports no error for a folder that exists already, so opening the same store again passes.
    fs::create_directories(dir, ec);
    if (ec) {
        throw StoreError("Cannot create the save folder '" + dir.string() + "': " + ec.message());
    }
    // With ec given, is_directory answers false instead of throwing when the path cannot be
    // examined, so that case is refused here too.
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

// Starts with an in-memory connection, so the other methods can use conn_ before any open().
SavedPrefs::SavedPrefs() : conn_(openMemory()) {}

// Defined here, where StoreFile.hpp makes Connection a complete type, which unique_ptr needs in
// order to delete it.
SavedPrefs::~SavedPrefs() = default;

SavedPrefs& SavedPrefs::instance() {
    static SavedPrefs prefs;
    return prefs;
}

// pending_ holds a layer for as long as a commit() is running. Replacing conn_ then would destroy
// the connection that commit() still holds by reference. The error is a logic_error, so handlers
// for StoreError do not take it for a failed save.
void SavedPrefs::requireNoTransaction(const char* action) const {
    if (!pending_.empty()) {
        throw std::logic_error(std::string("SavedPrefs: cannot ") + action +
                               " inside a transaction");
    }
}

void SavedPrefs::open(const fs::path& dataDir) {
    requireNoTransaction("open a store");
    // The old store goes first, so an open() that throws further down leaves an empty in-memory
    // store, not the earlier one.
    close();
    ensureFolder(dataDir);
    requireWritableFolder(dataDir);
    const fs::path file = dataDir / kFileName;
    const fs::path backup = backupPathFor(file);
    requireFileOrNothing(file, "The save file");
    // Two games starting at once must not both recover: the second would find the first's
    // half-restored file, or none at all, and take it for the truth.
    OpenLock lock(dataDir);
    // Has to come after the lock and before the existence check below, which chooses between a
    // normal open and recovery.
    removeUnfinishedRestore(file);

    std::error_code ec;
    // A backup that is not a file (a folder of that name) is left alone and never restored.
    const std::optional<std::string> backupUnusable = notAFile(backup);
    // Taken once, before anything is moved, and used both to choose recovery and to word its
    // warning. An error from exists() counts as no backup.
    const bool hadBackup = !backupUnusable && fs::exists(backup, ec);
    // Puts the last good backup where the store was; note says what happened to the store.
    auto recover = [&](std::string note) {
        if (backupUnusable) {
            note += "the backup " + describe(backup) + " cannot be restored (" + *backupUnusable +
                    "), so saved progress starts empty.";
        } else if (!hadBackup) {
            note += "there was no backup, so saved progress starts empty.";
        } else {
            try {
                restoreBackup(backup, file);
                note += "the last good backup " + describe(backup) + " was restored.";
            } catch (const StoreError& error) {
                // Stored before the rethrow, so takeWarnings() can still tell what happened to the
                // store although open() fails.
                warnings_.push_back(note + "restoring the backup " + describe(backup) +
                                    " failed: " + error.what());
                throw;
            } catch (const DamagedFile& bad) {
                // A damaged backup costs the old values but not the open: it is moved aside and
                // the code goes on to openFile below.
                const fs::path backupAside = setAside(backup, bad.reason);
                note += "the backup " + describe(backup) + " was damaged too (" + bad.reason +
                        ") and was moved to " + describe(backupAside) +
                        ", so saved progress starts empty.";
            }
        }
        warnings_.push_back(note);
        try {
            return openFile(file, false);
        } catch (const DamagedFile& again) {
            // A second DamagedFile ends as a StoreError instead of starting recovery again, so one
            // open() recovers at most once.
            throw StoreError("The restored save file " + describe(file) +
                             " is unusable: " + again.reason);
        }
    };

    OpenedFile opened;
    if (!fs::exists(file, ec)) {
        // A log or journal without its database would be replayed into the next one made.
        std::string leftovers;
        if (anyCompanionExists(file)) {
            const fs::path aside = setAside(file, "its database is missing");
            leftovers = " (the log files it left were moved to " + describe(aside) + "-*)";
        }
        if (hadBackup) {
            // Saved progress does not vanish on its own; the backup holds what there was.
            opened = recover("The save file " + describe(file) + " was missing" + leftovers + "; ");
        } else {
            // With neither log files nor a backup this is a plain first start, which gets no
            // warning.
            if (!leftovers.empty()) {
                warnings_.push_back("The save file " + describe(file) + " was missing" + leftovers +
                                    "; there was no backup, so saved progress "
                                    "starts empty.");
            }
            opened = openFile(file, false);
        }
    } else {
        try {
            opened = openFile(file, hadBackup);
        } catch (const DamagedFile& damage) {
            // The damaged file must leave its path before recover() runs, because the restore puts
            // the backup at that same path.
            const fs::path aside = setAside(file, damage.reason);
            opened = recover("The saved progress in " + describe(file) + " was damaged (" +
                             damage.reason + ") and was moved to " + describe(aside) + "; ");
        }
    }
    for (std::string& warning : opened.warnings) warnings_.push_back(std::move(warning));
    // The connection and both maps are replaced together, after the loading that can throw, so
    // what is read from memory belongs to the file that conn_ writes.
    conn_ = std::move(opened.conn);
    values_ = std::move(opened.values);
    ghosts_ = std::move(opened.ghosts);
    // Needs conn_ and values_ in place, since it reads the file's path from one and the number of
    // values from the other. The OpenLock is still held here.
    refreshBackup(opened.stamp);
}

void SavedPrefs::openReadOnly(const fs::path& dataDir) {
    requireNoTransaction("open a store");
    close();
    if (dataDir.empty()) throw StoreError("Cannot read saved progress: no save folder was given");
    // Unlike open(), nothing here creates a folder, sets a file aside or calls refreshBackup.
    OpenedFile opened = readFile(dataDir / kFileName);
    for (std::string& warning : opened.warnings) warnings_.push_back(std::move(warning));
    conn_ = std::move(opened.conn);
    values_ = std::move(opened.values);
    ghosts_ = std::move(opened.ghosts);
}

// The store is open and sound, so failing to back it up costs only a warning. The backup is
// left alone when nothing was written since it was made (the copy costs as much as the
// store is large), and when it holds more than the store: entries are never removed, so a
// store with fewer has lost some, and the backup may be all that is left of them.
void SavedPrefs::refreshBackup(const Stamp& stamp) {
    const fs::path backup = backupPathFor(conn_->file);
    if (const auto why = notAFile(backup)) {
        warnings_.push_back("No backup of the saved progress is made while " + describe(backup) +
                            " cannot be one (" + *why + ").");
        return;
    }
    try {
        // The inner try handles a damaged backup by moving it aside and writing a new one. The
        // outer try turns a StoreError or DamagedFile that still gets out, also from that second
        // attempt, into a warning.
        try {
            std::error_code ec;
            if (fs::exists(backup, ec)) {
                const BackupInfo info = readBackupInfo(backup, stamp);
                // Two empty ids would compare equal without proving anything, so a store without
                // an id goes on to the count check and the copy.
                if (!stamp.id.empty() && info.stamp == stamp) return;
                // With 12 values in the store and 15 in the backup, the backup stays; with 15 in
                // both it is replaced. The cast keeps the comparison signed on both sides.
                if (info.entries > static_cast<std::int64_t>(values_.size())) {
                    warnings_.push_back(
                        "The backup " + describe(backup) + " holds more saved values (" +
                        std::to_string(info.entries) + ") than the save file " +
                        describe(conn_->file) + " (" + std::to_string(values_.size()) +
                        "), so it was kept as it is instead of being replaced.");
                    return;
                }
            }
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
    // Made before anything is given up: if openMemory() throws, the old connection and its values
    // are still in place. warnings_ is not cleared, so earlier warnings keep waiting for
    // takeWarnings().
    auto fresh = openMemory();
    conn_ = std::move(fresh);
    values_.clear();
    ghosts_.clear();
}

const SavedPrefs::Value* SavedPrefs::find(const std::string& key) const {
    // Searches from the innermost layer outwards, so code inside a transaction sees its own
    // writes. If values_ holds 5 for a key and the open transaction wrote 7, this finds 7, and 5
    // again once that transaction is undone.
    for (auto layer = pending_.rbegin(); layer != pending_.rend(); ++layer) {
        const auto it = layer->values.find(key);
        if (it != layer->values.end()) return &it->second;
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
    // The kind is replaced along with the value: after setInt on a key that held a float, getFloat
    // gives 0.0f for it.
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
    const std::string what = "Cannot save '" + key + "' to " + describe(conn_->file);
    // Outside a transaction write() reaches itself again through commit(), which pushes a layer
    // first. The second call therefore finds pending_ filled and takes the path below.
    if (pending_.empty()) {
        // A single write is a transaction of its own, so that it is stamped like any other.
        commit([&] { write(key, value); }, what, what);
        return;
    }
    // Applies even when the caller caught the earlier error, because the writes before it may be
    // gone from SQLite. commit() refuses such a transaction at its end as well.
    if (transactionFailed_)
        throw StoreError(what + ": an earlier write in this transaction failed");
    sqlite3_stmt* upsert = conn_->upsert.get();
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert, 2, value.isFloat ? kFloatKind : kIntKind);
    // Parameter 3 carries an int and parameter 4 a float; SQLite reads a parameter that is not
    // bound as NULL.
    if (value.isFloat) {
        sqlite3_bind_double(upsert, 4, value.floatValue);
    } else {
        sqlite3_bind_int(upsert, 3, value.intValue);
    }
    try {
        digestWrite(*conn_, key, value, what);
        run(upsert, what);
    } catch (...) {
        // SQLite may have rolled back the whole transaction, so its other writes are gone too.
        transactionFailed_ = true;
        throw;
    }
    // Recorded only after SQLite took the row, so a refused write leaves the value read back
    // unchanged.
    pending_.back().values[key] = value;
}

void SavedPrefs::setGhost(const SavedGhost& ghost) {
    // Turns away infinities as well as NaN, while setFloat lets infinities through.
    if (!std::isfinite(ghost.time)) {
        throw StoreError("Cannot save the ghost of " + ghost.mode + " level " +
                         std::to_string(ghost.level) + " to " + describe(conn_->file) +
                         ": its time is not a number");
    }
    writeGhost(ghost);
}

// Works like write(), including the detour through commit() for a single ghost, but makes no
// digestWrite call.
void SavedPrefs::writeGhost(const SavedGhost& ghost) {
    const std::string what = "Cannot save the ghost of " + ghost.mode + " level " +
                             std::to_string(ghost.level) + " to " + describe(conn_->file);
    if (pending_.empty()) {
        commit([&] { writeGhost(ghost); }, what, what);
        return;
    }
    if (transactionFailed_)
        throw StoreError(what + ": an earlier write in this transaction failed");
    sqlite3_stmt* upsert = conn_->ghostUpsert.get();
    // SQLITE_STATIC lets SQLite read the ghost's own bytes without copying them. run() clears the
    // bindings whether it returns or throws, so no pointer to them outlives this call.
    sqlite3_bind_text64(upsert, 1, ghost.mode.data(), ghost.mode.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
    sqlite3_bind_int(upsert, 2, ghost.level);
    sqlite3_bind_int(upsert, 3, ghost.vehicle);
    sqlite3_bind_double(upsert, 4, ghost.time);
    sqlite3_bind_blob64(upsert, 5, ghost.frames.data(), ghost.frames.size(), SQLITE_STATIC);
    try {
        run(upsert, what);
    } catch (...) {
        transactionFailed_ = true;
        throw;
    }
    pending_.back().ghosts[GhostKey{ghost.mode, ghost.level}] = ghost;
}

// The pointer leads into a layer or into ghosts_. One into a layer is good at the latest until
// that transaction ends; one into ghosts_ until the store is closed or another is opened, and
// saving the same level again changes the ghost it points to.
const SavedGhost* SavedPrefs::ghost(const std::string& mode, int level) const {
    const GhostKey key{mode, level};
    for (auto layer = pending_.rbegin(); layer != pending_.rend(); ++layer) {
        const auto it = layer->ghosts.find(key);
        if (it != layer->ghosts.end()) return &it->second;
    }
    const auto it = ghosts_.find(key);
    return it == ghosts_.end() ? nullptr : &it->second;
}

std::vector<SavedGhost> SavedPrefs::ghosts() const {
    Ghosts merged = ghosts_;
    // Layers go on from the outermost to the innermost, so the latest write wins, just as in
    // ghost().
    for (const Layer& layer : pending_)
        for (const auto& [key, ghost] : layer.ghosts) merged.insert_or_assign(key, ghost);
    std::vector<SavedGhost> out;
    out.reserve(merged.size());
    // merged is a copy of its own, so moving the ghosts out saves copying their frames again and
    // leaves ghosts_ untouched.
    for (auto& [key, ghost] : merged) out.push_back(std::move(ghost));
    return out;
}

namespace {
std::function<void()>& afterCommitHook() {
    // A static inside the function is built on first use, so the hook can be set whatever the
    // order in which other globals are initialised.
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SavedPrefs::setAfterCommit(std::function<void()> hook) {
    afterCommitHook() = std::move(hook);
}

// Adds only the error texts; nesting, undoing and the hook are the work of commit(), which single
// writes call directly.
void SavedPrefs::transaction(const std::function<void()>& fn) {
    const std::string where = describe(conn_->file);
    commit(fn, "Cannot start a transaction on " + where, "Cannot save the transaction to " + where);
}

// Pushes a layer, runs fn, then merges the layer one level outwards or drops it. Only the
// outermost call begins and commits in SQLite; inner ones use a savepoint. Say a key holds 5, the
// outer fn writes 7, and an inner transaction writes 9 and throws. If the outer fn catches that,
// the inner layer is dropped, find() gives 7 again, and the outer commit puts 7 into values_.
void SavedPrefs::commit(const std::function<void()>& fn, const std::string& beginWhat,
                        const std::string& commitWhat) {
    Connection& conn = *conn_;
    // Checked before a layer is pushed, so there is nothing to undo.
    if (conn.readOnly) {
        throw StoreError(commitWhat + ": the saves were opened for reading only",
                         StoreError::Cause::ReadOnly);
    }
    // Must be read before the push, after which pending_ is never empty here.
    const bool outermost = pending_.empty();
    pending_.emplace_back();
    // An inner transaction undone takes its writes' shares of the digest with it.
    const EntryDigest digestBefore = conn.digest;
    try {
        run(outermost ? conn.begin.get() : conn.savepoint.get(), beginWhat);
    } catch (...) {
        // fn has not run yet, so the empty layer is all there is to take back.
        pending_.pop_back();
        throw;
    }

    try {
        // Sits after the begin and inside the try, so a failure here is rolled back like one in
        // fn.
        if (outermost) beginDigest(conn, beginWhat);
        fn();
        // fn may have caught the error of a failed write and returned normally; the flag still
        // stops the commit.
        if (transactionFailed_) {
            throw StoreError(commitWhat + ": one of its writes failed, so none of them were saved");
        }
        if (outermost) {
            // Comes before the commit statement, so that the stamp belongs to the same transaction
            // as the writes it marks.
            stampCommit(conn, commitWhat);
            run(conn.commit.get(), commitWhat);
        } else {
            // Releasing a savepoint only hands its writes to the enclosing transaction; they
            // become durable with the outermost commit.
            run(conn.release.get(), commitWhat);
        }
    } catch (...) {
        pending_.pop_back();
        // After some errors SQLite has already rolled everything back and left autocommit on.
        const bool stillOpen = sqlite3_get_autocommit(conn.db.get()) == 0;
        // Only the outermost call clears the flag. A failed write in an inner transaction
        // therefore makes the outer one fail too, even if its fn caught the error.
        if (outermost) {
            transactionFailed_ = false;
            if (stillOpen) runQuietly(conn.rollback.get());
        } else if (stillOpen) {
            // Rolling back to a savepoint undoes its writes but leaves the savepoint itself open,
            // so it has to be released as well.
            runQuietly(conn.rollbackTo.get());
            runQuietly(conn.release.get());
        }
        conn.digest = digestBefore;
        throw;
    }

    // SQLite has accepted the writes by now. An outermost layer goes into the committed maps; an
    // inner one goes into the layer around it, where it can still be dropped.
    Layer done = std::move(pending_.back());
    pending_.pop_back();
    Values& into = pending_.empty() ? values_ : pending_.back().values;
    for (auto& [key, value] : done.values) into.insert_or_assign(key, value);
    Ghosts& ghostsInto = pending_.empty() ? ghosts_ : pending_.back().ghosts;
    for (auto& [key, ghost] : done.ghosts) ghostsInto.insert_or_assign(key, std::move(ghost));
    // Comes last, when pending_ is empty and the maps are up to date, so the hook can read the new
    // values. An exception from it reaches the caller although the commit stands, and a hook that
    // writes to the store would set itself off again.
    if (outermost && afterCommitHook()) afterCommitHook()();
}

std::vector<SavedPrefs::Entry> SavedPrefs::all() const {
    // The ordered map gives the sorting by key that values_ lacks. Open layers are then laid over
    // it, so uncommitted writes appear in the list.
    std::map<std::string, Value> merged(values_.begin(), values_.end());
    for (const Layer& layer : pending_) {
        for (const auto& [key, value] : layer.values) merged.insert_or_assign(key, value);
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
    // Empties the list while handing it over, so a warning is returned once; those of several
    // opens add up until then.
    return std::exchange(warnings_, {});
}

fs::path SavedPrefs::path() const {
    return conn_->file;
}

}  // namespace fw
