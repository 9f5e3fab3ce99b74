/*
 * Runs lookupMemberCard against a freshly seeded test database and compares the result, the
 * message and the data set left behind. A table of policies and typed codes drives the main test,
 * and two smaller tests cover an empty box, a refusal after an acceptance, and codes holding SQL
 * characters. Each of them goes through look(), which fixes the requested columns and the date.
 * The expectations depend on the cards that init() inserts, so a changed card there can change the
 * meaning of several rows.
 */
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "workstation/members/CardLookup.h"

using namespace testsupport;
using db::members::CardLookupPolicy;
using workstation::members::CardLookupResult;
using workstation::members::lookupMemberCard;

// QTest::addColumn and QFETCH carry the policy through the meta-type system. The macro has to
// stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(CardLookupPolicy)

namespace {

// A fixed day keeps the expiry rows independent of the real clock. The card OLD ends one day
// earlier, which is the 2026-05-19 spelled out in the expected message.
const QDate kToday(2026, 5, 20);

} // namespace

// The member-card lookup: which card a code finds, the rows of the dialogs' rules, the
// expiry test and the refusal of a code that names two cards.
class tst_cardlookup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    const db::Database &db() { return t->db(); }
    // Builds the member name from the card number, and rules() rebuilds it the same way to prove
    // that the right row came back. The default endDate is a null QVariant, so such a card is
    // stored without an end date. The rows below use the states as 1 in use, 2 frozen, 3 lost, 4
    // pre-issued and 5 refunded.
    void addCard(const QString &card, const QString &chip, const QString &kind, const QString &state,
                 const QVariant &endDate = QVariant())
    {
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName, "
                                "CardStatus, CardEndDate, CardYuE) VALUES (?, ?, ?, 'T1', ?, ?, ?, 12.5)"),
                 {card, chip, kind, QString(QStringLiteral("会员") + card), state, endDate});
    }
    // Asks for columns from both the member (a.) and the card type (b.), so an accepted lookup
    // must also have joined the type. The caller supplies ds, which lets a test reuse one data set
    // over several lookups.
    CardLookupResult look(common::DataSet &ds, const CardLookupPolicy &policy, const QString &code)
    {
        return lookupMemberCard(ds, db(), policy,
                                {QStringLiteral("a.MemberName"), QStringLiteral("b.CardTypeName"), QStringLiteral("a.CardYuE"),
                                 QStringLiteral("a.CardCode")},
                                code, kToday);
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Qt Test calls this before each data row as well as before each plain test, so no row sees
    // changes made by another.
    void init()
    {
        t = TestDatabase::create();
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName) VALUES ('T1', '金卡')"));
        addCard(QStringLiteral("S1"), QStringLiteral("CHIP-S1"), QStringLiteral("1"), QStringLiteral("1"));
        // The one plain card of kind 2. It is the match for the count policy and the card that the
        // stored-value policy must not find.
        addCard(QStringLiteral("C1"), QStringLiteral("CHIP-C1"), QStringLiteral("2"), QStringLiteral("1"));
        addCard(QStringLiteral("FROZEN"), QStringLiteral("CHIP-F"), QStringLiteral("1"), QStringLiteral("2"));
        addCard(QStringLiteral("LOST"), QStringLiteral("CHIP-L"), QStringLiteral("1"), QStringLiteral("3"));
        addCard(QStringLiteral("PRE"), QStringLiteral("CHIP-P"), QStringLiteral("1"), QStringLiteral("4"));
        addCard(QStringLiteral("GONE"), QStringLiteral("CHIP-G"), QStringLiteral("1"), QStringLiteral("5"));
        addCard(QStringLiteral("TODAY"), QStringLiteral("CHIP-T"), QStringLiteral("1"), QStringLiteral("1"), kToday);
        addCard(QStringLiteral("OLD"), QStringLiteral("CHIP-O"), QStringLiteral("1"), QStringLiteral("1"), kToday.addDays(-1));
        // A card whose chip code is another card's number: the code "TWIN-OF" names two cards.
        addCard(QStringLiteral("DOUBLE"), QStringLiteral("TWIN-OF"), QStringLiteral("1"), QStringLiteral("1"));
        // Its kind differs from that of DOUBLE, so a lookup limited to one kind would see a single
        // match. The last data row depends on this difference.
        addCard(QStringLiteral("TWIN-OF"), QStringLiteral("CHIP-TW"), QStringLiteral("2"), QStringLiteral("1"));
    }
    void cleanup() { t.reset(); }

    void rules_data()
    {
        QTest::addColumn<CardLookupPolicy>("policy");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("card");     // accepted card, or empty
        QTest::addColumn<QString>("message");  // refusal, or empty
        // The parameter type makes each row supply exactly a CardLookupPolicy, the type the column
        // declares and QFETCH asks for.
        const auto P = [](CardLookupPolicy p) { return p; };
        QTest::newRow("not found") << P(CardLookupPolicy::storedValueTopUp()) << "NOPE" << ""
                                   << "无效的储值会员卡号,请重新输入!";
        // C1 exists but has kind 2, and the message is the same as for an unknown code. A card of
        // the wrong kind gets no wording of its own.
        QTest::newRow("other kind is not found") << P(CardLookupPolicy::storedValueTopUp()) << "C1" << ""
                                                 << "无效的储值会员卡号,请重新输入!";
        QTest::newRow("count card by kind") << P(CardLookupPolicy::countTopUp()) << "C1" << "C1" << "";
        QTest::newRow("count top-up refuses stored value") << P(CardLookupPolicy::countTopUp()) << "S1" << ""
                                                           << "无效的计次会员卡号,请重新输入!";
        QTest::newRow("time-period not found") << P(CardLookupPolicy::timePeriodTopUp()) << "S1" << ""
                                               << "无效的时段会员卡号,请重新输入!";
        QTest::newRow("lesson not found") << P(CardLookupPolicy::lessonTopUp()) << "S1" << ""
                                          << "无效的会员卡号,请重新输入!";
        // Covers two things at once: the blanks around the typed code are dropped, and the result
        // holds the card number S1 instead of the chip code.
        QTest::newRow("chip code finds the card") << P(CardLookupPolicy::storedValueTopUp()) << " CHIP-S1 " << "S1" << "";
        QTest::newRow("frozen") << P(CardLookupPolicy::storedValueTopUp()) << "FROZEN" << ""
                                << "会员卡号[FROZEN]已冻结,暂不能使用!";
        // The message repeats what was typed, CHIP-F, and not the card number FROZEN that it led
        // to.
        QTest::newRow("frozen names the typed chip code") << P(CardLookupPolicy::storedValueTopUp()) << "CHIP-F" << ""
                                                          << "会员卡号[CHIP-F]已冻结,暂不能使用!";
        QTest::newRow("lost") << P(CardLookupPolicy::storedValueTopUp()) << "LOST" << ""
                              << "会员卡号[LOST]已挂失,暂不能使用!";
        QTest::newRow("refunded") << P(CardLookupPolicy::storedValueTopUp()) << "GONE" << ""
                                  << "会员卡号[GONE]已退卡,暂不能使用!";
        QTest::newRow("pre-issued accepted by top-up") << P(CardLookupPolicy::storedValueTopUp()) << "PRE" << "PRE" << "";
        QTest::newRow("top-up ignores expiry") << P(CardLookupPolicy::storedValueTopUp()) << "OLD" << "OLD" << "";
        // The end date itself is still a valid day. TODAY ends on kToday and passes, while OLD
        // ends one day before and is refused in the next row.
        QTest::newRow("end today passes") << P(CardLookupPolicy::transfer()) << "TODAY" << "TODAY" << "";
        QTest::newRow("ended yesterday") << P(CardLookupPolicy::refund()) << "OLD" << ""
                                         << "会员卡号[OLD]已过有效期[2026-05-19],暂不能使用!";
        QTest::newRow("no end date passes") << P(CardLookupPolicy::pointsRedemption()) << "S1" << "S1" << "";
        // C1 has kind 2 and is found by a policy that also finds kind 1, such as the card TODAY
        // above.
        QTest::newRow("transfer finds every kind") << P(CardLookupPolicy::transfer()) << "CHIP-C1" << "C1" << "";
        // This policy has a shorter frozen message than the others, so the texts can't be merged
        // into one.
        QTest::newRow("points adjustment frozen") << P(CardLookupPolicy::pointsAdjustment()) << "FROZEN" << ""
                                                  << "会员卡号[FROZEN]已冻结!";
        QTest::newRow("points adjustment takes refunded") << P(CardLookupPolicy::pointsAdjustment()) << "GONE" << "GONE" << "";
        // A lost card is an ordinary reason for a replacement and is accepted, but a frozen one is
        // still refused.
        QTest::newRow("replacement takes lost") << P(CardLookupPolicy::replacement()) << "LOST" << "LOST" << "";
        QTest::newRow("replacement refuses frozen") << P(CardLookupPolicy::replacement()) << "FROZEN" << ""
                                                    << "会员卡号[FROZEN]已冻结,暂不能使用!";
        // GONE is not in use, so activation might seem to apply to it. The refunded state has to
        // be refused before the operation's own rule is considered.
        QTest::newRow("maintenance: refunded first") << P(CardLookupPolicy::maintenance(QStringLiteral("JH"))) << "GONE" << ""
                                                     << "会员卡号[GONE]已退卡,暂不能使用!";
        QTest::newRow("activate a card in use") << P(CardLookupPolicy::maintenance(QStringLiteral("JH"))) << "S1" << ""
                                                << "会员卡号[S1]已是激活状态!";
        // JH accepts the frozen and lost states, because leaving them is what activation is for.
        // It refuses S1 above, which is already in use.
        QTest::newRow("activate a frozen card") << P(CardLookupPolicy::maintenance(QStringLiteral("JH"))) << "FROZEN"
                                                << "FROZEN" << "";
        QTest::newRow("activate a lost card") << P(CardLookupPolicy::maintenance(QStringLiteral("JH"))) << "LOST" << "LOST" << "";
        QTest::newRow("freeze a lost card") << P(CardLookupPolicy::maintenance(QStringLiteral("DJ"))) << "LOST" << ""
                                            << "会员卡号[LOST]已挂失,暂不能使用!";
        QTest::newRow("renew a frozen card") << P(CardLookupPolicy::maintenance(QStringLiteral("XQ"))) << "FROZEN" << ""
                                             << "会员卡号[FROZEN]已冻结,暂不能使用!";
        // GS accepts a frozen card but not one that is already lost. DJ and XQ above refuse the
        // states lost and frozen with the general messages.
        QTest::newRow("report a frozen card lost") << P(CardLookupPolicy::maintenance(QStringLiteral("GS"))) << "FROZEN"
                                                   << "FROZEN" << "";
        QTest::newRow("report a lost card lost") << P(CardLookupPolicy::maintenance(QStringLiteral("GS"))) << "LOST" << ""
                                                 << "会员卡号[LOST]已挂失,暂不能使用!";
        QTest::newRow("maintenance ignores expiry") << P(CardLookupPolicy::maintenance(QStringLiteral("DJ"))) << "OLD"
                                                    << "OLD" << "";
        QTest::newRow("ambiguous") << P(CardLookupPolicy::transfer()) << "TWIN-OF" << ""
                                   << "卡号[TWIN-OF]对应多张会员卡,请查证!";
        // Of the two cards that TWIN-OF names, one has the count kind. The refusal is still
        // expected, so the ambiguity must be judged before the kind narrows the matches.
        QTest::newRow("ambiguous over kinds") << P(CardLookupPolicy::countTopUp()) << "TWIN-OF" << ""
                                              << "卡号[TWIN-OF]对应多张会员卡,请查证!";
    }
    void rules()
    {
        QFETCH(CardLookupPolicy, policy);
        QFETCH(QString, code);
        QFETCH(QString, card);
        QFETCH(QString, message);
        common::DataSet ds;
        const CardLookupResult r = look(ds, policy, code);
        // The message comes first because a failed QCOMPARE leaves the function, and the text
        // tells most about which rule was applied.
        QCOMPARE(r.message, message);
        QCOMPARE(r.cardCode, card);
        // The expected card decides the rest: an empty one means a refusal, so accepted(), the
        // outcome and the state of ds must agree with it.
        QCOMPARE(r.accepted(), !card.isEmpty());
        QCOMPARE(r.outcome, card.isEmpty() ? CardLookupResult::Outcome::Refused : CardLookupResult::Outcome::Accepted);
        // Accepted: the one row with the dialog's columns; refused: nothing for the boxes.
        QCOMPARE(ds.isActive(), !card.isEmpty());
        if (!card.isEmpty()) {
            QCOMPARE(ds.rowCount(), 1);
            QCOMPARE(ds.current().text(QStringLiteral("MemberName")), QStringLiteral("会员") + card);
            QCOMPARE(ds.current().text(QStringLiteral("CardTypeName")), QStringLiteral("金卡"));
            QCOMPARE(ds.current().money(QStringLiteral("CardYuE")), *db::Money::parse(QStringLiteral("12.5")));
        }
    }

    // An empty box is not looked up, and a refusal after an acceptance leaves no card behind.
    void emptyCodeAndRefusalAfterAcceptance()
    {
        // One data set serves all the lookups here on purpose. A fresh one would be inactive
        // anyway and could not show that old rows are dropped.
        common::DataSet ds;
        QVERIFY(look(ds, CardLookupPolicy::storedValueTopUp(), QStringLiteral("S1")).accepted());
        QVERIFY(ds.isActive());
        const CardLookupResult empty = look(ds, CardLookupPolicy::storedValueTopUp(), QStringLiteral("   "));
        // Three blanks count as no code. That gives NoCode with no message instead of a refusal,
        // yet the row of S1 from the lookup before must still be gone.
        QCOMPARE(empty.outcome, CardLookupResult::Outcome::NoCode);
        QVERIFY(empty.message.isEmpty());
        QVERIFY(!ds.isActive());
        QVERIFY(look(ds, CardLookupPolicy::storedValueTopUp(), QStringLiteral("S1")).accepted());
        QVERIFY(!look(ds, CardLookupPolicy::storedValueTopUp(), QStringLiteral("FROZEN")).accepted());
        QVERIFY(!ds.isActive());
    }

    // The code reaches the query as a value: quotes and wildcards find nothing.
    void codeIsAValue()
    {
        common::DataSet ds;
        // In a LIKE pattern "S_" would match S1 and "%" any card, and the first code would widen a
        // pasted condition. The transfer policy is used because it is not limited to one kind, so
        // the kind can't hide a wrong match.
        for (const char *code : {"' OR '1'='1", "%", "S_"}) {
            const CardLookupResult r = look(ds, CardLookupPolicy::transfer(), QString::fromLatin1(code));
            QCOMPARE(r.message, QStringLiteral("无效的会员卡号,请重新输入!"));
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
ZUR_TEST_GUILESS_MAIN(tst_cardlookup)
#include "tst_cardlookup.moc"
