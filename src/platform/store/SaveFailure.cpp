// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/store/SaveFailure.hpp"

#include "platform/core/Notices.hpp"
#include "platform/core/Process.hpp"

namespace fw {

std::string saveFailureNotice(const StoreError& e) {
    // Stands for Other, Busy and Damaged, which the switch leaves alone, so a cause added to the
    // enum later gets this wording too.
    const char* cause = "the save file refused the write";
    switch (e.cause()) {
        case StoreError::Cause::DiskFull:
            cause = "disk full";
            break;
        case StoreError::Cause::ReadOnly:
            cause = "read-only folder";
            break;
        default:
            break;
    }
    return std::string("Your progress could not be saved: ") + cause;
}

void saveFailed(const std::string& what, const StoreError& e) {
    // e.what() carries the store's detailed message, which goes to the log; the player's notice
    // gets only the short cause.
    debugLog(what + " could not be saved: " + e.what());
    notices().tell(saveFailureNotice(e));
}

}  // namespace fw
