#include "BillingRows.h"
#include "DeskClub.h"
#include "database/desk/LineChanges.h"
#include "tests/support/TestMain.h"

#include <QtTest>

// A bill's line changes on the engine alone: the venue a line takes.
class tst_linechanges : public QObject {
    Q_OBJECT
    std::unique_ptr<OrderingRows<DeskClub>> f;

    // A line on a bill, written as the builder would.
    QString line(const QString &item, const QString &bill = QStringLiteral("KD1")) { return f->line(item, bill); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init() { f = std::make_unique<OrderingRows<DeskClub>>(); }
    void cleanup() { f.reset(); }

    // "修改场地" takes a venue as the line builder does: a free one, or a booked one the
    // picker offers with its booking taken over; the old venue is freed. A venue another
    // bill holds is refused and nothing is written.
    void venueChange_data()
    {
        QTest::addColumn<QString>("venue");
        QTest::addColumn<QString>("booking");
        QTest::addColumn<bool>("taken");
        QTest::newRow("free") << "V1" << "" << true;
        QTest::newRow("booked, its booking taken over") << "V2" << "YD1" << true;
        QTest::newRow("held by another bill") << "V3" << "" << false;
    }
    void venueChange()
    {
        QFETCH(QString, venue);
        QFETCH(QString, booking);
        QFETCH(bool, taken);
        f->venues();
        f->exec(QStringLiteral("INSERT INTO Bas_ChangDi (ChangDiTypeCode, ChangDiCode, ChangDiName, Status, vouCode, isStop, OrderID) "
                               "VALUES ('01', 'V6', '六号', 'ZY', 'KD1', 'n', 6)"));
        f->exec(QStringLiteral("INSERT INTO SY_ChangDiOrder (vouCode, ChangDiCode, Status) VALUES ('YD1', 'V2', '0')"));
        const QString l = line(QStringLiteral("A1"));
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET ChangDiCode = 'V6' WHERE kvouCode = ?"), {l});
        const QDateTime begin(QDate(2026, 1, 5), QTime(10, 0));
        QCOMPARE(db::itemxd::setVenue(f->db(), *db::itemxd::readLine(f->db(), l), venue, booking, begin, begin.addSecs(3600), 60), taken);
        const auto state = [&](const char *code) {
            return f->text(QStringLiteral("SELECT Status || '|' || COALESCE(vouCode, '') FROM Bas_ChangDi WHERE ChangDiCode = ?"),
                           {QLatin1String(code)});
        };
        QCOMPARE(f->text(QStringLiteral("SELECT ChangDiCode FROM SY_OrderDetail WHERE kvouCode = ?"), {l}), taken ? venue : QStringLiteral("V6"));
        QCOMPARE(state("V6"), taken ? QStringLiteral("KX|") : QStringLiteral("ZY|KD1"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status || '|' || COALESCE(vouCode, '') FROM Bas_ChangDi WHERE ChangDiCode = ?"), {venue}),
                 taken ? QStringLiteral("ZY|KD1") : QStringLiteral("ZY|"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM SY_ChangDiOrder WHERE vouCode = 'YD1'")),
                 booking.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    }
};

ZUR_TEST_MAIN(tst_linechanges)
#include "tst_linechanges.moc"
