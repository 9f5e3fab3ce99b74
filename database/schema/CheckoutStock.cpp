#include "../Schema.h"

namespace db::schema {

// The sales document that took a bill line out of stock: the checkout's stock procedure
// writes it on the lines it posts and never posts a line that has one; a reverse of the
// checkout returns exactly those lines and empties it again.
void applyCheckoutStockMarks(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("ALTER TABLE SY_OrderDetail ADD COLUMN StockvouCode VARCHAR(16)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_OrderDetail_StockvouCode ON SY_OrderDetail (StockvouCode)"));
}

// What a checkout freed besides the wristbands: each locker with its state before, each
// locker rental it ended, each venue and sparring partner with its state before (Kind "CWG",
// "CW", "CD", "PL"; Code the resource or the rental). The reverse takes back exactly these.
void applyCheckoutReleases(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_CheckRelease (
        vouCode VARCHAR(16) NOT NULL,
        opvouCode VARCHAR(16) NOT NULL,
        Kind VARCHAR(3) NOT NULL,
        Code VARCHAR(16) NOT NULL,
        Status VARCHAR(2),
        PRIMARY KEY (vouCode, Kind, Code)))"));
}

} // namespace db::schema
