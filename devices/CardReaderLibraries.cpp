/*
 * Keeps the one set of card-reader libraries this process works with, together with their settings
 * and the state of the opened devices. Binding for a workstation reads the reader mode from the
 * database, builds the matching libraries and passes them to the general bind, which replaces
 * libraries, settings and state together. The drivers then reach all of it through the accessors
 * here.
 */
#include "CardReaderLibraries.h"

#include "CardReaderState.h"
#include "SimulatedCardReaders.h"
#ifdef ZUR_HAVE_PCSC
#include "PcscContactlessLibrary.h"
#endif


namespace devices {

namespace {

struct Binding {
    CardReaderLibraries libraries;
    std::shared_ptr<const CardReaderSettings> settings;
    cardreader::ContactReaderState contact;
    cardreader::ContactlessReaderState contactless;
};

Binding &binding()
{
    // Built at first use; until something is bound every pointer is empty and both handles are 0.
    static Binding b;
    return b;
}

} // namespace

namespace cardreader {
ContactReaderState &contactState() { return binding().contact; }
ContactlessReaderState &contactlessState() { return binding().contactless; }

QString boundSetting(QString (CardReaderSettings::*read)() const)
{
    // A failed database read ends as empty text, so MwrdWriteField treats it like a code that was
    // not set.
    try {
        const CardReaderSettings *settings = binding().settings.get();
        return settings ? (settings->*read)() : QString();
    } catch (...) {
        return {};
    }
}
} // namespace cardreader

qint16 ContactReaderLibrary::asc_hex(const QString &ascii, QByteArray &bytes, int length)
{
    // Surplus characters are ignored: "A1B2C3" with length 2 gives the bytes A1 B2.
    if (length < 0 || ascii.size() < 2 * length)
        return -1;
    QByteArray out;
    for (int i = 0; i < length; ++i) {
        bool ok = false;
        const uint value = ascii.mid(2 * i, 2).toUInt(&ok, 16);
        if (!ok)
            return -1;
        out += char(value);
    }
    // Assigned only after every pair converted, so a failure leaves the caller's bytes untouched.
    bytes = out;
    return 0;
}

QString DatabaseCardReaderSettings::contactlessSectorKey() const
{
    return db::value::trimmed(m_db.scalar(QStringLiteral("SELECT M1SectorKey FROM Sys_LocalConfig WHERE MC_NM = ?"),
                                          {m_workstation}));
}

QString DatabaseCardReaderSettings::contactSecurityCode() const
{
    return db::value::trimmed(m_db.scalar(QStringLiteral("SELECT IcCardCode FROM sys_Parameter")));
}

void bindCardReaderLibraries(CardReaderLibraries libraries, std::shared_ptr<const CardReaderSettings> settings)
{
    Binding &b = binding();
    b.libraries = std::move(libraries);
    b.settings = std::move(settings);
    // A handle means something only to the library that issued it, so the drivers must initialise
    // again after a bind.
    b.contact = {};
    b.contactless = {};
}

void bindWorkstationCardReaders(const db::Database &db, const QString &workstation)
{
    const QString mode = db::value::trimmed(
        db.scalar(QStringLiteral("SELECT CardReaderMode FROM Sys_LocalConfig WHERE MC_NM = ?"), {workstation}));
    CardReaderLibraries libraries;
    if (mode == QLatin1String("1")) {
        libraries = simulatedCardReaderLibraries(simulatedCardReaderDir());
    } else {
#ifdef ZUR_HAVE_PCSC
        // The contact library stays empty in this branch, so MwrdInit returns false there.
        libraries.contactless = std::make_shared<PcscContactlessLibrary>();
#endif
    }
    bindCardReaderLibraries(std::move(libraries), std::make_shared<DatabaseCardReaderSettings>(db, workstation));
}

const CardReaderLibraries &boundCardReaderLibraries()
{
    return binding().libraries;
}

} // namespace devices
