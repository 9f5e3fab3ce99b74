#pragma once

#include "BillingFixture.h"

#include "common/PubDM.h"

// A signed-in desk that settles bills (SettleRows).
using SettleFixture = SettleRows<testsupport::SignedIn>;
