#pragma once

#include "VenueRows.h"

// A fresh club database with the venue rows; the venue desk's engine needs no one signed in.
struct FreshClub {
    std::unique_ptr<testsupport::TestDatabase> database = testsupport::TestDatabase::create();
    const db::Database &db() const { return database->db(); }
};

struct VenueFixture : VenueRows<FreshClub> {};
