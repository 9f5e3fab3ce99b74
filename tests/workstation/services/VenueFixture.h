#pragma once

#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "tests/database/services/VenueRows.h"
#include "tests/support/Workstation.h"

#include <QDateTime>

// A signed-in desk with the venue rows (venues of two types, items to bill them, wristbands,
// lockers and member cards), its local configuration read again after them.
struct VenueFixture : VenueRows<testsupport::SignedIn> {
    QDateTime now() const { return common::clock::now(); }

    VenueFixture() { dm.qrySys_LocalConfig->refresh(); }
};
