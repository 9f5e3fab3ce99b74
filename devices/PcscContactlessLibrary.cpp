/*
 * Offers the contactless reader calls on top of PC/SC, turning each card operation into a command
 * sent to the card's reader. rf_init creates the one session, rf_card connects it to a card, and
 * loading a key and authenticating need that connection. transmit is the shared path for the
 * commands and accepts only answers with the success status. rf_exit ends the session, after which
 * rf_init may be called again.
 */
#include "PcscContactlessLibrary.h"

#include <PCSC/winscard.h>

#include <QRegularExpression>

namespace devices {

namespace {
// One session exists at a time, so a constant is enough; it is above 0 because MwrfInit takes that
// as success.
constexpr int kHandle = 1;
} // namespace

// Owns the PC/SC context and the connection to a card. Destroying it disconnects first and then
// releases the context the connection was made in.
struct PcscContactlessLibrary::Session {
    SCARDCONTEXT context = 0;
    QByteArray reader;
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    bool connected = false;

    void disconnect()
    {
        if (connected)
            SCardDisconnect(card, SCARD_LEAVE_CARD);
        connected = false;
    }
    ~Session()
    {
        disconnect();
        SCardReleaseContext(context);
    }
};

PcscContactlessLibrary::PcscContactlessLibrary() = default;
// Defined here because the unique_ptr needs the complete Session type to delete it.
PcscContactlessLibrary::~PcscContactlessLibrary() = default;

bool PcscContactlessLibrary::isOpen(int icdev) const
{
    return m_session && icdev == kHandle;
}

int PcscContactlessLibrary::rf_init(int port, long)
{
    if (m_session)
        return -1;
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return -1;
    // The session takes over the context at once, so each early return below releases it through
    // the destructor.
    auto session = std::make_unique<Session>();
    session->context = context;
    DWORD size = 0;
    // Without a buffer the call only reports how many bytes the list of names needs.
    if (SCardListReaders(context, nullptr, nullptr, &size) != SCARD_S_SUCCESS || size == 0)
        return -1;
    QByteArray names(int(size), '\0');
    if (SCardListReaders(context, nullptr, names.data(), &size) != SCARD_S_SUCCESS)
        return -1;
    // A multi-string: names ended by zero, the list by an empty name.
    const QList<QByteArray> readers = names.left(int(size)).split('\0');
    // The closing zeros leave empty entries after the split: with two readers A and B the list is
    // A, B and two empty names, so port 2 is in range but still refused.
    if (port < 0 || port >= readers.size() || readers.at(port).isEmpty())
        return -1;
    session->reader = readers.at(port);
    m_session = std::move(session);
    return kHandle;
}

bool PcscContactlessLibrary::transmit(const QByteArray &command, QByteArray *response) const
{
    // The protocol header has to match the protocol that SCardConnect settled on for this card.
    const SCARD_IO_REQUEST *pci = m_session->protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
    // Room for 256 data bytes and the two status bytes.
    unsigned char answer[258];
    DWORD length = sizeof answer;
    if (SCardTransmit(m_session->card, pci, reinterpret_cast<const unsigned char *>(command.constData()),
                      DWORD(command.size()), nullptr, answer, &length) != SCARD_S_SUCCESS
        || length < 2 || answer[length - 2] != 0x90 || answer[length - 1] != 0x00)
        return false;
    if (response)
        *response = QByteArray(reinterpret_cast<const char *>(answer), int(length - 2));
    return true;
}

qint16 PcscContactlessLibrary::rf_card(int icdev, int, quint32 &serial)
{
    if (!isOpen(icdev))
        return 1;
    // Ends the former connection, so each search connects afresh to the card that is there now.
    m_session->disconnect();
    if (SCardConnect(m_session->context, m_session->reader.constData(), SCARD_SHARE_SHARED,
                     SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &m_session->card, &m_session->protocol)
        != SCARD_S_SUCCESS)
        return 1;
    m_session->connected = true;
    QByteArray uid;
    // A UID under four bytes fails and a longer one is cut. The bytes 04 A1 B2 C3 give serial
    // 0xC3B2A104.
    if (!transmit(QByteArray::fromHex("FFCA000000"), &uid) || uid.size() < 4)
        return 1;
    // The UID's first four bytes, the first one lowest, as the readers of this kind report it.
    serial = quint32(quint8(uid[0])) | quint32(quint8(uid[1])) << 8 | quint32(quint8(uid[2])) << 16
        | quint32(quint8(uid[3])) << 24;
    return 0;
}

qint16 PcscContactlessLibrary::rf_load_key_hex(int icdev, int, int, const QString &key)
{
    // Twelve digits make the six key bytes that the command's last header byte, 06, announces.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    if (!isOpen(icdev) || !m_session->connected || !hex.match(key).hasMatch())
        return 1;
    // LOAD KEYS into the reader's volatile key location 0.
    return transmit(QByteArray::fromHex("FF82000006") + QByteArray::fromHex(key.toLatin1())) ? 0 : 1;
}

qint16 PcscContactlessLibrary::rf_authentication(int icdev, int mode, int sector)
{
    if (!isOpen(icdev) || !m_session->connected || sector < 0 || sector > 39)
        return 1;
    // GENERAL AUTHENTICATE of the sector's first block with key A (mode 0) or B, location 0.
    const int block = sector < 32 ? sector * 4 : 128 + (sector - 32) * 16;
    // Sectors below 32 have 4 blocks and the later ones 16: sector 1 starts at block 4, sector 33
    // at 128 + 16 = 144. The highest, sector 39, starts at 240, so the number fits the single byte
    // added below.
    QByteArray command = QByteArray::fromHex("FF860000050100");
    command += char(block);
    command += char(mode == 0 ? 0x60 : 0x61);
    command += char(0x00);
    return transmit(command) ? 0 : 1;
}

qint16 PcscContactlessLibrary::rf_beep(int icdev, int)
{
    return isOpen(icdev) ? 0 : 1;
}

qint16 PcscContactlessLibrary::rf_halt(int icdev)
{
    if (!isOpen(icdev))
        return 1;
    // Key loading and authentication are refused from here on until rf_card connects again.
    m_session->disconnect();
    return 0;
}

qint16 PcscContactlessLibrary::rf_reset(int icdev, int)
{
    return isOpen(icdev) ? 0 : 1;
}

qint16 PcscContactlessLibrary::rf_exit(int icdev)
{
    if (!isOpen(icdev))
        return 1;
    m_session.reset();
    return 0;
}

} // namespace devices
