#pragma once

#include "tests/database/desk/BillingRows.h"
#include "tests/support/Workstation.h"

// A signed-in desk with a few items, a store, venues and a bill to order on.
using BillingFixture = BillingRows<testsupport::SignedIn>;
