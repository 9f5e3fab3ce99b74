#include "common/Pub_MsgBox.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class tst_msgbox : public QObject {
    Q_OBJECT

    // Acts on the real modal box once it is up.
    static void whenBoxShows(std::function<void(QMessageBox *)> act)
    {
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
        QVERIFY(!AskConfirm2(QStringLiteral("q2"))); // nothing queued: No
        QStringList titles;
        for (const auto &b : boxes.boxes())
            titles << b.title + u'|' + b.text;
        QCOMPARE(titles, (QStringList{"操作提示|w", "提示信息|i", "操作错误|e", "提示|h", "警告|a", "操作确认|q1", "操作确认|q2"}));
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

        whenBoxShows([](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QStringLiteral("是(&Y)"))
                    b->click();
        });
        QVERIFY(AskConfirm(QStringLiteral("确定要退出本系统吗？")));
    }
};

ZUR_TEST_MAIN(tst_msgbox)
#include "tst_msgbox.moc"
