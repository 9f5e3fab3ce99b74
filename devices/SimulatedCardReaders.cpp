/*
 * Plays the four card readers from JSON files, one for each kind of reader in a common folder, and
 * provides the command-line tool that edits those files. The file is the link between the two: the
 * tool puts a card, an unplugged mark or a stall into it, and the simulated readers look there
 * when they are called. Cards written by a reader go back into the same file. What belongs to an
 * open device, such as its handle, a loaded key, an unlocked card or the busy count, is kept in
 * the reader object. Each reader has to be opened before its card calls succeed.
 */
#include "SimulatedCardReaders.h"

#include "ContactCardDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace devices {

namespace {

constexpr int kSle4442MemoryBytes = 256;
constexpr int kSle4442Tries = 3;
constexpr int kSle4442ChipCode = 21;
const char *const kBlankCardCode = "FFFFFF";        // the security code of a new card
const char *const kBlankSectorKey = "ffffffffffff"; // key A of a new contactless card

// An empty text passes when digits is 0, which lets contactCard accept a memory option that was
// not given.
bool isHex(const QString &text, int digits)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    return text.size() == digits && hex.match(text).hasMatch();
}

QString key(const char *name) { return QString::fromLatin1(name); }

} // namespace

QString simulatedCardReaderDir()
{
    // The environment variable wins, so a program and the tool can be pointed at the same folder
    // wherever they are installed.
    const QString fromEnv = qEnvironmentVariable("ZUR_CARDSIM_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("CardSim"));
}

// The kind is the file's name: "stripe" uses stripe.json in the folder.
SimulatedReaderFile::SimulatedReaderFile(const QString &dir, const QString &kind)
    : m_path(QDir(dir).filePath(kind + QStringLiteral(".json")))
{
}

// A file that is missing, unreadable or not a JSON object gives an empty state and not an error,
// so a new folder needs no preparation.
QJsonObject SimulatedReaderFile::load() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool SimulatedReaderFile::save(const QJsonObject &state) const
{
    // Creates the folder on the first save; QSaveFile does not do that itself.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The new content replaces the file only at commit, so another process reading it meanwhile
    // gets the old state and not half of the new one.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(state).toJson());
    return file.commit();
}

bool SimulatedReaderFile::saveCard(const QJsonObject &card) const
{
    // Loads the state again and swaps only the card, so marks such as "unplugged" or "stalled" set
    // by the tool survive. The card object itself is replaced whole: keys missing from the new one
    // are gone.
    QJsonObject state = load();
    state.insert(key("card"), card);
    return save(state);
}

// Stripe ---------------------------------------------------------------------------------

int SimulatedStripeReader::Init_com(const QString &portSettings)
{
    // The settings text is not parsed; it just must not be empty.
    m_open = m_file.pluggedIn() && !portSettings.isEmpty();
    return m_open ? 1 : 0;
}

int SimulatedStripeReader::Rcard(CardReadBuffer &buffer, int)
{
    if (!m_open || !m_file.hasCard())
        return 0;
    // Keeps one place free for the closing zero, so a track that is too long is cut instead of
    // running past the buffer.
    const QString track = m_file.card().value(key("track")).toString().left(kCardReadBufferChars - 1);
    std::copy(track.utf16(), track.utf16() + track.size(), buffer.begin());
    buffer[track.size()] = u'\0';
    return 1;
}

int SimulatedStripeReader::Wcard(const QString &text, int)
{
    // Refuses what Rcard could not return whole: the text and its closing zero have to fit the
    // read buffer.
    if (!m_open || !m_file.hasCard() || text.size() >= kCardReadBufferChars)
        return 0;
    return m_file.saveCard(QJsonObject{{key("track"), text}}) ? 1 : 0;
}

int SimulatedStripeReader::close_com()
{
    m_open = false;
    return 1;
}

// Contact --------------------------------------------------------------------------------

int SimulatedContactReader::auto_init(int, long)
{
    // Opening anew forgets the unlocked card, so its code has to be presented again before a
    // write.
    m_unlockedCard.clear();
    m_handle = m_file.pluggedIn() ? 1 : -1;
    return m_handle;
}

qint16 SimulatedContactReader::get_status(int icdev, qint16 &state)
{
    if (!isOpen(icdev))
        return -1;
    // The return value tells whether the call worked; whether a card is in the reader comes back
    // in state.
    state = m_file.hasCard() ? 1 : 0;
    return 0;
}

qint16 SimulatedContactReader::chk_card(int icdev)
{
    if (!isOpen(icdev) || !m_file.hasCard())
        return -1;
    // The chip code comes straight from the card, so a card presented with another code is
    // reported as such and then refused by the 4442 calls.
    return qint16(m_file.card().value(key("chip")).toInt());
}

qint16 SimulatedContactReader::csc_4442(int icdev, int length, const QByteArray &code)
{
    if (!isOpen(icdev) || !m_file.hasCard())
        return -1;
    QJsonObject card = m_file.card();
    if (card.value(key("chip")).toInt() != kSle4442ChipCode)
        return -1;
    // The tries left are stored on the card, so wrong codes add up across program runs. From 3,
    // two wrong codes leave 1, and a right one then brings back 3; at 0 even the right code is
    // refused.
    const int tries = card.value(key("tries")).toInt();
    if (tries <= 0)
        return -2; // locked for good
    // Both sides are compared as capital hex digits: the bytes FF FF FF match the stored text
    // "FFFFFF".
    const bool match = length == 3 && code.toHex().toUpper() == card.value(key("code")).toString().toUpper().toLatin1();
    card.insert(key("tries"), match ? kSle4442Tries : tries - 1);
    m_file.saveCard(card);
    if (!match)
        return -3;
    // Remembers which card was unlocked, and not just that one was, so that exchanging the card
    // does not carry the permission over.
    m_unlockedCard = card.value(key("id")).toString();
    return 0;
}

qint16 SimulatedContactReader::srd_4442(int icdev, int offset, int length, QByteArray &data)
{
    // The range may end exactly at the memory's end: offset 250 with length 6 reaches 256 and
    // passes, length 7 does not.
    if (!isOpen(icdev) || !m_file.hasCard() || offset < 0 || length < 0 || offset + length > kSle4442MemoryBytes)
        return -1;
    const QJsonObject card = m_file.card();
    if (card.value(key("chip")).toInt() != kSle4442ChipCode)
        return -1;
    // Decoded before cutting, because offset and length count bytes while the stored text has two
    // digits for each. Reading needs no security code.
    data = QByteArray::fromHex(card.value(key("memory")).toString().toLatin1()).mid(offset, length);
    return 0;
}

qint16 SimulatedContactReader::swr_4442(int icdev, int offset, int length, const QByteArray &data)
{
    // data may be longer than length, as only its first length bytes are written, but not shorter.
    if (!isOpen(icdev) || !m_file.hasCard() || offset < 0 || length < 0 || offset + length > kSle4442MemoryBytes
        || data.size() < length)
        return -1;
    QJsonObject card = m_file.card();
    // Writing needs an earlier successful csc_4442 on the card that is in the reader now.
    if (card.value(key("chip")).toInt() != kSle4442ChipCode || m_unlockedCard.isEmpty()
        || card.value(key("id")).toString() != m_unlockedCard)
        return -1;
    QByteArray memory = QByteArray::fromHex(card.value(key("memory")).toString().toLatin1());
    // Filled up to the full 256 bytes, so that a short stored memory still has bytes at the offset
    // being replaced.
    memory.resize(kSle4442MemoryBytes, '\0');
    // As many bytes go in as come out, so the fields behind the range keep their places.
    memory.replace(offset, length, data.left(length));
    card.insert(key("memory"), QString::fromLatin1(memory.toHex()));
    return m_file.saveCard(card) ? 0 : -1;
}

qint16 SimulatedContactReader::dv_beep(int icdev, int)
{
    return isOpen(icdev) ? 0 : -1;
}

qint16 SimulatedContactReader::ic_exit(int icdev)
{
    if (!isOpen(icdev))
        return -1;
    m_handle = 0;
    // The permission to write ends with the connection.
    m_unlockedCard.clear();
    return 0;
}

// Contactless ----------------------------------------------------------------------------

int SimulatedContactlessReader::rf_init(int, long)
{
    if (m_handle > 0 || !m_file.pluggedIn())
        return -1; // the port is still open, or there is no reader
    m_handle = 1;
    // A key loaded before does not outlive a new opening, so rf_authentication fails until one is
    // loaded again.
    m_loadedKey.clear();
    return m_handle;
}

qint16 SimulatedContactlessReader::rf_card(int icdev, int, quint32 &serial)
{
    if (!isOpen(icdev) || !m_file.hasCard())
        return 1;
    bool ok = false;
    // The serial is hexadecimal text: "FFFFFFFE" is read as 4294967294, which the driver then
    // shows as -2. Text that is no such number counts as no card found.
    serial = m_file.card().value(key("serial")).toString().toUInt(&ok, 16);
    return ok ? 0 : 1;
}

qint16 SimulatedContactlessReader::rf_load_key_hex(int icdev, int, int, const QString &sectorKey)
{
    if (!isOpen(icdev) || !isHex(sectorKey, 12))
        return 1;
    // Kept in small letters, as is the card's key in the comparison, so the case of the digits
    // does not matter.
    m_loadedKey = sectorKey.toLower();
    return 0;
}

qint16 SimulatedContactlessReader::rf_authentication(int icdev, int, int)
{
    // A card holds a single key for all its sectors, so mode and sector play no part here. Loading
    // a wrong key succeeds, and the mismatch shows only at this step.
    if (!isOpen(icdev) || !m_file.hasCard() || m_loadedKey.isEmpty())
        return 1;
    return m_file.card().value(key("key")).toString().toLower() == m_loadedKey ? 0 : 1;
}

// These three only check the handle. A halt or reset leaves the loaded key in place; rf_exit is
// what clears it.
qint16 SimulatedContactlessReader::rf_beep(int icdev, int) { return isOpen(icdev) ? 0 : 1; }
qint16 SimulatedContactlessReader::rf_halt(int icdev) { return isOpen(icdev) ? 0 : 1; }
qint16 SimulatedContactlessReader::rf_reset(int icdev, int) { return isOpen(icdev) ? 0 : 1; }

qint16 SimulatedContactlessReader::rf_exit(int icdev)
{
    if (!isOpen(icdev))
        return 1;
    m_handle = 0;
    m_loadedKey.clear();
    return 0;
}

// Visual card -----------------------------------------------------------------------------

namespace {
// Each command keeps the device busy for a few polls, as a real one is while it moves the card.
constexpr int kVisualBusyPolls = 2;
} // namespace

// Notes in the file whether the device is open. Closing leaves the last port number there, and the
// state is loaded first so that the card and the tool's marks are kept.
void SimulatedVisualCard::setOpen(bool open, int port)
{
    QJsonObject state = m_file.load();
    state.insert(key("open"), open);
    if (open)
        state.insert(key("port"), port);
    m_file.save(state);
    m_open = open;
}

void SimulatedVisualCard::Open(int port, int, int, int)
{
    // Failures of this device are thrown and not returned, so a caller has to catch them.
    if (m_open || !m_file.pluggedIn())
        throw std::runtime_error("visual-card device not available");
    setOpen(true, port);
    // Start has to follow each Open before a command is accepted.
    m_started = false;
    m_rx.clear();
}

void SimulatedVisualCard::Start(int)
{
    if (!m_open)
        throw std::runtime_error("visual-card device not open");
    m_started = true;
}

void SimulatedVisualCard::SendCommand(int command, const QString &text, int, bool)
{
    // Commands need both Open and Start; after Stop the device is still open but refuses them
    // until the next Start.
    if (!m_open || !m_started)
        throw std::runtime_error("visual-card device not ready");
    // Set ahead of the command itself, so even a reset or a failed write is followed by busy
    // polls.
    m_busyPolls = kVisualBusyPolls;
    switch (command) {
    case CmdReset:
        m_number.clear();
        m_text.clear();
        break;
    case CmdRead:
        // A missing card gives an empty number here, whereas writing without a card throws.
        m_rx = m_file.hasCard() ? m_file.card().value(key("number")).toString() : QString();
        break;
    // The number and the printed text are only collected; the card receives both at CmdEjectWrite,
    // so they have to be sent before it.
    case CmdNumber:
        m_number = text;
        break;
    case CmdPrint:
        m_text = text;
        break;
    case CmdEjectWrite:
        if (!m_file.hasCard())
            throw std::runtime_error("no visual card in the device");
        // Writes a whole new card from what was collected. A part not sent since the last reset
        // goes out empty, and nothing of the old card remains.
        if (!m_file.saveCard(QJsonObject{{key("number"), m_number}, {key("text"), m_text}}))
            throw std::runtime_error("visual card not written");
        break;
    default: // CmdEjectRead, CmdMode: nothing to keep
        break;
    }
}

void SimulatedVisualCard::Stop()
{
    m_started = false;
}

void SimulatedVisualCard::Close()
{
    if (m_open)
        setOpen(false);
}

int SimulatedVisualCard::State()
{
    // Checked before the countdown, so a stalled device stays busy without using up its polls and
    // finishes them once it is resumed.
    if (m_file.load().value(key("stalled")).toBool())
        return Busy;
    // After a command the first two calls report Busy and the third returns 0.
    if (m_busyPolls > 0) {
        --m_busyPolls;
        return Busy;
    }
    return 0;
}

CardReaderLibraries simulatedCardReaderLibraries(const QString &dir)
{
    return {std::make_shared<SimulatedStripeReader>(dir), std::make_shared<SimulatedContactReader>(dir),
            std::make_shared<SimulatedContactlessReader>(dir), std::make_shared<SimulatedVisualCard>(dir)};
}

// The tool -------------------------------------------------------------------------------

namespace {

const char *const kUsage =
    "usage: zur-cardsim stripe present [TEXT]\n"
    "       zur-cardsim contact present [--number N] [--chip CODE] [--code HEX6] [--memory HEX]\n"
    "       zur-cardsim contactless present --serial HEX8 [--key HEX12]\n"
    "       zur-cardsim visual present [NUMBER]\n"
    "       zur-cardsim stripe|contact|contactless|visual remove|unplug|plug\n"
    "       zur-cardsim visual stall|resume\n"
    "       zur-cardsim show\n"
    "A contact card is an SLE4442 card (chip code 21) with the code FFFFFF unless told;\n"
    "a contactless card has the key ffffffffffff unless told; a visual card is blank\n"
    "unless given a number, and a stalled visual-card device stays busy. The readers' folder is\n"
    "$ZUR_CARDSIM_DIR, else CardSim beside the program.\n";

// "--name value" pairs after the command; false for an unknown or incomplete option.
bool parseOptions(const QStringList &args, const QStringList &names, QHash<QString, QString> &options)
{
    // Takes the arguments in twos. In "--number 12 --chip" the last name has no value and makes
    // the whole line invalid; when a name is repeated, its later value wins.
    for (int i = 0; i < args.size(); i += 2) {
        const QString name = args[i].mid(2);
        if (!args[i].startsWith(QLatin1String("--")) || !names.contains(name) || i + 1 >= args.size())
            return false;
        options.insert(name, args[i + 1]);
    }
    return true;
}

// Builds an SLE4442-style card from the options. On a wrong value it sets error and returns an
// empty object, so the caller has to look at error and not at the card.
QJsonObject contactCard(const QHash<QString, QString> &options, QString &error)
{
    bool ok = true;
    const int chip = options.value(QStringLiteral("chip"), QString::number(kSle4442ChipCode)).toInt(&ok);
    if (!ok) {
        error = QStringLiteral("the chip code is a number");
        return {};
    }
    const QString code = options.value(QStringLiteral("code"), QString::fromLatin1(kBlankCardCode));
    if (!isHex(code, 6)) {
        error = QStringLiteral("the security code is 6 hexadecimal digits");
        return {};
    }
    const QString memoryHex = options.value(QStringLiteral("memory"));
    // The first test accepts any length, as it compares the size with itself. The others demand
    // whole bytes and at most 512 digits, which are 256 bytes.
    if (!isHex(memoryHex, memoryHex.size()) || memoryHex.size() % 2 || memoryHex.size() > 2 * kSle4442MemoryBytes) {
        error = QStringLiteral("the memory is at most 256 bytes in hexadecimal digits");
        return {};
    }
    QByteArray memory = QByteArray::fromHex(memoryHex.toLatin1());
    // The bytes not given are filled with zeros, so the card always has its full memory.
    memory.resize(kSle4442MemoryBytes, '\0');
    if (options.contains(QStringLiteral("number"))) {
        const QString number = options.value(QStringLiteral("number"));
        const Sle4442Field field = sle4442Field(QStringLiteral("CardCode"));
        if (number.size() > field.characters()) {
            error = QStringLiteral("a card number has at most %1 characters").arg(field.characters());
            return {};
        }
        // Written over the memory after it was filled, so a number given together with a memory
        // wins in the bytes of its field.
        memory.replace(field.offset, field.length, sle4442FieldBytes(number, field.length));
    }
    // Each presented card gets a new id. Presenting the same data again therefore acts as another
    // card, and a running program has to unlock it before writing.
    return {{key("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {key("chip"), chip},
            {key("code"), code.toUpper()},
            {key("tries"), kSle4442Tries},
            {key("memory"), QString::fromLatin1(memory.toHex())}};
}

QJsonObject contactlessCard(const QHash<QString, QString> &options, QString &error)
{
    QString serial = options.value(QStringLiteral("serial"));
    if (serial.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        serial = serial.mid(2);
    // The serial has no default: leaving the option out gives an empty text, which is refused
    // here.
    if (serial.isEmpty() || serial.size() > 8 || !isHex(serial, serial.size())) {
        error = QStringLiteral("the serial is up to 8 hexadecimal digits");
        return {};
    }
    const QString sectorKey = options.value(QStringLiteral("key"), QString::fromLatin1(kBlankSectorKey));
    if (!isHex(sectorKey, 12)) {
        error = QStringLiteral("the key is 12 hexadecimal digits");
        return {};
    }
    // Stored with leading zeros and in capitals: "0x1a2b" becomes "00001A2B".
    return {{key("serial"), serial.rightJustified(8, u'0').toUpper()}, {key("key"), sectorKey.toLower()}};
}

// Prints one entry for each kind of reader, with its marks first and then its card. It only reads
// the files, so it can run beside a program that uses them.
void show(const QString &dir, QTextStream &out)
{
    for (const char *kind : {"stripe", "contact", "contactless", "visual"}) {
        const SimulatedReaderFile file(dir, QString::fromLatin1(kind));
        out << kind << ": " << (file.pluggedIn() ? "" : "unplugged, ")
            << (file.load().value(key("stalled")).toBool() ? "stalled, " : "");
        if (!file.hasCard()) {
            out << "no card\n";
            continue;
        }
        const QJsonObject card = file.card();
        if (QLatin1String(kind) == QLatin1String("stripe")) {
            out << "track \"" << card.value(key("track")).toString() << "\"\n";
        } else if (QLatin1String(kind) == QLatin1String("visual")) {
            // The printed face line by line (each line ends in LF then CR).
            out << "number \"" << card.value(key("number")).toString() << "\"\n";
            QString face = card.value(key("text")).toString();
            // The ending of the last line is cut off first, or the split would add an empty line:
            // "A", LF, CR, "B", LF, CR prints just A and B.
            if (face.endsWith(QLatin1String("\n\r")))
                face.chop(2);
            if (!face.isEmpty())
                for (const QString &line : face.split(QStringLiteral("\n\r")))
                    out << "  | " << line << '\n';
        } else if (QLatin1String(kind) == QLatin1String("contact")) {
            // The number is taken from the memory at the same field contactCard fills, so a number
            // written by the program shows up here too.
            const QByteArray memory = QByteArray::fromHex(card.value(key("memory")).toString().toLatin1());
            const Sle4442Field field = sle4442Field(QStringLiteral("CardCode"));
            out << chipTypeName(card.value(key("chip")).toInt()) << ", number \""
                << sle4442FieldText(memory.mid(field.offset, field.length)) << "\", "
                << card.value(key("tries")).toInt() << " tries left\n";
        } else {
            // Converted to signed as in MwrfReadSerial, so the tool prints the number the program
            // will use: FFFFFFFE shows as -2.
            const qint32 serial = qint32(card.value(key("serial")).toString().toUInt(nullptr, 16));
            out << "serial " << card.value(key("serial")).toString() << " (card number " << serial << ")\n";
        }
    }
}

} // namespace

// Runs one command of the tool and returns its exit code: 0 when done, 1 when the state could not
// be written, 2 for a wrong command line or value. Apart from show, a command changes the loaded
// state in memory, and the one save at the end stores it.
int runCardSimCommand(const QStringList &arguments, const QString &dir, QTextStream &out)
{
    if (arguments.value(0) == QLatin1String("show") && arguments.size() == 1) {
        show(dir, out);
        return 0;
    }
    static const QStringList kinds{QStringLiteral("stripe"), QStringLiteral("contact"), QStringLiteral("contactless"),
                                   QStringLiteral("visual")};
    // value gives an empty text past the end of the list, so a call without arguments reaches the
    // usage text.
    const QString kind = arguments.value(0);
    const QString command = arguments.value(1);
    if (!kinds.contains(kind) || command.isEmpty()) {
        out << kUsage;
        return 2;
    }
    const SimulatedReaderFile file(dir, kind);
    QJsonObject state = file.load();
    const QStringList rest = arguments.mid(2);
    if (command == QLatin1String("remove") || command == QLatin1String("unplug") || command == QLatin1String("plug")) {
        if (!rest.isEmpty()) {
            out << kUsage;
            return 2;
        }
        // Removing deletes the card from the state, while unplugging only sets a mark: the card
        // stays in the file and is there again after plug.
        if (command == QLatin1String("remove"))
            state.remove(key("card"));
        else
            state.insert(key("unplugged"), command == QLatin1String("unplug"));
    } else if (kind == QLatin1String("visual") && (command == QLatin1String("stall") || command == QLatin1String("resume"))) {
        if (!rest.isEmpty()) {
            out << kUsage;
            return 2;
        }
        state.insert(key("stalled"), command == QLatin1String("stall"));
    } else if (command == QLatin1String("present")) {
        QJsonObject card;
        QString error;
        QHash<QString, QString> options;
        if (kind == QLatin1String("stripe")) {
            if (rest.size() > 1) {
                out << kUsage;
                return 2;
            }
            // Without TEXT the track is empty, which still counts as presenting a card.
            card.insert(key("track"), rest.value(0));
        } else if (kind == QLatin1String("visual")) {
            if (rest.size() > 1) {
                out << kUsage;
                return 2;
            }
            card = {{key("number"), rest.value(0)}, {key("text"), QString()}};
        } else if (kind == QLatin1String("contact")) {
            if (!parseOptions(rest, {QStringLiteral("number"), QStringLiteral("chip"), QStringLiteral("code"),
                                     QStringLiteral("memory")}, options)) {
                out << kUsage;
                return 2;
            }
            card = contactCard(options, error);
        } else {
            if (!parseOptions(rest, {QStringLiteral("serial"), QStringLiteral("key")}, options)) {
                out << kUsage;
                return 2;
            }
            card = contactlessCard(options, error);
        }
        // Returns before the save, so a wrong value leaves the card presented earlier untouched.
        if (!error.isEmpty()) {
            out << error << '\n';
            return 2;
        }
        // Replaces a card that is still in the reader; it need not be removed first.
        state.insert(key("card"), card);
    } else {
        out << kUsage;
        return 2;
    }
    if (!file.save(state)) {
        out << "cannot write in " << dir << '\n';
        return 1;
    }
    return 0;
}

} // namespace devices
