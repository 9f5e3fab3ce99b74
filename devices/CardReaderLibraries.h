#pragma once

// The calls of the three card-reader libraries, as the drivers use them, and the libraries
// and settings this workstation is bound to. A library is an object so that one workstation
// drives the real device and another (or a test) a simulated one; a call that fails in a way
// the library does not report by its return code throws.
#include "database/Database.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace devices {

// Texts pass to and from the libraries as 16-bit characters; a read buffer holds 257.
constexpr int kCardReadBufferChars = 257;
using CardReadBuffer = std::array<char16_t, kCardReadBufferChars>;

// Magnetic-stripe reader and writer. Every call returns 1 on success.
class StripeReaderLibrary {
public:
    virtual ~StripeReaderLibrary() = default;
    virtual int Init_com(const QString &portSettings) = 0;
    virtual int Rcard(CardReadBuffer &buffer, int mode) = 0;
    virtual int Wcard(const QString &text, int mode) = 0;
    virtual int close_com() = 0;
};

// Contact IC-card reader and writer for SLE4442 memory cards. auto_init returns a device
// handle (valid when greater than 0); every other call returns 0 on success.
class ContactReaderLibrary {
public:
    virtual ~ContactReaderLibrary() = default;
    virtual int auto_init(int port, long baud) = 0;
    virtual qint16 get_status(int icdev, qint16 &state) = 0;
    // The chip-type code of the card in the reader.
    virtual qint16 chk_card(int icdev) = 0;
    // Converts 2 x length hexadecimal characters into length bytes.
    virtual qint16 asc_hex(const QString &ascii, QByteArray &bytes, int length);
    // Presents the security code (length bytes); the card counts every wrong one.
    virtual qint16 csc_4442(int icdev, int length, const QByteArray &code) = 0;
    virtual qint16 srd_4442(int icdev, int offset, int length, QByteArray &data) = 0;
    virtual qint16 swr_4442(int icdev, int offset, int length, const QByteArray &data) = 0;
    virtual qint16 dv_beep(int icdev, int time) = 0;
    virtual qint16 ic_exit(int icdev) = 0;
};

// Contactless reader of M1 cards. rf_init returns a device handle (valid when greater than
// 0); every other call returns 0 on success.
class ContactlessReaderLibrary {
public:
    virtual ~ContactlessReaderLibrary() = default;
    virtual int rf_init(int port, long baud) = 0;
    virtual qint16 rf_card(int icdev, int mode, quint32 &serial) = 0;
    virtual qint16 rf_load_key_hex(int icdev, int mode, int sector, const QString &key) = 0;
    virtual qint16 rf_authentication(int icdev, int mode, int sector) = 0;
    virtual qint16 rf_beep(int icdev, int time) = 0;
    virtual qint16 rf_halt(int icdev) = 0;
    virtual qint16 rf_reset(int icdev, int time) = 0;
    virtual qint16 rf_exit(int icdev) = 0;
};

// The settings the drivers need, read at each use.
class CardReaderSettings {
public:
    virtual ~CardReaderSettings() = default;
    // Key A of sector 0 of the contactless cards: 12 hexadecimal characters.
    virtual QString contactlessSectorKey() const = 0;
    // The club's SLE4442 security code: 6 hexadecimal characters, empty when not set.
    virtual QString contactSecurityCode() const = 0;
};

// The settings as the database keeps them: this workstation's Sys_LocalConfig row and the
// club's sys_Parameter row.
class DatabaseCardReaderSettings : public CardReaderSettings {
public:
    DatabaseCardReaderSettings(db::Database db, QString workstation)
        : m_db(std::move(db)), m_workstation(std::move(workstation)) {}
    QString contactlessSectorKey() const override;
    QString contactSecurityCode() const override;

private:
    db::Database m_db;
    QString m_workstation;
};

class TVisualCard;

// A library left empty is missing: its calls fail as a library that cannot be loaded.
struct CardReaderLibraries {
    std::shared_ptr<StripeReaderLibrary> stripe;
    std::shared_ptr<ContactReaderLibrary> contact;
    std::shared_ptr<ContactlessReaderLibrary> contactless;
    std::shared_ptr<TVisualCard> visual;   // the visual-card device (VisualCard.h)
};

// Binds the drivers to these libraries and settings and forgets every open device.
void bindCardReaderLibraries(CardReaderLibraries libraries, std::shared_ptr<const CardReaderSettings> settings);
// What the workstation binds when it loads: by its Sys_LocalConfig CardReaderMode, "1" the
// simulated readers, otherwise its devices (the contactless reader over PC/SC where the
// program was built with it; no visual-card device, which has no backend of its own yet).
void bindWorkstationCardReaders(const db::Database &db, const QString &workstation);
const CardReaderLibraries &boundCardReaderLibraries();


} // namespace devices
