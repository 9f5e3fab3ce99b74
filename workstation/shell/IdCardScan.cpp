/*
 * Runs an outside scanner program and turns what it leaves in UserSet.ini into a card. scanIdCard
 * resets the hand-over values, starts the program, polls the file until the program reports its
 * end, and then reads the fields; applyCard copies them into a record. The program start and the
 * wait go through replaceable functions, and a flag admits one scan at a time.
 */
#include "IdCardScan.h"

#include "common/DataSet.h"
#include "common/IdNumber.h"
#include "common/IniFile.h"
#include "common/Pub_MsgBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcScan, "zur.idcardscan")

namespace workstation::idcardscan {

namespace {

const QString kSection = QStringLiteral("CardScan");

bool startDetached(const QString &program)
{
    // The scanner's own folder becomes its working directory, and no arguments are passed.
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

// The nested event loop keeps windows painting and reacting, so a scan button can be pressed again
// during the wait; g_scanning turns that second call away.
void waitResponsive(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

Starter &starter()
{
    static Starter s = startDetached;
    return s;
}

Waiter &waiter()
{
    static Waiter w = waitResponsive;
    return w;
}

bool g_scanning = false;
QString g_programFolder;

QString read(const QString &key)
{
    return common::readUserSet(kSection, key).trimmed();
}

} // namespace

QString scannerProgram()
{
    const QString folder = g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
    return QDir(folder).filePath(QStringLiteral("CardScan/扫描证件"));
}

bool isScanning() { return g_scanning; }

Result scanIdCard(QWidget *window)
{
    // Starts out as Refused, so the early returns below need not set an outcome.
    Result result;
    if (g_scanning)
        return result;
    const QString program = scannerProgram();
    if (!QFileInfo(program).isFile()) {
        ShowInfoBox(QStringLiteral("扫描证件的程序[") + program + QStringLiteral("]不存在!"));
        return result;
    }
    // A previous scan's "n" must not end this one at once.
    if (!common::writeUserSet(kSection, {{QStringLiteral("vouCode"), QStringLiteral("y")},
                                         {QStringLiteral("isComplete"), QStringLiteral("n")}})) {
        qCWarning(lcScan) << "cannot reset the scanner's hand-over in" << common::userSetPath();
        ShowErrorBox(QStringLiteral("扫描证件失败!"));
        return result;
    }
    g_scanning = true;
    // The destructor clears the flag on each return below and on an exception, so a failed scan
    // cannot block later ones.
    const struct Done {
        ~Done() { g_scanning = false; }
    } done;
    if (!starter()(program)) {
        qCWarning(lcScan) << "cannot start" << program;
        ShowErrorBox(QStringLiteral("扫描证件失败!"));
        return result;
    }
    const QPointer<QWidget> asking(window);
    // Without a window nobody can leave, so this stays false. Otherwise a deleted window shows as
    // a null QPointer and a closed one as not visible.
    const auto gone = [&] { return window && (!asking || !asking->isVisible()); };
    bool ended = false;
    // Waits first and reads afterwards: 60 rounds of 1000 ms give about a minute, and an "n" found
    // in the last round still counts.
    for (int tries = 0; tries < kTimeoutSeconds && !ended; ++tries) {
        waiter()(1000);
        if (gone()) {
            result.outcome = Outcome::Abandoned;
            return result;
        }
        ended = read(QStringLiteral("vouCode")) == u"n";
    }
    if (!ended) {
        result.outcome = Outcome::TimedOut;
        ShowInfoBox(QStringLiteral("扫描证件超时!"));
        return result;
    }
    if (read(QStringLiteral("isComplete")) != u"y") {
        result.outcome = Outcome::NotRead;
        return result;
    }
    result.outcome = Outcome::Read;
    Card &card = result.card;
    card.name = read(QStringLiteral("ClientName"));
    card.sex = read(QStringLiteral("Sex"));
    card.idNumber = read(QStringLiteral("IDNumber"));
    card.birthday = read(QStringLiteral("Birthday"));
    card.address = read(QStringLiteral("HJAddress"));
    // The number becomes part of a file name, so text that is no card number, such as one with
    // path separators, never reaches filePath.
    if (common::idnumber::looksLikeIdCardNumber(card.idNumber)) {
        const QString photo = QFileInfo(program).dir().filePath(card.idNumber + QStringLiteral(".jpg"));
        if (QFileInfo(photo).isFile())
            card.photoFile = photo;
    }
    return result;
}

void applyCard(common::DataSet &record, const Card &card, const QString &nameField)
{
    record.setValue(nameField, card.name);
    record.setValue(QStringLiteral("Sex"), card.sex);
    record.setValue(QStringLiteral("IDNumber"), card.idNumber);
    record.setValue(QStringLiteral("MZ_Code"), QStringLiteral("01"));
    // The text is tried as written first; if the field refuses it, "19900215" is parsed as 15
    // February 1990, and an unreadable date empties the field.
    if (!record.setText(QStringLiteral("Birthday"), card.birthday)) {
        const QDate birthday = QDate::fromString(card.birthday, QStringLiteral("yyyyMMdd"));
        record.setValue(QStringLiteral("Birthday"), birthday.isValid() ? QVariant(birthday) : QVariant());
    }
    record.setValue(QStringLiteral("HJAddress"), card.address);
}

// Returns the function replaced, so a test can put it back; an empty one restores the real start.
Starter setStarter(Starter s)
{
    Starter previous = starter();
    starter() = s ? std::move(s) : Starter(startDetached);
    return previous;
}

Waiter setWaiter(Waiter w)
{
    Waiter previous = waiter();
    waiter() = w ? std::move(w) : Waiter(waitResponsive);
    return previous;
}

void setProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

} // namespace workstation::idcardscan
