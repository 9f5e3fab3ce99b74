// The member card and its journal, as far as the shell's journal writer needs them; the
// member registers add their own columns in later steps.
#include "../CodeUsage.h"
#include "../Schema.h"

namespace db::schema {

namespace {
// A journal row keeps the shift it was written in.
const codeusage::Declaration shiftUse{"Shift", {{QStringLiteral("HY_Cardio"), QStringLiteral("BanCiCode"), QStringLiteral("会员卡流水")}}};
} // namespace

void applyMemberCardTables(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_Member (
        CardCode VARCHAR(16) NOT NULL PRIMARY KEY,
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        CardYuE NUMERIC(19,4) DEFAULT 0 NOT NULL,
        CardTime NUMERIC(19,4) DEFAULT 0 NOT NULL,
        CardJiFen NUMERIC(19,4) DEFAULT 0 NOT NULL,
        LastXFDateTime {DATETIME}))"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_Cardio (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        vouDate {DATE},
        bill_no VARCHAR(2),
        lvouCode VARCHAR(16),
        CardCode VARCHAR(16),
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        lCardYuE NUMERIC(19,4) DEFAULT 0, AddMoney NUMERIC(19,4) DEFAULT 0,
        ZsMoney NUMERIC(19,4) DEFAULT 0, CardYuE NUMERIC(19,4) DEFAULT 0,
        lShipFree NUMERIC(19,4) DEFAULT 0, AddShipFree NUMERIC(19,4) DEFAULT 0, ShipFreeTotal NUMERIC(19,4) DEFAULT 0,
        lCardTime NUMERIC(19,4) DEFAULT 0, AddTime NUMERIC(19,4) DEFAULT 0, CardTime NUMERIC(19,4) DEFAULT 0,
        lCardJiFen NUMERIC(19,4) DEFAULT 0, AddJiFen NUMERIC(19,4) DEFAULT 0, CardJiFen NUMERIC(19,4) DEFAULT 0,
        lCardEndDate {DATE}, ZsDays INTEGER DEFAULT 0, CardEndDate {DATE},
        SalePnl VARCHAR(10), TcMoney NUMERIC(19,4) DEFAULT 0,
        BanCiCode VARCHAR(2),
        isSend VARCHAR(1) DEFAULT 'n',
        Memo VARCHAR(200),
        CreateUser VARCHAR(8),
        CreateDateTime {DATETIME}))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_Cardio_Card ON HY_Cardio (CardCode, CreateDateTime)"));
}

} // namespace db::schema
