#pragma once

// The drivers' unit state (one per workstation process), kept beside the bound libraries so
// that binding other libraries forgets the devices of the old ones.
#include "CardReaderLibraries.h"

#include <QString>
#include <stdexcept>

namespace devices::cardreader {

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

// The bound library of one kind; a missing one fails like a library that cannot be loaded.
template <typename Library>
Library &boundLibrary(std::shared_ptr<Library> CardReaderLibraries::*kind)
{
    Library *library = (boundCardReaderLibraries().*kind).get();
    if (!library)
        throw std::runtime_error("card-reader library not available");
    return *library;
}

// One of the bound settings; empty when there are none or they cannot be read.
QString boundSetting(QString (CardReaderSettings::*read)() const);

} // namespace devices::cardreader
