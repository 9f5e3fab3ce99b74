// The settings of the card readers: which readers a workstation drives and the key of its
// contactless reader (per workstation), and the security code of the club's contact cards.
#include "../Schema.h"

namespace db::schema {

void applyCardReaderSettings(const StepContext &ctx)
{
    // CardReaderMode "1": the simulated readers (driven by zur-cardsim); otherwise the
    // workstation's own devices. M1SectorKey: key A of sector 0 of the contactless cards,
    // 12 hexadecimal characters; existing and new workstation rows get the default.
    ctx.ddl(QStringLiteral("ALTER TABLE Sys_LocalConfig ADD COLUMN CardReaderMode VARCHAR(1) DEFAULT '0'"));
    ctx.ddl(QStringLiteral("ALTER TABLE Sys_LocalConfig ADD COLUMN M1SectorKey VARCHAR(12) DEFAULT '3c9a07d51e8b'"));
    // The six hexadecimal characters of the SLE4442 security code of the club's cards. It
    // comes with no value: writing a contact card needs the club's own code.
    ctx.ddl(QStringLiteral("ALTER TABLE sys_Parameter ADD COLUMN IcCardCode VARCHAR(6)"));
}

} // namespace db::schema
