#pragma once

// The drivers' unit state (one per workstation process), kept beside the bound libraries so
// that binding other libraries forgets the devices of the old ones.
#include <QString>

namespace workstation::cardreader {

struct ContactReaderState {
    int handle = 0;             // from auto_init, valid when greater than 0
    qint16 lastReturnCode = 0;  // of the last library call
    QString chipTypeName;       // of the last card examined
};

struct ContactlessReaderState {
    int handle = 0;             // from rf_init, valid when greater than 0
};

ContactReaderState &contactState();
ContactlessReaderState &contactlessState();

} // namespace workstation::cardreader
