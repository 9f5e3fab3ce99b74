#pragma once

// The contactless reader of M1 cards, whose serial number is the card number.
#include <QString>

namespace devices {

// Opens the reader (port 0, 115200 baud) after closing any open one; shows
// "IC卡读写器初始化失败!" when the library fails.
bool MwrfInit();

enum class MwrfReadStatus {
    Ok = 0,
    NoCard = -1,               // rf_card found no card
    KeyNotLoaded = -2,         // the sector key could not be loaded
    AuthenticationFailed = -3, // sector 0 did not accept the key
};

// A read's status and the card's serial apart, so that every serial is a card number.
struct MwrfSerial {
    MwrfReadStatus status = MwrfReadStatus::NoCard;
    qint32 serial = 0;
    bool ok() const { return status == MwrfReadStatus::Ok; }
    // The card number: the serial as a signed 32-bit decimal text.
    QString cardNumber() const { return QString::number(serial); }
};

// Finds the card, loads this workstation's sector key and authenticates sector 0.
MwrfSerial MwrfReadSerial();
// What the calling windows show for a failed read.
QString MwrfReadErrorText(MwrfReadStatus status);
// Closes the reader; errors are ignored.
void MwrfExit();

} // namespace devices
