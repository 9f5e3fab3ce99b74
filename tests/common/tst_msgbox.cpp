/*
 * Checks the message-box functions on two levels: what each call passes on, captured by a
 * recorder, and what the real QMessageBox shows. The recorded slot reads titles, texts, buttons
 * and icons from the recorder's list afterwards. The other slots block inside the box call, so
 * each must first queue an action through whenBoxShows, which inspects the open box and ends it.
 * Values measured there go back through captured references and are checked once the call has
 * returned.
 */
#include "common/Pub_MsgBox.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class tst_msgbox : public QObject {
    Q_OBJECT

    // Acts on the real modal box once it is up.
    static void whenBoxShows(std::function<void(QMessageBox *)> act)
    {
        // A zero timer fires only when an event loop runs, so it must be queued before the
        // blocking call; the box's own loop then runs it. The lambda keeps a copy of act because
        // this function has returned by then.
        QTimer::singleShot(0, [act] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            act(box);
        });
    }

private Q_SLOTS:
    void theFixedBoxes()
    {
        testsupport::BoxRecorder boxes;
        ShowWarningBox(QStringLiteral("w"));
        ShowInfoBox(QStringLiteral("i"));
        ShowErrorBox(QStringLiteral("e"));
        ShowHintBox(QStringLiteral("h"));
        ShowAlertBox(QStringLiteral("a"));
        boxes.answer(true);
        QVERIFY(AskConfirm(QStringLiteral("q1")));
        // The single queued answer was used up by q1.
        QVERIFY(!AskConfirm2(QStringLiteral("q2"))); // nothing queued: No
        QStringList titles;
        for (const auto &b : boxes.boxes())
            titles << b.title + u'|' + b.text;
        QCOMPARE(titles, (QStringList{"操作提示|w", "提示信息|i", "操作错误|e", "提示|h", "警告|a", "操作确认|q1", "操作确认|q2"}));
        // Index 5 is q1, the sixth call; index 2 is the box with the text e.
        QCOMPARE(boxes.boxes()[5].buttons, common::BoxButtons::YesNo);
        QCOMPARE(boxes.boxes()[2].icon, common::BoxIcon::Error);
    }

    // The real question box: Yes answers true; the close box (Escape) counts as No.
    void realQuestionBox()
    {
        whenBoxShows([](QMessageBox *box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("操作确认"));
            QStringList captions;
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            QVERIFY(captions.contains(QStringLiteral("是(&Y)")));
            QVERIFY(captions.contains(QStringLiteral("否(&N)")));
            box->close();
        });
        QVERIFY(!AskConfirm(QStringLiteral("确定要退出本系统吗？")));

        // The timer fires once, so the second box needs an action of its own.
        whenBoxShows([](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QStringLiteral("是(&Y)"))
                    b->click();
        });
        QVERIFY(AskConfirm(QStringLiteral("确定要退出本系统吗？")));
    }

    // The real box shows the whole of its text: a short text on one line as it is, a long one
    // wrapped (between words, or inside a word too long for a line), the laid-out label as
    // large as what it shows, and the box on the screen.
    void theRealBoxShowsItsWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines"); // 0: more than one
        QTest::newRow("an item missing from the store") << QStringLiteral("本机仓库[]不存在此项目[G00001],请查证") << 1;
        QTest::newRow("one letter") << QStringLiteral("w") << 1;
        QTest::newRow("a long sentence")
            << QStringLiteral("会员卡号[10000001]已过有效期[2024-01-01],暂不能使用!").repeated(4) << 0;
        // 200 letters without a space offer no word boundary, so this row needs a break inside the
        // word.
        QTest::newRow("a word longer than a line") << QStringLiteral("无法连接: ") + QString(200, u'x') << 0;
        QTest::newRow("a path") << QStringLiteral("导出失败: /home/desk/reports/2026/12/17/very/long/folder/收银交班报表.xls") << 0;
        QTest::newRow("its own lines") << QStringLiteral("第一行\n第二行\n\n第四行") << 4;
    }
    void theRealBoxShowsItsWholeText()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QString shownText;
        QRectF room, extent;
        QRect frame;
        whenBoxShows([&](QMessageBox *box) {
            if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                shownText = label->text();
                room = label->contentsRect();
                // Measured without word wrap, so only line breaks already in the text count: a
                // line too long for the label makes extent wider than room.
                extent = QFontMetricsF(label->font()).boundingRect(room, Qt::AlignLeft | Qt::AlignTop, shownText);
            }
            frame = box->frameGeometry();
            box->close();
        });
        ShowErrorBox(text);

        QVERIFY2(extent.width() <= room.width() && extent.height() <= room.height(),
                 qPrintable(QStringLiteral("text of %1x%2 in a label of %3x%4")
                                .arg(extent.width())
                                .arg(extent.height())
                                .arg(room.width())
                                .arg(room.height())));
        // Broken into lines, nothing left out.
        static const QRegularExpression space(QStringLiteral("\\s"));
        // Whitespace is dropped on both sides because wrapping may add line breaks to the label's
        // text; a lost character still differs. This also fails when the label was not found,
        // since shownText is then empty.
        QCOMPARE(QString(shownText).remove(space), QString(text).remove(space));
        const int shownLines = int(shownText.count(u'\n')) + 1;
        if (lines > 0)
            QCOMPARE(shownLines, lines);
        else
            QVERIFY2(shownLines > 1, qPrintable(shownText));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(frame));
    }
};

ZUR_TEST_MAIN(tst_msgbox)
#include "tst_msgbox.moc"
