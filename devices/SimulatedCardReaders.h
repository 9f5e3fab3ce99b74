#pragma once

// Simulated card readers, so that the desk can be run and tested without hardware. What lies
// on each reader is kept in a small file per reader kind in one folder; the command-line tool
// zur-cardsim presents and removes cards there, and the simulated libraries read (and, for
// writes, change) it at every call.
#include "CardReaderLibraries.h"
#include "VisualCard.h"

#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

namespace devices {

// The folder of the simulated readers: $ZUR_CARDSIM_DIR, else "CardSim" in the program's folder.
QString simulatedCardReaderDir();

// One simulated reader's file: {"unplugged": bool, "card": {...}} (no "card": none inserted).
class SimulatedReaderFile {
public:
    SimulatedReaderFile(const QString &dir, const QString &kind);
    QJsonObject load() const;
    bool save(const QJsonObject &state) const;
    bool pluggedIn() const { return !load().value(QStringLiteral("unplugged")).toBool(); }
    QJsonObject card() const { return load().value(QStringLiteral("card")).toObject(); }
    bool hasCard() const { return load().contains(QStringLiteral("card")); }
    bool saveCard(const QJsonObject &card) const;

private:
    QString m_path;
};

// Stripe card: {"track": text}.
class SimulatedStripeReader : public StripeReaderLibrary {
public:
    explicit SimulatedStripeReader(const QString &dir) : m_file(dir, QStringLiteral("stripe")) {}
    int Init_com(const QString &portSettings) override;
    int Rcard(CardReadBuffer &buffer, int mode) override;
    int Wcard(const QString &text, int mode) override;
    int close_com() override;

private:
    SimulatedReaderFile m_file;
    bool m_open = false;
};

// Contact card: {"id", "chip": chk_card code, "code": security code (6 hex), "tries": wrong
// codes left, "memory": 256 bytes in hex}.
class SimulatedContactReader : public ContactReaderLibrary {
public:
    explicit SimulatedContactReader(const QString &dir) : m_file(dir, QStringLiteral("contact")) {}
    int auto_init(int port, long baud) override;
    qint16 get_status(int icdev, qint16 &state) override;
    qint16 chk_card(int icdev) override;
    qint16 csc_4442(int icdev, int length, const QByteArray &code) override;
    qint16 srd_4442(int icdev, int offset, int length, QByteArray &data) override;
    qint16 swr_4442(int icdev, int offset, int length, const QByteArray &data) override;
    qint16 dv_beep(int icdev, int time) override;
    qint16 ic_exit(int icdev) override;

private:
    bool isOpen(int icdev) const { return m_handle > 0 && icdev == m_handle; }
    SimulatedReaderFile m_file;
    int m_handle = 0;
    QString m_unlockedCard; // id of the card whose code was accepted in this session
};

// Contactless card: {"serial": 8 hex digits, "key": key A of sector 0, 12 hex digits}.
class SimulatedContactlessReader : public ContactlessReaderLibrary {
public:
    explicit SimulatedContactlessReader(const QString &dir) : m_file(dir, QStringLiteral("contactless")) {}
    int rf_init(int port, long baud) override;
    qint16 rf_card(int icdev, int mode, quint32 &serial) override;
    qint16 rf_load_key_hex(int icdev, int mode, int sector, const QString &key) override;
    qint16 rf_authentication(int icdev, int mode, int sector) override;
    qint16 rf_beep(int icdev, int time) override;
    qint16 rf_halt(int icdev) override;
    qint16 rf_reset(int icdev, int time) override;
    qint16 rf_exit(int icdev) override;

private:
    bool isOpen(int icdev) const { return m_handle > 0 && icdev == m_handle; }
    SimulatedReaderFile m_file;
    int m_handle = 0;
    QString m_loadedKey;
};

// Visual card: {"number": text, "text": the printed face}. The file also keeps the port of
// the last opening ("port"), whether the device is open ("open") and "stalled": a device
// whose State stays busy.
class SimulatedVisualCard : public TVisualCard {
public:
    explicit SimulatedVisualCard(const QString &dir) : m_file(dir, QStringLiteral("visual")) {}
    void Open(int port, int a, int b, int c) override;
    void Start(int mode) override;
    void SendCommand(int command, const QString &text, int reserved, bool wait) override;
    void Stop() override;
    void Close() override;
    int State() override;
    QString RxString() override { return m_rx; }

private:
    void setOpen(bool open, int port = 0);
    SimulatedReaderFile m_file;
    bool m_open = false;
    bool m_started = false;
    int m_busyPolls = 0;
    QString m_rx, m_number, m_text;
};

CardReaderLibraries simulatedCardReaderLibraries(const QString &dir);

// The commands of zur-cardsim (arguments without the program name); returns the exit code.
int runCardSimCommand(const QStringList &arguments, const QString &dir, QTextStream &out);

} // namespace devices
