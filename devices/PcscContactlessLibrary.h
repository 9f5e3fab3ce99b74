#pragma once

// The contactless reader over PC/SC: the card's UID is its serial, and the sector key is
// loaded and sector 0 authenticated with the standard storage-card commands (readers that
// lack them fail those two calls). PC/SC has no standard beep or field reset: those calls
// do nothing.
#include "CardReaderLibraries.h"

#include <QByteArray>
#include <memory>

namespace devices {

class PcscContactlessLibrary : public ContactlessReaderLibrary {
public:
    PcscContactlessLibrary();
    ~PcscContactlessLibrary() override;
    // port 0 is the first reader PC/SC lists; the baud rate is PC/SC's business.
    int rf_init(int port, long baud) override;
    qint16 rf_card(int icdev, int mode, quint32 &serial) override;
    qint16 rf_load_key_hex(int icdev, int mode, int sector, const QString &key) override;
    qint16 rf_authentication(int icdev, int mode, int sector) override;
    qint16 rf_beep(int icdev, int time) override;
    qint16 rf_halt(int icdev) override;
    qint16 rf_reset(int icdev, int time) override;
    qint16 rf_exit(int icdev) override;

private:
    struct Session;
    bool isOpen(int icdev) const;
    // Sends one command to the card; true when it answers 90 00, with the data before it.
    bool transmit(const QByteArray &command, QByteArray *response = nullptr) const;
    std::unique_ptr<Session> m_session;
};

} // namespace devices
