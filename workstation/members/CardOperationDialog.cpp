/*
 * Collects the helpers that card dialogs share: running a write and reporting its outcome,
 * checking a card's password, opening a receipt, and making input boxes. The write and password
 * helpers turn standard exceptions into a false result, whereas openReceipt lets them reach its
 * caller. The optional date functions form a set: they agree that a box's minimum date means no
 * date, so such a box should be read and set through them.
 */
#include "CardOperationDialog.h"

#include "common/DataSet.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/UserPasswords.h"
#include "database/members/CardOperations.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCardOperation, "zur.members.cardoperation")

namespace workstation::members {

// Handlers are tried in order, so the refusal with its own message stands before the general one.
// An exception not derived from std::exception passes through. The success message lies outside
// the try, so trouble in showing it is not reported as a failed write.
bool runCardOperation(const std::function<void()> &write, const QString &success, const QString &failure)
{
    try {
        write();
    } catch (const db::members::cardops::Refused &refused) {
        ShowInfoBox(refused.message());
        return false;
    } catch (const std::exception &e) {
        qCWarning(lcCardOperation).noquote() << failure << e.what();
        ShowInfoBox(failure);
        return false;
    }
    ShowInfoBox(success);
    return true;
}

// Reading the stored password and comparing it both lie inside the try, so a failure in either
// gives false.
bool cardPasswordMatches(const QString &cardCode, const QString &typed)
{
    try {
        const db::Database &db = common::PubDM->AdoConn;
        const QString stored =
            db::value::text(db.scalar(QStringLiteral("SELECT CardPwd FROM HY_Member WHERE CardCode = ?"), {cardCode}));
        return common::checkCardPassword(db, cardCode, stored, typed);
    } catch (const std::exception &e) {
        qCWarning(lcCardOperation).noquote() << "card password not checked:" << e.what();
        return false;
    }
}

void openReceipt(common::DataSet &data, const QString &sql, const QString &number,
                 const QList<std::pair<const char *, const char *>> &labels)
{
    data.close();
    data.setQuery(common::PubDM->AdoConn, sql, {number});
    data.open();
    // A label whose field the statement does not return is skipped, which lets one list serve
    // statements with different columns.
    for (const auto &[field, label] : labels)
        if (data.hasField(QString::fromLatin1(field)))
            data.field(QString::fromLatin1(field)).setLabel(QString::fromUtf8(label));
}

namespace {
// The headings both receipts have in common. vouCode is left to the two functions below because
// its heading differs: "转账单号" for a transfer, "退卡单号" for a refund.
const QList<std::pair<const char *, const char *>> kJournalLabels{
    {"vouDate", "日期"}, {"CardCode", "会员卡号"}, {"CardTypeCode", "卡类型编码"}, {"lCardYuE", "原卡中金额"},
    {"CardYuE", "现卡中金额"}, {"Memo", "备注"}, {"CreateUser", "登记用户编码"}, {"CreateDateTime", "登记时间"},
    {"MemberName", "会员姓名"}, {"CardTypeName", "卡类型"}, {"SU_NM", "登记用户"}};
} // namespace

QList<std::pair<const char *, const char *>> transferReceiptLabels()
{
    return kJournalLabels + QList<std::pair<const char *, const char *>>{{"vouCode", "转账单号"}, {"AddMoney", "转账金额"}};
}

QList<std::pair<const char *, const char *>> refundReceiptLabels()
{
    return kJournalLabels + QList<std::pair<const char *, const char *>>{
        {"vouCode", "退卡单号"}, {"TkMoney", "退卡金额"}, {"SyMoney", "折旧金额"}, {"lShipFree", "原卡中会费"},
        {"lCardTime", "原卡中次数"}, {"lCardJiFen", "原卡中积分"}};
}

QDateEdit *dateBox(QWidget *parent, const char *name)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}

namespace {
// The value an optional date box holds for "no date".
const QDate kNoDate(1900, 1, 1);

// Event filter that makes Delete set a date box to its minimum date. It casts the watched object
// unchecked, so it may be installed on a QDateEdit only. Returning true consumes the key, so the
// box does not also edit the date section under the cursor; a read-only box keeps its date.
class EmptiedByDelete : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QDateEdit *>(watched);
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && !box->isReadOnly()) {
            box->setDate(box->minimumDate());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

QDateEdit *optionalDateBox(QWidget *parent, const char *name)
{
    QDateEdit *box = dateBox(parent, name);
    box->setMinimumDate(kNoDate);
    // Qt shows this text in place of the minimum date. It has to be a space, because an empty text
    // would switch the feature off and show 1900-01-01.
    box->setSpecialValueText(QStringLiteral(" "));
    // The box is the filter's parent, so the two are freed together.
    box->installEventFilter(new EmptiedByDelete(box));
    return box;
}

// Reads 1900-01-01 as no date, so that day itself cannot be entered as a real one. The test uses
// the box's own minimum, so changing the minimum after creation changes which date means none.
std::optional<QDate> optionalDate(const QDateEdit *box)
{
    if (box->date() == box->minimumDate())
        return std::nullopt;
    return box->date();
}

// The inverse of optionalDate: nullopt becomes the minimum date, which the box shows as blank.
void setOptionalDate(QDateEdit *box, const std::optional<QDate> &date)
{
    box->setDate(date.value_or(box->minimumDate()));
}

QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace workstation::members
